// The bottom-component search inside one block.
#include "utilities/detection/block_visit.h"

#include <iostream>

#include "utilities/common/options.h"
#include "utilities/report/attractor_report.h"

namespace {

// The header of an attractor found inside a block, and the rule after its expression.
report_style intermediate_style() {
  // The header uses '-' with rule width 18, the label does not depend on verbosity, and a 54-wide
  // rule closes the expression.
  report_style style;
  style.rule = '-';
  style.rule_width = 18;
  style.label = "find intermediate attractor";
  style.headers_follow_verbosity = false;
  style.closing_rule = 54;
  return style;
}

}  // namespace

// Takes the global search's settings and changes only the picks (the block's bits and their
// next-state twins), the depth limit (-1, none) and whether the last state is kept.
bottom_search_setup block_visit_setup(int dividend, std::vector<BDD>* pick, std::vector<BDD>* next_pick,
                                      const transitions& relation, std::vector<BDD>* state_vars,
                                      std::vector<BDD>* next_state_vars, std::vector<BDD>* action_vars,
                                      Cudd* manager, int* count, std::vector<BDD>* found) {
  // The global search's settings, over the block's pick vector and without a depth limit.
  bottom_search_setup setup = global_search_setup(dividend, state_vars, next_state_vars, action_vars,
                                                  relation, manager, count, found);
  setup.pick_vars = pick;
  setup.next_pick_vars = next_pick;
  setup.depth_limit = -1;
  setup.keep_last_state = false;
  // Prints the state number minus one.
  setup.progress = [](int number, size_t) {
    std::cout << "exploring " << number - 1 << " state ..." << std::endl << "hi" << std::endl;
  };
  const bool report = options["verbosity"] > 1;
  // The report flag is read once at set-up. found and count are captured as pointers, so they must
  // outlive the search. Each component is appended and counted before it is printed, so the first
  // number printed is the starting count plus one.
  setup.bottom_found = [=](const BDD& component) {
    found->push_back(component);
    ++*count;
    if (report)
      print_attractor(intermediate_style(), *count, component, static_cast<int>(pick->size()), state_vars,
                      manager);
  };
  return setup;
}

std::vector<int> visit4(BDD state, int index, int dividend, std::vector<BDD>* stack, state_numbers* numbers,
                        std::vector<BDD>* pick, std::vector<BDD>* next_pick, const transitions& relation,
                        std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                        std::vector<BDD>* action_vars, Cudd* manager, int* count, std::vector<BDD>* found) {
  // A fresh setup is built on each call. Only stack and numbers carry the search's progress
  // between visits, and index is the number given to state.
  return search_bottom_components(state, index,
                                  block_visit_setup(dividend, pick, next_pick, relation, state_vars,
                                                    next_state_vars, action_vars, manager, count, found),
                                  stack, numbers);
}
