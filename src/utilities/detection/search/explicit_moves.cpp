// Successors of single states by evaluating the network's functions.
#include "utilities/detection/search/explicit_moves.h"

#include <algorithm>

#include "utilities/encoding/network_functions.h"

namespace {

// The reads of one set after which `holds` reads it from a table of its nodes: a walk reads the
// same set at every step, a search reads the settled set until it grows.
constexpr int table_after_reads = 64;

}  // namespace

explicit_moves::explicit_moves(Cudd* manager, const network_functions& functions)
    : manager(manager), functions(functions) {
  for (const BDD& var : functions.state_vars) indices.push_back(var.NodeReadIndex());
  for (const network_move& move : functions.moves) {
    only_flips = only_flips && move.changes_one_bit();
    flips.push_back(move.changes_one_bit() ? BddTable(move.flip) : BddTable());
  }
  auto level = [&](unsigned index) { return manager->ReadPerm(static_cast<int>(index)); };
  by_level = indices;
  std::sort(by_level.begin(), by_level.end(), [&](unsigned x, unsigned y) { return level(x) < level(y); });
  for (size_t m = 0; m < functions.moves.size(); ++m)
    if (functions.moves[m].changes_one_bit()) flips_by_level.push_back(m);
  auto bit_level = [&](size_t m) { return level(indices[functions.moves[m].bits.front()]); };
  std::sort(flips_by_level.begin(), flips_by_level.end(),
            [&](size_t x, size_t y) { return bit_level(x) < bit_level(y); });
  mover.assign(functions.state_vars.size(), 0);
  for (size_t m = 0; m < functions.moves.size(); ++m)
    if (functions.moves[m].changes_one_bit()) mover[functions.moves[m].bits.front()] = m;
}

std::vector<char> explicit_moves::firing(const assignment& state) const {
  std::vector<char> fires(functions.moves.size(), 0);
  for (size_t m = 0; m < fires.size(); ++m) fires[m] = flips[m].Eval(state);
  return fires;
}

void explicit_moves::refire(std::vector<char>& fires, const assignment& state, unsigned index) const {
  // The flip of the move that changed the bit reads it even where the node's function does not.
  const auto bit = static_cast<size_t>(functions.bit_of(index));
  fires[mover[bit]] = flips[mover[bit]].Eval(state);
  for (size_t m : functions.readers[bit]) fires[m] = flips[m].Eval(state);
}

std::vector<assignment> explicit_moves::successors(const assignment& state,
                                                   const std::vector<char>& fires) const {
  // Two successors differ first at the higher of their flipped bits, where the one that
  // clears it comes first: those that clear a bit, from the top level down, then those that
  // set one, from the bottom level up, each bit flipped by one move at most.
  std::vector<assignment> out;
  auto flip_where = [&](size_t m, char value) {
    const unsigned index = indices[functions.moves[m].bits.front()];
    if (state[index] != value || fires[m] == 0) return;
    out.push_back(state);
    out.back()[index] = value == 0;
  };
  for (size_t m : flips_by_level) flip_where(m, 1);
  for (auto m = flips_by_level.rbegin(); m != flips_by_level.rend(); ++m) flip_where(*m, 0);
  return out;
}

assignment explicit_moves::of_cube(const BDD& cube) const {
  std::vector<int> path = cube.GetMinterm().front();
  assignment state(path.size(), 0);
  for (unsigned index : indices) state[index] = path[index] == 1;
  return state;
}

BDD explicit_moves::cube_of(const assignment& state) const {
  return literal_cube(*manager, by_level.size(), [&](size_t k) {
    const unsigned index = by_level[k];
    const BDD var = manager->bddVar(static_cast<int>(index));
    return state[index] != 0 ? var : !var;
  });
}

bool explicit_moves::holds(const BDD& set, const assignment& state) const {
  if (set.getNode() != examined.getNode()) {
    examined = set;
    std::vector<char> is_state_bit(static_cast<size_t>(manager->ReadSize()), 0);
    for (unsigned index : indices) is_state_bit[index] = 1;
    const std::vector<unsigned> support = set.SupportIndices();
    examined_by_evaluation =
        std::all_of(support.begin(), support.end(), [&](unsigned index) { return is_state_bit[index] != 0; });
    examined_reads = 0;
    examined_table = BddTable();
  }
  if (!examined_by_evaluation) return cube_of(state) <= set;
  // A set read many times is read from a table of its nodes, made once.
  if (++examined_reads == table_after_reads) examined_table = BddTable(set);
  return examined_reads >= table_after_reads ? examined_table.Eval(state) : set.Eval(state);
}

std::vector<assignment> explicit_moves::successors(const assignment& state) const {
  if (only_flips) return successors(state, firing(state));
  std::vector<assignment> out;
  BDD cube;
  for (const network_move& move : functions.moves) {
    if (move.changes_one_bit()) {
      if (!flips[static_cast<size_t>(&move - functions.moves.data())].Eval(state)) continue;
      out.push_back(state);
      const unsigned index = indices[move.bits.front()];
      out.back()[index] = state[index] == 0;
      continue;
    }
    // A line of several bits: its image of the state's cube, state by state.
    if (cube.getNode() == nullptr) cube = cube_of(state);
    BDD image = cube.AndAbstract(move.line.relation, functions.parameters);
    for (const std::vector<int>& path : image.GetMinterm()) {
      std::vector<size_t> free;
      assignment next = state;
      for (size_t j = 0; j < move.line.changed.size(); ++j) {
        const unsigned from = move.line.changed[j].NodeReadIndex();
        const int value = path[move.line.changed_next[j].NodeReadIndex()];
        if (value == 2) free.push_back(from);
        next[from] = value == 1;
      }
      for (unsigned long mask = 0; mask < (1ul << free.size()); ++mask) {
        for (size_t f = 0; f < free.size(); ++f) next[free[f]] = (mask >> f) & 1;
        if (next != state) out.push_back(next);
      }
    }
  }
  // Ascending by the values read level by level.
  std::sort(out.begin(), out.end(), [&](const assignment& x, const assignment& y) {
    for (unsigned index : by_level)
      if (x[index] != y[index]) return x[index] < y[index];
    return false;
  });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}
