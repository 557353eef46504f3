/*
 * Runs one visit of the bottom-component search inside a block. It takes the global search's
 * settings and switches them to the block's pick vectors with no depth limit. It adds a progress
 * line and a callback that records each bottom component found. The stack and numbers passed in
 * carry the search's state from one call to the next.
 */
#include "utilities/detection/block_search.h"

#include <iostream>
#include <string>

#include "utilities/common/options.h"
#include "utilities/report/state_text.h"

namespace {

void print_intermediate_attractor(int number, const BDD& component, std::vector<BDD>* pick,
                                  std::vector<BDD>* state_vars, Cudd* manager) {
  // States are counted over the pick bits only, so the figure counts block states.
  const int width = static_cast<int>(pick->size());
  std::cout << "------------------ find intermediate attractor #" << number << " : " << component.CountMinterm(width)
            << " states ------------------" << std::endl;
  component.print(width, 2);
  if (options["printloops"] == 1) {
    std::cout << states_to_expression(component, *state_vars, manager) << std::endl;
    std::cout << std::string(54, '-') << std::endl;
  }
}

}  // namespace

std::vector<int> visit4(BDD state, int index, int dividend, std::vector<BDD>* stack, state_numbers* numbers,
                        std::vector<BDD>* pick, std::vector<BDD>* next_pick, std::vector<BDD>* relation,
                        std::vector<BDD>* state_vars,
                        std::vector<BDD>* next_state_vars, std::vector<BDD>* action_vars, Cudd* manager,
                        int* count, std::vector<BDD>* found) {
  // The global search's settings, over the block's pick vector and without a depth limit.
  bottom_search_setup setup = global_search_setup(dividend, state_vars, next_state_vars, action_vars, relation,
                                                  manager, count, found);
  setup.pick_vars = pick;
  setup.next_pick_vars = next_pick;
  setup.depth_limit = -1;
  setup.keep_last_state = false;
  setup.progress = [](int number, size_t) {
    std::cout << "exploring " << number - 1 << " state ..." << std::endl << "hi" << std::endl;
  };
  const bool report = options["verbosity"] > 1;
  // report is read once here. The callback copies the pointers, so found and count must outlive
  // the search, and it appends and counts before printing, so the printed number is the new count.
  setup.bottom_found = [=](const BDD& component) {
    found->push_back(component);
    ++*count;
    if (report) print_intermediate_attractor(*count, component, pick, state_vars, manager);
  };
  return search_bottom_components(state, index, setup, stack, numbers);
}
