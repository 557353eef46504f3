// Random walks that look for a run leaving a set.
#include "control/basins/escape_walks.h"

namespace {

// Walks per state, and moves per walk: the runs that leave the reach of a held target on the
// published networks of about 130 nodes do so within 120 moves, found by one of the first six
// walks; a state whose runs all stay costs the walks about two milliseconds.
constexpr int walks_per_state = 8;
constexpr int moves_per_walk = 256;

}  // namespace

escape_walks::escape_walks(Cudd* manager, const network_functions& functions) : moves_(manager, functions) {
  if (!moves_.flips_only()) return;
  for (const network_move& move : functions.moves)
    flipped_.push_back(functions.state_vars[move.bits.front()].NodeReadIndex());
}

bool escape_walks::leave(const BDD& start, const BddTable& set) {
  if (flipped_.empty()) return false;
  const std::vector<int> path = start.GetMinterm().front();
  assignment first(path.size(), 0);
  for (size_t index = 0; index < path.size(); ++index) first[index] = path[index] == 1;
  std::vector<size_t> firing;
  for (int walk = 0; walk < walks_per_state; ++walk) {
    assignment state = first;
    std::vector<char> fires = moves_.firing(state);
    for (int step = 0; step < moves_per_walk; ++step) {
      firing.clear();
      for (size_t m = 0; m < fires.size(); ++m)
        if (fires[m] != 0) firing.push_back(m);
      if (firing.empty()) break;
      const unsigned index = flipped_[firing[rng_() % firing.size()]];
      state[index] = state[index] == 0;
      moves_.refire(fires, state, index);
      if (!set.Eval(state)) return true;
    }
  }
  return false;
}
