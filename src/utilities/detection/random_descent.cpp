// A random walk down the state graph.
#include "utilities/detection/random_descent.h"

#include <cmath>

#include "utilities/detection/reachability.h"
#include "utilities/detection/reordering_pause.h"

namespace {

// One state of `set` (over the variables `v` only), each with the same chance.
// `indices` holds the variable index of each entry of `v`.
BDD random_state(const BDD& set, const std::vector<BDD>& v, const std::vector<unsigned>& indices,
                 Cudd* manager, std::mt19937& rng) {
  // Each cube weighs 2^k, where k counts its entries marked 2 among the variables of `v`. A cube
  // with 3 free bits is therefore picked eight times as often as a full assignment, and its free
  // bits are then drawn fairly below.
  std::vector<std::vector<int>> cubes = set.GetMinterm();
  std::vector<double> weights;
  for (const std::vector<int>& cube : cubes) {
    int free = 0;
    for (unsigned index : indices) free += cube[index] == 2;
    weights.push_back(std::ldexp(1.0, free));
  }
  const std::vector<int>& cube =
      cubes[std::discrete_distribution<size_t>(weights.begin(), weights.end())(rng)];
  BDD state = manager->bddOne();
  for (size_t j = 0; j < v.size(); ++j) {
    int value = cube[indices[j]];
    bool one = value == 2 ? std::bernoulli_distribution(0.5)(rng) : value == 1;
    state &= one ? v[j] : !v[j];
  }
  return state;
}

}  // namespace

BDD random_descent(const BDD& start, const BDD& within, int moves, std::vector<BDD>* v,
                   std::vector<BDD>* pv, std::vector<BDD>* a, const transitions& relation,
                   Cudd* manager, std::mt19937& rng) {
  reordering_paused paused(manager);
  // The image quantifies the current and action variables, leaving the successors over the
  // next-state variables.
  relational_product image(manager, relation, {v, a}, false);
  std::vector<unsigned> indices;
  for (const BDD& var : *v) indices.push_back(var.SupportIndices().front());
  BDD state = start;
  for (int move = 0; move < moves; ++move) {
    // Moves only to states that differ from the current one and lie inside `within`. When none are
    // left the walk stops early, and with zero moves `start` itself is returned.
    BDD successors = image.apply(state).SwapVariables(*v, *pv) & within & !state;
    if (successors.IsZero()) break;
    state = random_state(successors, *v, indices, manager, rng);
  }
  return state;
}
