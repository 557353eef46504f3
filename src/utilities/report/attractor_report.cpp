// The attractor report shared by the detectors.
#include "utilities/report/attractor_report.h"

#include <iostream>

#include "utilities/common/options.h"
#include "utilities/report/set_cover.h"
#include "utilities/report/state_text.h"

void print_attractor_header(const report_style& style, int number, double states) {
  const std::string rule(static_cast<size_t>(style.rule_width), style.rule);
  std::cout << rule << ' ' << style.label << " #" << number << " : " << states << " states " << rule
            << std::endl;
}

void print_attractor(const report_style& style, int number, const BDD& attractor, int width,
                     const std::vector<BDD>* state_vars, Cudd* manager) {
  if (!style.headers_follow_verbosity || options["verbosity"] >= 0)
    print_attractor_header(style, number, attractor.CountMinterm(width));
  print_set_summary(attractor, width);
  if (options["printloops"] != 1) return;
  std::cout << states_to_expression(attractor, *state_vars, manager) << std::endl;
  if (style.closing_rule > 0)
    std::cout << std::string(static_cast<size_t>(style.closing_rule), style.rule) << std::endl;
}

attractor_list report_attractors(const attractor_list& found, const std::vector<BDD>* state_vars,
                                 Cudd* manager, const report_style& style, const clock_reading& start) {
  // The sets are sorted and printed in the declared variable order, so the text does not
  // depend on how the order moved during the detection. They are read as they would be in that
  // order without moving the variables (set_cover.h): moving them there and back costs passes
  // over the whole node table, most of the run on networks of a few hundred nodes.
  const reordering_paused paused(manager);
  const attractor_list result = sort_attractors(found, state_vars, manager);
  const int width = static_cast<int>(state_vars->size());
  for (size_t i = 0; i < result.size(); ++i)
    print_attractor(style, static_cast<int>(i) + 1, result[i], width, state_vars, manager);
  std::cout << style.count_prefix << "number of attractors = " << result.size() << std::endl;
  if (style.time_line)
    std::cout << "time for attractor detection=" << seconds_since(start) << style.time_suffix << std::endl;
  return result;
}
