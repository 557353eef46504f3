// Explicit-state search for bottom strongly connected components.
#include "utilities/detection/bottom_components/bottom_component_search.h"

#include <algorithm>
#include <iostream>
#include <unordered_set>

#include "utilities/detection/search/explicit_moves.h"
#include "utilities/detection/bottom_components/search_options.h"
#include "utilities/detection/search/move_search.h"

BDD allsccs;
BDD newsccs;
bool early_return = false;
std::optional<BDD> allvisited;
std::optional<BDD> lastactive;

void clear_search_globals() {
  allsccs = BDD();
  newsccs = BDD();
  early_return = false;
  allvisited.reset();
  lastactive.reset();
}

namespace {

void add_to(std::optional<BDD>& set, const BDD& states) { set = set ? *set | states : states; }

// States of the pick variables as short text keys (their values packed eight to a byte), the
// cubes that stand for them, and the order in which the library's pick-one-minterm would hand
// out the states of a set.
class state_codec {
 public:
  state_codec(Cudd* manager, const std::vector<BDD>& pick_vars, const std::vector<BDD>& next_pick_vars)
      : manager(manager), vars(pick_vars), next_vars(next_pick_vars) {
    for (const BDD& var : vars) indices.push_back(var.NodeReadIndex());
    for (const BDD& var : next_vars) next_indices.push_back(var.NodeReadIndex());
    variables = static_cast<size_t>(manager->ReadSize());
    if (!indices.empty()) first_index = *std::min_element(indices.begin(), indices.end());
    for (size_t j = 0; j < indices.size(); ++j) {
      const size_t k = indices[j] - first_index;
      if (k >= position.size()) position.resize(k + 1, -1);
      position[k] = static_cast<int>(j);
    }
  }

  // The states of `set`, in the order in which repeated picks (each followed by removing the
  // picked state) yield them: the picks go down the else branches first, so they come out in
  // ascending order of their values read level by level. False when `set` depends on other
  // variables than the pick variables; the caller then picks one by one.
  bool enumerate(const BDD& set, std::vector<std::string>& keys) {
    keys.clear();
    const std::vector<int>& by_level = pick_order.positions(manager, indices);
    std::vector<std::pair<std::string, std::string>> states;  // (values by level, key)
    std::vector<char> values(vars.size());
    for (const std::vector<int>& cube : set.GetMinterm()) {
      for (size_t index = 0; index < cube.size(); ++index)
        if (cube[index] != 2 && position_of(index) < 0) return false;
      std::vector<size_t> free;
      for (size_t j = 0; j < vars.size(); ++j) {
        int value = cube[indices[j]];
        if (value == 2) free.push_back(j);
        values[j] = value == 1;
      }
      for (unsigned long mask = 0; mask < (1ul << free.size()); ++mask) {
        for (size_t f = 0; f < free.size(); ++f) values[free[f]] = (mask >> f) & 1;
        std::vector<char> ordered(vars.size());
        for (size_t l = 0; l < by_level.size(); ++l) ordered[l] = values[by_level[l]];
        states.emplace_back(pack(ordered), pack(values));
      }
    }
    std::sort(states.begin(), states.end());
    for (auto& state : states) keys.push_back(std::move(state.second));
    return true;
  }

  // Between keys and assignments by variable index (only the pick variables are read or set).
  assignment assignment_of(const std::string& key) const {
    assignment state(variables, 0);
    for (size_t j = 0; j < vars.size(); ++j) state[indices[j]] = bit(key, j);
    return state;
  }
  std::string key_of(const assignment& state) const {
    std::vector<char> values(vars.size());
    for (size_t j = 0; j < vars.size(); ++j) values[j] = state[indices[j]];
    return pack(values);
  }

  // A state's key from its cube (the first path of another set), read at the cost of its nodes.
  std::string key_of(const BDD& cube) const {
    std::vector<char> values(vars.size());
    if (!cube.IsCube()) {
      std::vector<int> path = cube.GetMinterm().front();
      for (size_t j = 0; j < vars.size(); ++j) values[j] = path[indices[j]] == 1;
      return pack(values);
    }
    for (const auto& [index, value] : cube.CubeLiterals())
      if (position_of(index) >= 0) values[static_cast<size_t>(position_of(index))] = value;
    return pack(values);
  }

