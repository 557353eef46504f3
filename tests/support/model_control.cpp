// Exhaustive one-step controls of random TOVL models: held strong basins over their state space.
#include "support/model_control.h"

#include <algorithm>
#include <climits>

namespace test_models {

namespace {

// Every state from which a state of `found` is reached in zero or more moves, each move from a
// state of `through` (all states when empty).
std::vector<bool> reaching(const std::vector<std::vector<int>>& next, std::vector<bool> found,
                           const std::vector<bool>& through = {}) {
  // Reversed edges, only for moves whose source is in `through`, so the backward search follows
  // allowed moves only.
  std::vector<std::vector<int>> previous(next.size());
  for (size_t s = 0; s < next.size(); ++s)
    if (through.empty() || through[s])
      for (int t : next[s]) previous[t].push_back(static_cast<int>(s));
  // A state is pushed only when newly marked, so each is expanded once.
  std::vector<int> work;
  for (size_t s = 0; s < found.size(); ++s)
    if (found[s]) work.push_back(static_cast<int>(s));
  while (!work.empty()) {
    const int t = work.back();
    work.pop_back();
    for (int s : previous[t])
      if (!found[s]) found[s] = true, work.push_back(s);
  }
  return found;
}

bool contains(const std::vector<int>& set, int s) { return std::binary_search(set.begin(), set.end(), s); }

}  // namespace

model_controls::model_controls(const random_model& model) : model(model), space(state_space_of(model)) {
  // Lets `indices` turn state texts into positions in the space.
  for (size_t i = 0; i < space.texts.size(); ++i) index_of[space.texts[i]] = static_cast<int>(i);
}

bool model_controls::admits(const held& h, int s) const {
  // A state is admitted when it matches state `h.values` on every held variable; with nothing
  // held, every state is admitted.
  for (size_t v = 0; v < h.variables.size(); ++v)
    if (h.variables[v] && space.states[s][v] != space.states[h.values][v]) return false;
  return true;
}

model_controls::index_set model_controls::indices(const attractor_text& states) const {
  index_set set;
  for (const state_text& text : states) set.push_back(index_of.at(text));
  std::sort(set.begin(), set.end());
  return set;
}

const model_controls::index_set& model_controls::basin(const index_set& goal, const held& h) {
  // The key stores held values per variable (-1 where free), so holds with the same values share a
  // cache entry whichever state supplied them.
  std::vector<int> key;
  for (size_t v = 0; v < h.variables.size(); ++v)
    key.push_back(h.variables[v] ? space.states[h.values][v] : -1);
  auto found = basins.find({goal, key});
  if (found != basins.end()) return found->second;
  // Under the held variables a state that shows their values moves only where they keep them;
  // one that does not show them has no move.
  std::vector<std::vector<int>> next(space.next.size());
  for (size_t s = 0; s < next.size(); ++s)
    if (admits(h, static_cast<int>(s)))
      for (int t : space.next[s])
        if (admits(h, t)) next[s].push_back(t);
  std::vector<bool> in_goal(next.size(), false);
  for (int s : goal) in_goal[s] = true;
  // A strong basin excludes any state that can reach a lost state, one with no path to the goal:
  // first mark what reaches the goal, then what reaches a lost state.
  const std::vector<bool> reach = reaching(next, in_goal);
  std::vector<bool> lost(next.size());
  for (size_t s = 0; s < next.size(); ++s) lost[s] = !reach[s];
  const std::vector<bool> reach_lost = reaching(next, lost);
  index_set result;
  for (size_t s = 0; s < next.size(); ++s)
    if (in_goal[s] || (space.initial[s] && !reach_lost[s])) result.push_back(static_cast<int>(s));
  // The returned reference stays valid while more entries are added, since std::map nodes do not
  // move.
  return basins.emplace(std::make_pair(goal, key), result).first->second;
}

const std::vector<bool>& model_controls::region(const index_set& target) {
  auto found = regions.find(target);
  if (found != regions.end()) return found->second;
  std::vector<bool> in_target(space.states.size(), false);
  for (int s : target) in_target[s] = true;
  return regions.emplace(target, reaching(space.next, in_target, space.initial)).first->second;
}

bool model_controls::valid(int x, const held& h, const index_set& target, control_kind kind) {
  // Nothing held, so `admits` passes every state and `basin` sees the free dynamics.
  const held none{std::vector<bool>(h.variables.size(), false), x};
  const index_set& free = basin(target, none);
  // Temporary and permanent controls must land in the control region; instantaneous ones need only
  // the free basin.
  if (kind != control_kind::instantaneous && !region(target)[x]) return false;
  switch (kind) {
    case control_kind::instantaneous:
      return contains(free, x);
    case control_kind::temporary: {
      // Landing in the free basin already needs no holding.
      if (contains(free, x)) return true;
      // Otherwise holding must carry x to free-basin states that show the held values, so
      // releasing there leaves the run in the free basin.
      index_set landing;
      for (int s : free)
        if (admits(h, s)) landing.push_back(s);
      return !landing.empty() && contains(basin(landing, h), x);
    }
    case control_kind::permanent:
      break;
  }
  // Under holding only states showing the held values have moves, so every target state must show
  // them.
  for (int t : target)
    if (!admits(h, t)) return false;
  return contains(basin(target, h), x);
}

std::set<control_setting> model_controls::least(const attractor_text& source, const attractor_text& target,
                                                control_kind kind, int* distance) {
  const index_set from = indices(source), to = indices(target);
  const size_t n = model.variables.size();
  // The variables switched from s to x; none when x changes the Environment.
  auto switched = [&](int s, int x, std::vector<bool>* mask) {
    int count = 0;
    mask->assign(n, false);
    for (size_t v = 0; v < n; ++v) {
      if (space.states[s][v] == space.states[x][v]) continue;
      // -1 drops this pair: a control never changes an Environment variable.
      if (model.variables[v].environment) return -1;
      (*mask)[v] = true;
      ++count;
    }
    return count;
  };
  const int states = static_cast<int>(space.states.size());
  // nearest[x] is the fewest switches from any source state to x; INT_MAX when every source state
  // differs from x on an Environment variable.
  std::vector<int> nearest(states, INT_MAX);
  std::vector<bool> mask;
  for (int x = 0; x < states; ++x)
    for (int s : from) {
      const int d = switched(s, x, &mask);
      if (d >= 0) nearest[x] = std::min(nearest[x], d);
    }
  // Distances are tried from 0 upward, so the first one with a valid control is the least; d = 0
  // means x is a source state.
  for (int d = 0; d <= static_cast<int>(n); ++d) {
    std::set<control_setting> found;
    for (int x = 0; x < states; ++x) {
      if (nearest[x] != d) continue;
      for (int s : from) {
        // Only source states exactly d switches from x count; the mask from that call becomes the
        // held set.
        if (switched(s, x, &mask) != d || !valid(x, {mask, x}, to, kind)) continue;
        control_setting setting;
        for (size_t v = 0; v < n; ++v) {
          if (!mask[v]) continue;
          const model_variable& variable = model.variables[v];
          const int value = space.states[x][v];
          setting[variable.name] =
              variable.kind == domain_kind::boolean ? std::to_string(value) : variable.text(value);
        }
        found.insert(setting);
      }
    }
    if (!found.empty()) {
      *distance = d;
      return found;
    }
  }
  *distance = -1;
  return {};
}

}  // namespace test_models
