/*
 * Finds the bottom strongly connected components of the transition graph with an iterative Tarjan
 * search that visits one state at a time, each state held as a BDD. bottom_search keeps an
 * explicit path of frames in place of recursion. Each visited state gets a number in the caller's
 * map, keyed by its diagram node, and non-root states wait on the caller's stack until their root
 * closes the component. Closed components join the global allsccs (and newsccs when asked), and a
 * component that reaches no other is passed to the setup's bottom_found. The globals outlive each
 * call, and a depth limit or a stop after a bottom component sets early_return and makes run
 * return an empty vector.
 */
#include "utilities/bottom_component_search.h"

#include <iostream>

#include "utilities/options.h"
#include "utilities/reachability.h"

// The states of every component closed so far; a successor inside it is not searched again and
// marks the state that reached it as not bottom.
BDD allsccs;
BDD newsccs;
// Set by a depth stop or a stop after a bottom component; run never clears it, only
// clear_search_globals does.
bool early_return = false;
// Empty (no value) until a depth stop without keep_last_state fills it with the stopped state and
// the states taken off the stack.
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

// Identical states share one canonical node while it lives, so the node address serves as the map
// key.
DdNode* key(const BDD& state) { return state.getNode(); }

void add_to(std::optional<BDD>& set, const BDD& states) {
  set = set ? *set | states : states;
}

// One visit in progress: the recursive call of the recursive formulation.
struct frame {
  BDD state;
  int number;
  int low;
  bool bottom;
  BDD successors;  // not yet examined
};

class bottom_search {
 public:
  bottom_search(const bottom_search_setup& setup, std::vector<BDD>* stack,
                state_numbers* numbers)
      : setup(setup),
        stack(*stack),
        numbers(*numbers),
        image(setup.manager, *setup.relation, {setup.state_vars, setup.action_vars}),
        verbose(options["verbosity"] > 0) {}

  // On completion the result is {next free number, low of start, bottom flag}; a low of 1 means
  // start's own component was closed.
  std::vector<int> run(const BDD& start, int number) {
    next = number;
    if (!enter(start)) return {};
    for (;;) {
      frame& top = path.back();
      if (!top.successors.IsZero()) {
        // One full state is picked; removing it from successors means each successor is examined
        // once.
        BDD t = top.successors.PickOneMinterm(*setup.pick_vars);
        top.successors &= !t;
        auto known = numbers.find(key(t));
        if (known != numbers.end()) {
          lower(top, known->second);
        } else if (t <= allsccs) {
          top.bottom = false;
        } else if (!enter(t)) {
          unwind();
          return {};
        }
        continue;
      }
      std::vector<int> result = finish();
      if (path.empty()) return result;
      if (early_return) {
        unwind();
        return {};
      }
      frame& parent = path.back();
      // A child that cannot be bottom makes its parent unable to be bottom too.
      if (parent.bottom) parent.bottom = result[2] != 0;
      lower(parent, result[1]);
    }
  }

 private:
  // Starts the visit of a state; false when the depth limit stops the search there.
  bool enter(const BDD& state) {
    if (verbose && next > 2 && (next - 2) % setup.dividend == 0 && setup.progress)
      setup.progress(next, stack.size());
    // The limit is compared with next - 2, the count of numbers handed out above 2.
    if (setup.depth_limit >= 0 && setup.depth_limit <= next - 2) {
      if (setup.keep_last_state) {
        if (!lastactive) lastactive = state;
      } else {
        add_to(allvisited, state);
        while (!stack.empty()) {
          add_to(allvisited, stack.back());
          stack.pop_back();
        }
      }
      early_return = true;
      return false;
    }
    numbers[key(state)] = next;
    // The image is swapped from next-state to current-state variables so that it can be compared
    // with stored states.
    BDD successors = image.apply(state).SwapVariables(*setup.state_vars, *setup.next_state_vars);
    path.push_back(frame{state, next, next, true, successors});
    ++next;
    return true;
  }