  // The cube of a state over the next-state twins of the pick variables.
  BDD next_cube_of(const std::string& key) {
    const std::vector<int>& by_level = next_order.positions(manager, next_indices);
    return literal_cube(*manager, by_level.size(), [&](size_t k) {
      const size_t j = static_cast<size_t>(by_level[k]);
      return bit(key, j) ? next_vars[j] : !next_vars[j];
    });
  }

 private:
  // The pick position of the variable of that index, -1 for another variable.
  int position_of(size_t index) const {
    const size_t k = index - first_index;  // beyond the table, too, below the first index
    return k < position.size() ? position[k] : -1;
  }

  // Packs values into bytes, the first value in the highest bit, so that keys of equal length
  // compare as their value sequences do.
  static std::string pack(const std::vector<char>& values) {
    std::string key((values.size() + 7) / 8, '\0');
    for (size_t j = 0; j < values.size(); ++j)
      if (values[j]) key[j / 8] = static_cast<char>(key[j / 8] | (0x80 >> (j % 8)));
    return key;
  }
  static bool bit(const std::string& key, size_t j) {
    return (static_cast<unsigned char>(key[j / 8]) << (j % 8)) & 0x80;
  }

  // Positions of a list of variables from the top level down; recomputed when reordering
  // moved them.
  struct level_order {
    std::vector<int> levels, order;
    const std::vector<int>& positions(Cudd* manager, const std::vector<unsigned>& of) {
      std::vector<int> now(of.size());
      for (size_t j = 0; j < of.size(); ++j) now[j] = manager->ReadPerm(static_cast<int>(of[j]));
      if (now != levels) {
        levels = now;
        order.resize(of.size());
        for (size_t j = 0; j < order.size(); ++j) order[j] = static_cast<int>(j);
        std::sort(order.begin(), order.end(), [&](int x, int y) { return now[x] < now[y]; });
      }
      return order;
    }
  };

  Cudd* manager;
  const std::vector<BDD>& vars;
  const std::vector<BDD>& next_vars;
  std::vector<unsigned> indices;       // variable index of each pick variable
  std::vector<unsigned> next_indices;  // and of its next-state twin
  size_t variables = 0;                // the manager's, which an assignment holds
  // From the lowest index of a pick variable on, the pick position of each variable index (-1
  // for others): a table of the pick variables' span, not of the manager.
  size_t first_index = 0;
  std::vector<int> position;
  level_order pick_order, next_order;
};

// One successor still to examine, and whether it was unsettled when its parent was entered.
struct successor {
  std::string key;
  bool unsettled;
};

// One visit in progress: the recursive call of the recursive formulation.
struct frame {
  BDD state;
  std::string key;
  int number;
  int low;
  bool bottom;
  std::vector<successor> successors;
  size_t examined = 0;
  BDD rest;  // for sets that must be picked one by one: the successors not yet examined
  bool one_by_one = false;
};

class bottom_search {
 public:
  bottom_search(const dynamics& d, const pick_vectors& pick, const BDD& settled, const search_policy& policy)
      : d(d),
        pick(pick),
        policy(policy),
        codec(d.manager(), *pick.current, *pick.next),
        forward(search_of(d, direction::forward, true)),
        moves(d.moves.functions() != nullptr
                  ? std::optional<explicit_moves>(std::in_place, d.manager(), *d.moves.functions())
                  : std::nullopt),
        verbose(policy.verbosity > 0) {
    out.settled = settled;
    out.newly_settled = d.manager()->bddZero();
  }

  search_outcome run(const BDD& start) {
    out.top_visit = visit(start);
    return std::move(out);
  }

