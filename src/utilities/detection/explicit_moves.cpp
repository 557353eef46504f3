// Successors of single states by evaluating the network's functions.
#include "utilities/detection/explicit_moves.h"

#include <algorithm>

#include "utilities/encoding/network_functions.h"

// Keeps each state variable's index in `indices`; `only_flips` stays true only while every move
// has a `flip` function, so a single move of several bits makes it false.
explicit_moves::explicit_moves(Cudd* manager, const network_functions& functions)
    : manager(manager), functions(functions) {
  for (const BDD& var : functions.state_vars) indices.push_back(var.SupportIndices().front());
  for (const network_move& move : functions.moves) only_flips = only_flips && move.flip.getNode() != nullptr;
}

assignment explicit_moves::of_cube(const BDD& cube) const {
  // Reads the cube's first path; a value of 2 (either value) is read as 0, because only 1 sets a
  // bit.
  std::vector<int> path = cube.GetMinterm().front();
  assignment state(path.size(), 0);
  for (unsigned index : indices) state[index] = path[index] == 1;
  return state;
}

BDD explicit_moves::cube_of(const assignment& state) const {
  // From the bottom level up, so that each step adds one node.
  std::vector<unsigned> by_level = indices;
  std::sort(by_level.begin(), by_level.end(), [&](unsigned x, unsigned y) {
    return manager->ReadPerm(static_cast<int>(x)) > manager->ReadPerm(static_cast<int>(y));
  });
  BDD cube = manager->bddOne();
  for (unsigned index : by_level) {
    BDD var = manager->bddVar(static_cast<int>(index));
    cube = (state[index] != 0 ? var : !var) & cube;
  }
  return cube;
}

bool explicit_moves::holds(const BDD& set, const assignment& state) const {
  // Caches by node whether the set depends on state bits alone, so repeated tests on one set skip
  // the support scan.
  if (set.getNode() != examined.getNode()) {
    examined = set;
    std::vector<char> is_state_bit(static_cast<size_t>(manager->ReadSize()), 0);
    for (unsigned index : indices) is_state_bit[index] = 1;
    const std::vector<unsigned> support = set.SupportIndices();
    examined_by_evaluation =
        std::all_of(support.begin(), support.end(), [&](unsigned index) { return is_state_bit[index] != 0; });
  }
  // A set that reads other variables holds only when it holds under every value of those
  // variables, which is what the implication of the state's cube tests.
  return examined_by_evaluation ? set.Eval(state) : cube_of(state) <= set;
}

std::vector<assignment> explicit_moves::successors(const assignment& state) const {
  std::vector<assignment> out;
  BDD cube;
  for (const network_move& move : functions.moves) {
    if (move.flip.getNode() != nullptr) {
      // A flip move changes its single bit only where its `flip` function is true of the state.
      if (!move.flip.Eval(state)) continue;
      out.push_back(state);
      const unsigned index = indices[move.bits.front()];
      out.back()[index] = state[index] == 0;
      continue;
    }
    // A line of several bits: its image of the state's cube, state by state.
    if (cube.getNode() == nullptr) cube = cube_of(state);
    // Each path of the image fixes the changed bits; a 2 at a next-state variable leaves that bit
    // free.
    BDD image = cube.AndAbstract(move.line.relation, functions.parameters);
    for (const std::vector<int>& path : image.GetMinterm()) {
      std::vector<size_t> free;
      assignment next = state;
      for (size_t j = 0; j < move.line.changed.size(); ++j) {
        const unsigned from = move.line.changed[j].SupportIndices().front();
        const int value = path[move.line.changed_next[j].SupportIndices().front()];
        if (value == 2) free.push_back(from);
        next[from] = value == 1;
      }
      // With two free bits, masks 0 to 3 give four candidate successors.
      for (unsigned long mask = 0; mask < (1ul << free.size()); ++mask) {
        for (size_t f = 0; f < free.size(); ++f) next[free[f]] = (mask >> f) & 1;
        // The unchanged state is skipped, so no self-loop is returned.
        if (next != state) out.push_back(next);
      }
    }
  }
  // Ascending by the values read level by level.
  std::vector<unsigned> by_level = indices;
  std::sort(by_level.begin(), by_level.end(), [&](unsigned x, unsigned y) {
    return manager->ReadPerm(static_cast<int>(x)) < manager->ReadPerm(static_cast<int>(y));
  });
  std::sort(out.begin(), out.end(), [&](const assignment& x, const assignment& y) {
    for (unsigned index : by_level)
      if (x[index] != y[index]) return x[index] < y[index];
    return false;
  });
  // The sort puts equal states next to each other, so `unique` drops the copies that several moves
  // produce.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}
