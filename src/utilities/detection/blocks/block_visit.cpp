// The bottom-component search inside one block.
#include "utilities/detection/blocks/block_visit.h"

#include <iostream>

#include "utilities/detection/bottom_components/search_options.h"
#include "utilities/report/attractor_report.h"

namespace {

// The header of an attractor found inside a block, and the rule after its expression.
report_style intermediate_style() {
  report_style style;
  style.rule = '-';
  style.rule_width = 18;
  style.label = "find intermediate attractor";
  style.headers_follow_verbosity = false;
  style.closing_rule = 54;
  return style;
}

}  // namespace

// The policy is a copy. The report lambda captures `count`, `state_vars` and `manager` as
// pointers, so they must outlive every search run under it.
search_policy block_search_policy(search_policy policy, int width, const std::vector<BDD>* state_vars,
                                  Cudd* manager, int* count) {
  policy.depth_limit = -1;
  policy.keep_last_state = false;
  policy.progress = [](int number, size_t) {
    std::cout << "exploring " << number - 1 << " state ..." << std::endl << "hi" << std::endl;
  };
  // Verbosity is read once, when the policy is built, so later changes to it do not affect this
  // policy's reports.
  const bool report = policy.verbosity > 1;
  policy.bottom_found = [=](const BDD& component) {
    ++*count;
    if (report) print_attractor(intermediate_style(), *count, component, width, state_vars, manager);
  };
  return policy;
}

std::vector<int> visit4(BDD state, int index, int dividend, std::vector<BDD>*, state_numbers*,
                        std::vector<BDD>* pick, std::vector<BDD>* next_pick, const transitions& moves,
                        std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                        std::vector<BDD>* action_vars, Cudd* manager, int* count, std::vector<BDD>* found) {
  search_policy policy = block_search_policy(search_policy_from_options(), static_cast<int>(pick->size()),
                                             state_vars, manager, count);
  // The block report is wrapped so that each component joins `found` before it is counted and, at
  // verbosity 2 and above, printed.
  policy.bottom_found = [found, report = policy.bottom_found](const BDD& component) {
    found->push_back(component);
    report(component);
  };
  // `dividend` and `index` pass straight to the search, the latter as the number of its first
  // state.
  policy.dividend = dividend;
  policy.first_number = index;
  return search_posting_globals(entry_dynamics(manager, *state_vars, *next_state_vars, moves, *action_vars),
                                {pick, next_pick}, state, policy);
}