 private:
  std::vector<int> visit(const BDD& start) {
    next = policy.first_number;
    std::string start_key = codec.key_of(start);
    if (!enter(codec.next_cube_of(start_key), start_key)) return {};
    for (;;) {
      frame& top = path.back();
      std::optional<successor> t = next_successor(top);
      if (t) {
        auto known = numbers.find(t->key);
        if (known != numbers.end()) {
          lower(top, known->second);
        } else if (!t->unsettled || done.count(t->key)) {
          top.bottom = false;
        } else if (!enter(codec.next_cube_of(t->key), t->key)) {
          unwind();
          return {};
        }
        continue;
      }
      std::vector<int> result = finish();
      if (path.empty()) return result;
      if (out.stopped) {
        unwind();
        return {};
      }
      frame& parent = path.back();
      if (parent.bottom) parent.bottom = result[2] != 0;
      lower(parent, result[1]);
    }
  }

  // The next successor of a visit, in the order of the library's picks.
  std::optional<successor> next_successor(frame& f) {
    if (!f.one_by_one) {
      if (f.examined == f.successors.size()) return std::nullopt;
      return f.successors[f.examined++];
    }
    if (f.rest.IsZero()) return std::nullopt;
    BDD t = f.rest.PickOneMinterm(*pick.current);
    f.rest &= !t;
    return successor{codec.key_of(t), !(t <= out.settled)};
  }

  // Starts the visit of a state; false when the depth limit stops the search there.
  bool enter(const BDD& state, const std::string& key) {
    if (verbose && next > 2 && (next - 2) % policy.dividend == 0 && policy.progress)
      policy.progress(next, stack.size());
    if (policy.depth_limit >= 0 && policy.depth_limit <= next - 2) {
      if (policy.keep_last_state) {
        if (!out.stop_state) out.stop_state = current(state);
      } else {
        stack.push_back(state);
        add_to(out.unassigned, current(union_of(stack)));
        stack.clear();
        stack_keys.clear();
      }
      out.stopped = true;
      return false;
    }
    numbers[key] = next;
    frame f{state, key, next, next, true, {}, 0, {}, false};
    if (moves)
      add_evaluated_successors(f);
    else
      add_image_successors(f);
    path.push_back(std::move(f));
    ++next;
    return true;
  }

  // The successors through the functions, the same in the same order as through the image:
  // every move other than a self-loop, which changes no number.
  void add_evaluated_successors(frame& f) {
    for (const assignment& t : moves->successors(codec.assignment_of(f.key)))
      f.successors.push_back(successor{codec.key_of(t), !moves->holds(out.settled, t)});
  }

  // The successors as the image of the state's cube.
  void add_image_successors(frame& f) {
    BDD successors = forward.image_of_state(current(f.state));
    std::vector<std::string> keys, unsettled_keys;
    BDD unsettled = successors - out.settled;
    if (codec.enumerate(successors, keys) &&
        (unsettled == successors || unsettled.IsZero() || codec.enumerate(unsettled, unsettled_keys))) {
      std::unordered_set<std::string> open(unsettled_keys.begin(), unsettled_keys.end());
      for (std::string& k : keys) {
        bool is_open = unsettled == successors || open.count(k) > 0;
        f.successors.push_back(successor{std::move(k), is_open});
      }
    } else {
      f.one_by_one = true;
      f.rest = successors;
    }
  }

  // Takes the value a successor gave into the visit of `f`.
  void lower(frame& f, int w) {
    if (w > 1 && w < f.low) {
      f.low = w;
      numbers[f.key] = w;
    } else if (w == 1) {
      f.bottom = false;
    }
  }

  // Ends the top visit: closes its component when it is the root, else stacks its state.
  std::vector<int> finish() {
    frame f = std::move(path.back());
    path.pop_back();
    if (f.low != f.number) {
      stack.push_back(f.state);
      stack_keys.push_back(f.key);
      return {next, f.low, f.bottom ? 1 : 0};
    }
    numbers.erase(f.key);
    done.insert(f.key);
    std::vector<BDD> members{f.state};
    while (!stack.empty()) {
      auto entry = numbers.find(stack_keys.back());
      if (entry == numbers.end() || entry->second < f.number) break;
      numbers.erase(entry);
      done.insert(stack_keys.back());
      members.push_back(stack.back());
      stack.pop_back();
      stack_keys.pop_back();
    }
    BDD component = current(union_of(std::move(members)));
    out.settled |= component;
    if (policy.grow_newly_settled) out.newly_settled |= component;
    if (f.bottom) {
      out.found.push_back(component);
      if (policy.bottom_found) policy.bottom_found(component);
      if (policy.stop_at_attractor) {
        BDD open = current(union_of(stack));
        stack.clear();
        stack_keys.clear();
        out.newly_settled |= open;
        out.settled |= open;
        out.stopped = true;
      }
    }
    return {next, 1, f.bottom ? 1 : 0};
  }

