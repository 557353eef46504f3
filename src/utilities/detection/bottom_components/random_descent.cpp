// A random walk down the state graph.
#include "utilities/detection/bottom_components/random_descent.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "utilities/detection/search/explicit_moves.h"
#include "utilities/detection/search/move_search.h"

namespace {

// One state of `set` (over the variables `v` only), each with the same chance.
// `indices` holds the variable index of each entry of `v`.
BDD random_state(const BDD& set, const std::vector<BDD>& v, const std::vector<unsigned>& indices,
                 Cudd* manager, std::mt19937& rng) {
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

// The same walk by evaluating the moves: when every move flips one bit, the paths of the
// successors' diagram are single states in ascending order of their values read level by
// level, each of weight 1, which is the order and the draw of `random_state`, and a successor
// left out keeps the others in that order.
BDD walk(const BDD& start, const BDD& within, int moves, const explicit_moves& evaluated, std::mt19937& rng) {
  assignment state = evaluated.of_cube(start);
  std::vector<char> fires = evaluated.firing(state);
  for (int move = 0; move < moves; ++move) {
    std::vector<assignment> successors = evaluated.successors(state, fires);
    std::optional<assignment> drawn;
    while (!drawn && !successors.empty()) {
      const std::vector<double> weights(successors.size(), 1.0);
      const auto at = static_cast<std::ptrdiff_t>(
          std::discrete_distribution<size_t>(weights.begin(), weights.end())(rng));
      if (evaluated.holds(within, successors[static_cast<size_t>(at)]))
        drawn = std::move(successors[static_cast<size_t>(at)]);
      else
        successors.erase(successors.begin() + at);
    }
    if (!drawn) break;
    assignment next = std::move(*drawn);
    const auto index =
        static_cast<unsigned>(std::mismatch(state.begin(), state.end(), next.begin()).first - state.begin());
    state = std::move(next);
    evaluated.refire(fires, state, index);
  }
  return evaluated.cube_of(state);
}

}  // namespace

BDD random_descent(const dynamics& d, const BDD& start, const BDD& within, int moves, std::mt19937& rng) {
  reordering_paused paused(d.manager());
  if (d.moves.functions() != nullptr) {
    explicit_moves evaluated(d.manager(), *d.moves.functions());
    if (evaluated.flips_only()) return walk(start, within, moves, evaluated, rng);
  }
  const std::vector<BDD>& v = d.state_vars();
  const move_search& forward = search_of(d, direction::forward, true);
  std::vector<unsigned> indices;
  for (const BDD& var : v) indices.push_back(var.NodeReadIndex());
  BDD state = start;
  for (int move = 0; move < moves; ++move) {
    BDD successors = forward.image_of_state(state) & !state;
    BDD drawn;
    while (drawn.getNode() == nullptr && !successors.IsZero()) {
      const BDD picked = random_state(successors, v, indices, d.manager(), rng);
      if ((picked & within).IsZero())
        successors &= !picked;
      else
        drawn = picked;
    }
    if (drawn.getNode() == nullptr) break;
    state = drawn;
  }
  return state;
}