  // Takes the value a successor gave into the visit of `f`.
  void lower(frame& f, int w) {
    // 1 marks a successor whose component is already closed, so f reaches another component.
    // Example: a frame with number 5 and low 5 meets a successor stored as 3; low becomes 3 and
    // f's stored number becomes 3.
    if (w > 1 && w < f.low) {
      f.low = w;
      numbers[key(f.state)] = w;
    } else if (w == 1) {
      f.bottom = false;
    }
  }

  // Ends the top visit: closes its component when it is the root, else stacks its state.
  std::vector<int> finish() {
    frame f = path.back();
    path.pop_back();
    // Not a root: its state waits on the stack with its lowered number until its root closes.
    if (f.low != f.number) {
      stack.push_back(f.state);
      return {next, f.low, f.bottom ? 1 : 0};
    }
    numbers.erase(key(f.state));
    BDD component = f.state;
    while (!stack.empty()) {
      auto entry = numbers.find(key(stack.back()));
      // Entries numbered at least the root's number belong to this component; the first lower one
      // belongs to an older open visit.
      if (entry == numbers.end() || entry->second < f.number) break;
      numbers.erase(entry);
      component |= stack.back();
      stack.pop_back();
    }
    allsccs |= component;
    if (setup.grow_newsccs) newsccs |= component;
    if (f.bottom) {
      setup.bottom_found(component);
      // The still-open states are added to both sets so that later searches skip them.
      if (setup.stop_at_attractor) {
        BDD open = setup.manager->bddZero();
        for (const BDD& s : stack) open |= s;
        stack.clear();
        newsccs |= open;
        allsccs |= open;
        early_return = true;
      }
    }
    return {next, 1, f.bottom ? 1 : 0};
  }

  // Abandons every open visit after an early stop; a limited search also gives up the states
  // of its path.
  void unwind() {
    for (auto f = path.rbegin(); f != path.rend(); ++f)
      if (allvisited) *allvisited |= f->state;
    path.clear();
  }

  const bottom_search_setup& setup;
  std::vector<BDD>& stack;
  state_numbers& numbers;
  relational_product image;
  bool verbose;
  std::vector<frame> path;
  int next = 2;
};

}  // namespace

std::vector<int> search_bottom_components(const BDD& start, int number,
                                          const bottom_search_setup& setup,
                                          std::vector<BDD>* stack, state_numbers* numbers) {
  return bottom_search(setup, stack, numbers).run(start, number);
}

bottom_search_setup global_search_setup(int dividend, std::vector<BDD>* state_vars,
                                        std::vector<BDD>* next_state_vars,
                                        std::vector<BDD>* action_vars, std::vector<BDD>* relation,
                                        Cudd* manager, int* counter,
                                        std::vector<BDD>* attractors) {
  bottom_search_setup setup;
  setup.pick_vars = state_vars;
  setup.relation = relation;
  setup.state_vars = state_vars;
  setup.next_state_vars = next_state_vars;
  setup.action_vars = action_vars;
  setup.manager = manager;
  setup.dividend = dividend;
  if (options["tarjanchoice"] >= 0) setup.depth_limit = options["maxdepth"];
  setup.keep_last_state = options["tarjanchoice"] == 1;
  setup.stop_at_attractor = options["newtarjan"] == 1;
  setup.grow_newsccs = options["restrict"] == 1 || options["newtarjan"] == 1;
  setup.progress = [](int number, size_t depth) {
    std::cout << "exploring " << number - 1 << " state: depth of stack = " << depth << " ... "
              << std::endl;
  };
  setup.bottom_found = [counter, attractors](const BDD& component) {
    ++*counter;
    attractors->push_back(component);
  };
  return setup;
}

std::vector<int> visit1(BDD state, int number, int dividend, std::vector<BDD>* stack,
                        state_numbers* numbers, std::vector<BDD>* state_vars,
                        std::vector<BDD>* next_state_vars, std::vector<BDD>* action_vars,
                        std::vector<BDD>* relation, Cudd* manager, int* counter,
                        std::vector<BDD>* attractors) {
  return search_bottom_components(
      state, number,
      global_search_setup(dividend, state_vars, next_state_vars, action_vars, relation, manager,
                          counter, attractors),
      stack, numbers);
}