  // Abandons every open visit after an early stop; a limited search also gives up the states
  // of its path.
  void unwind() {
    if (out.unassigned) {
      std::vector<BDD> states;
      for (const frame& f : path) states.push_back(f.state);
      *out.unassigned |= current(union_of(std::move(states)));
    }
    path.clear();
  }

  // A set over the next-state twins of the pick variables, rewritten over the pick variables.
  BDD current(const BDD& next_set) const { return next_set.SwapVariables(*pick.current, *pick.next); }

  // The union of a list of sets, formed pairwise so that no union grows one state at a time.
  BDD union_of(std::vector<BDD> sets) const {
    if (sets.empty()) return d.manager()->bddZero();
    while (sets.size() > 1) {
      std::vector<BDD> merged;
      for (size_t i = 0; i + 1 < sets.size(); i += 2) merged.push_back(sets[i] | sets[i + 1]);
      if (sets.size() % 2 == 1) merged.push_back(sets.back());
      sets.swap(merged);
    }
    return sets.front();
  }

  const dynamics& d;
  const pick_vectors& pick;
  const search_policy& policy;
  search_outcome out;
  std::vector<BDD> stack;               // finished states, as cubes over the pick twins
  std::vector<std::string> stack_keys;  // the keys of the component stack's states
  state_numbers numbers;
  std::unordered_set<std::string> done;  // states of the components this search completed
  state_codec codec;
  const move_search& forward;           // through the relation: the successors of single states
  std::optional<explicit_moves> moves;  // through the functions, by evaluation
  bool verbose;
  std::vector<frame> path;
  int next = 2;
};

}  // namespace

pick_vectors own_bits(const dynamics& d) { return {&d.state_vars(), &d.next_state_vars()}; }

search_outcome search_bottom_components(const dynamics& d, const pick_vectors& pick, const BDD& start,
                                        const BDD& settled, const search_policy& policy) {
  reordering_paused paused(d.manager());
  return bottom_search(d, pick, settled, policy).run(start);
}

std::vector<int> search_posting_globals(const dynamics& d, const pick_vectors& pick, const BDD& start,
                                        const search_policy& policy) {
  const search_outcome outcome = search_bottom_components(d, pick, start, allsccs, policy);
  allsccs = outcome.settled;
  newsccs = newsccs.getNode() == nullptr ? outcome.newly_settled : newsccs | outcome.newly_settled;
  if (outcome.stopped) early_return = true;
  if (outcome.unassigned) add_to(allvisited, *outcome.unassigned);
  if (outcome.stop_state && !lastactive) lastactive = outcome.stop_state;
  return outcome.top_visit;
}

search_policy global_search_policy(search_policy policy) {
  policy.progress = [](int number, size_t depth) {
    std::cout << "exploring " << number - 1 << " state: depth of stack = " << depth << " ... " << std::endl;
  };
  return policy;
}

std::vector<int> visit1(BDD state, int number, int dividend, std::vector<BDD>*, state_numbers*,
                        std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                        std::vector<BDD>* action_vars, const transitions& moves, Cudd* manager, int* counter,
                        std::vector<BDD>* attractors) {
  const dynamics d = entry_dynamics(manager, *state_vars, *next_state_vars, moves, *action_vars);
  search_policy policy = global_search_policy(search_policy_from_options());
  policy.bottom_found = [counter, attractors](const BDD& component) {
    ++*counter;
    attractors->push_back(component);
  };
  policy.dividend = dividend;
  policy.first_number = number;
  return search_posting_globals(d, own_bits(d), state, policy);
}
