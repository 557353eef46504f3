#pragma once
// Brute-force truth tables for checking the decision-diagram layer.
// Assignment a gives variable i the value of bit i of a.

#include <cstdint>
#include <random>
#include <vector>

#include "dd/dd.h"

namespace truth {

using Table = std::vector<bool>;  // one entry per assignment of n variables

inline bool bit(std::uint32_t a, int i) { return (a >> i) & 1u; }

// The BDD of one full assignment of variables 0..n-1.
inline BDD minterm(const Cudd& mgr, int n, std::uint32_t a) {
  BDD m = mgr.bddOne();
  for (int i = 0; i < n; ++i) m &= bit(a, i) ? mgr.bddVar(i) : !mgr.bddVar(i);
  return m;
}

// The BDD of a table, by Shannon expansion.
inline BDD build(const Cudd& mgr, const Table& t, int n, int var = 0, std::uint32_t fixed = 0) {
  if (var == n) return t[fixed] ? mgr.bddOne() : mgr.bddZero();
  BDD low = build(mgr, t, n, var + 1, fixed);
  BDD high = build(mgr, t, n, var + 1, fixed | (1u << var));
  BDD x = mgr.bddVar(var);
  return (x & high) | (~x & low);
}

// The table of a BDD over variables 0..n-1, read through conjunction with each minterm.
inline Table table_of(const Cudd& mgr, const BDD& f, int n) {
  Table t(std::size_t{1} << n);
  for (std::uint32_t a = 0; a < t.size(); ++a) t[a] = !(f & minterm(mgr, n, a)).IsZero();
  return t;
}

// A random table whose density of true entries is drawn at random too.
inline Table random_table(std::mt19937& rng, int n) {
  double density = std::uniform_real_distribution<double>(0.05, 0.95)(rng);
  std::bernoulli_distribution draw(density);
  Table t(std::size_t{1} << n);
  for (std::size_t a = 0; a < t.size(); ++a) t[a] = draw(rng);
  return t;
}

// A random table that depends on at most `vars` variables chosen at random (sparse support).
inline Table random_sparse_table(std::mt19937& rng, int n, int vars) {
  std::vector<int> chosen;
  for (int i = 0; i < n; ++i) chosen.push_back(i);
  std::shuffle(chosen.begin(), chosen.end(), rng);
  chosen.resize(vars);
  Table small = random_table(rng, vars);
  Table t(std::size_t{1} << n);
  for (std::uint32_t a = 0; a < t.size(); ++a) {
    std::uint32_t index = 0;
    for (int k = 0; k < vars; ++k) index |= static_cast<std::uint32_t>(bit(a, chosen[k])) << k;
    t[a] = small[index];
  }
  return t;
}

inline int count(const Table& t) {
  int c = 0;
  for (bool v : t) c += v;
  return c;
}

inline int hamming(std::uint32_t a, std::uint32_t b) { return __builtin_popcount(a ^ b); }

}  // namespace truth
