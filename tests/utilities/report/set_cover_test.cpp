// Printed covers follow the declared variable order, whatever the current order is.
#include "utilities/report/set_cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "utilities/encoding/variable_order.h"

namespace {

std::string cover_text(const BDD& set) {
  testing::internal::CaptureStdout();
  print_cover(set);
  return testing::internal::GetCapturedStdout();
}

std::string summary_text(const BDD& set, int width) {
  testing::internal::CaptureStdout();
  print_set_summary(set, width);
  return testing::internal::GetCapturedStdout();
}

// What the library prints for the set with the variables in `order`.
std::pair<std::string, std::string> library_texts(Cudd* manager, std::vector<int> order, const BDD& set,
                                                  int width) {
  manager->ShuffleHeap(order.data());
  testing::internal::CaptureStdout();
  set.PrintMinterm();
  const std::string cover = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  set.print(width, 2);
  return {cover, testing::internal::GetCapturedStdout()};
}

std::vector<int> current_order(Cudd* manager) {
  std::vector<int> order(static_cast<size_t>(manager->ReadSize()));
  for (size_t level = 0; level < order.size(); ++level)
    order[level] = manager->ReadInvPerm(static_cast<int>(level));
  return order;
}

// The set whose minterms over `vars` are the true entries of the truth table (bit k of an
// entry's position is the value of vars[k]).
BDD from_table(Cudd* manager, const std::vector<BDD>& vars, const std::vector<bool>& table) {
  BDD set = manager->bddZero();
  for (size_t row = 0; row < table.size(); ++row) {
    if (!table[row]) continue;
    BDD minterm = manager->bddOne();
    for (size_t k = 0; k < vars.size(); ++k) minterm &= ((row >> k) & 1) ? vars[k] : ~vars[k];
    set |= minterm;
  }
  return set;
}

// The values `state` gives `vars`, listed by the levels of the manager's current order.
std::vector<bool> values_by_level(Cudd* manager, const BDD& state, std::vector<BDD> vars) {
  std::sort(vars.begin(), vars.end(), [manager](const BDD& a, const BDD& b) {
    return manager->ReadPerm(static_cast<int>(a.SupportIndices().front())) <
           manager->ReadPerm(static_cast<int>(b.SupportIndices().front()));
  });
  std::vector<bool> values;
  for (const BDD& bit : vars) values.push_back((state & !bit).IsZero());
  return values;
}

// Checks that every set prints, under every order in `orders`, what the library prints with
// the variables in the declared order, that its first state over `vars` is the one the library
// picks in that order (its values listed in that order too), and that none of them moves the
// current order.
void expect_declared_texts(Cudd* manager, const std::vector<int>& declared, const std::vector<BDD>& sets,
                           const std::vector<std::vector<int>>& orders, const std::vector<BDD>& vars) {
  const int width = static_cast<int>(vars.size());
  for (const BDD& set : sets) {
    const auto [cover, summary] = library_texts(manager, declared, set, width);
    const BDD first = set.IsZero() ? set : set.PickOneMinterm(vars);
    const std::vector<bool> values =
        set.IsZero() ? std::vector<bool>{} : values_by_level(manager, first, vars);
    for (std::vector<int> order : orders) {
      manager->ShuffleHeap(order.data());
      EXPECT_EQ(cover_text(set), cover);
      EXPECT_EQ(summary_text(set, width), summary);
      if (!set.IsZero()) EXPECT_EQ(first_state(set, vars), first);
      EXPECT_EQ(first_state_values(manager, set, vars), values);
      EXPECT_EQ(current_order(manager), order);
    }
  }
}

TEST(SetCover, EverySetOfThreeVariablesUnderEveryOrder) {
  Cudd manager(3);
  const std::vector<BDD> vars{manager.bddVar(0), manager.bddVar(1), manager.bddVar(2)};
  std::vector<int> declared{1, 2, 0};
  manager.ShuffleHeap(declared.data());
  record_declared_order(&manager);
  std::vector<BDD> sets;
  for (int table = 0; table < 256; ++table) {
    std::vector<bool> rows(8);
    for (size_t row = 0; row < 8; ++row) rows[row] = (table >> row) & 1;
    sets.push_back(from_table(&manager, vars, rows));
  }
  std::vector<std::vector<int>> orders;
  std::vector<int> order{0, 1, 2};
  do orders.push_back(order);
  while (std::next_permutation(order.begin(), order.end()));
  expect_declared_texts(&manager, declared, sets, orders, vars);
}

TEST(SetCover, RandomSetsOfStatesUnderRandomOrders) {
  // Eight state bits as current (even) and next (odd) variables, and two action variables:
  // the sets use the current-state variables only, as printed sets do.
  Cudd manager(18);
  std::vector<BDD> state_vars;
  for (int k = 0; k < 8; ++k) state_vars.push_back(manager.bddVar(2 * k));
  std::vector<int> declared(18);
  std::iota(declared.begin(), declared.end(), 0);
  record_declared_order(&manager);
  std::mt19937 rng(31);
  std::vector<BDD> sets;
  for (int s = 0; s < 60; ++s) {
    std::vector<bool> rows(256);
    const unsigned density = rng() % 4;
    for (size_t row = 0; row < rows.size(); ++row) rows[row] = rng() % 4 <= density;
    sets.push_back(from_table(&manager, state_vars, rows));
  }
  sets.push_back(manager.bddOne());
  sets.push_back(manager.bddZero());
  std::vector<std::vector<int>> orders;
  for (int o = 0; o < 8; ++o) {
    std::shuffle(declared.begin(), declared.end(), rng);
    orders.push_back(declared);
  }
  std::iota(declared.begin(), declared.end(), 0);
  expect_declared_texts(&manager, declared, sets, orders, state_vars);
}

// The cover as one string, the form the printers built before they wrote it a line at a time:
// the paths of the set's diagram with the variables in `declared`, else branch first.
std::string cover_as_one_string(Cudd* manager, std::vector<int> declared, const BDD& set) {
  std::vector<int> current = current_order(manager);
  manager->ShuffleHeap(declared.data());
  const auto shown = static_cast<size_t>(manager->ReadShownVariables());
  std::string text;
  for (const std::vector<int>& path : set.GetMinterm()) {
    for (size_t i = 0; i < shown; ++i) text += path[i] == 2 ? '-' : static_cast<char>('0' + path[i]);
    text += "  1\n";
  }
  manager->ShuffleHeap(current.data());
  return text;
}

TEST(SetCover, StreamedCoversMatchTheWholeStringOnRandomSetsOfMultiBitVariables) {
  // State variables of 1, 2, 3 and 4 bits, ten bits in all, bit k a current (2k) and a next
  // (2k + 1) index. The bits of the last variable lie past the shown indices, as a search's
  // own variables do, and are left out of the lines.
  Cudd manager(20);
  manager.ShowVariablesBelow(12);
  std::vector<BDD> bits;
  for (int k = 0; k < 10; ++k) bits.push_back(manager.bddVar(2 * k));
  std::vector<int> declared(20);
  std::iota(declared.begin(), declared.end(), 0);
  record_declared_order(&manager);
  std::mt19937 rng(7);
  std::vector<BDD> sets{manager.bddZero(), manager.bddOne()};
  for (int s = 0; s < 40; ++s) {
    BDD set = manager.bddZero();
    const unsigned cubes = 1 + rng() % 12;
    for (unsigned c = 0; c < cubes; ++c) {
      BDD cube = manager.bddOne();
      for (const BDD& bit : bits)
        if (rng() % 3 == 0) cube &= rng() % 2 ? bit : !bit;
      set |= cube;
    }
    sets.push_back(set);
    sets.push_back(!set);
  }
  std::vector<std::vector<int>> orders{declared};
  for (int o = 0; o < 6; ++o) {
    std::vector<int> order = declared;
    std::shuffle(order.begin(), order.end(), rng);
    orders.push_back(order);
  }
  for (std::vector<int> order : orders) {
    manager.ShuffleHeap(order.data());
    for (const BDD& set : sets) {
      EXPECT_EQ(cover_text(set), cover_as_one_string(&manager, declared, set));
      testing::internal::CaptureStdout();
      set.PrintMinterm();
      EXPECT_EQ(testing::internal::GetCapturedStdout(), cover_as_one_string(&manager, order, set));
    }
  }
}

TEST(SetCover, WithoutADeclaredOrderTheCurrentOneIsPrinted) {
  // A manager whose order nobody declared, including one made after a manager that had one.
  for (bool earlier_declared : {false, true}) {
    if (earlier_declared) {
      Cudd earlier(2);
      record_declared_order(&earlier);
    }
    Cudd manager(2);
    const BDD set = manager.bddVar(0) | manager.bddVar(1);
    for (std::vector<int> order : {std::vector<int>{0, 1}, std::vector<int>{1, 0}}) {
      const auto [cover, summary] = library_texts(&manager, order, set, 2);
      EXPECT_EQ(cover_text(set), cover);
      EXPECT_EQ(summary_text(set, 2), summary);
    }
  }
}

}  // namespace
