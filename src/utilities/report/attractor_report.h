#pragma once
// The attractor report every detector prints: one header line and the cubes per attractor,
// the count, and the time the detection took; a style record holds what differs between
// detectors.
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/common/clock.h"
#include "utilities/report/attractor_order.h"

// How one detector's report looks.
struct report_style {
  char rule = '=';                       // the rule around each header line
  int rule_width = 24;                   // its length on each side
  const char* label = "find attractor";  // the header's text before the number
  bool headers_follow_verbosity = true;  // headers only at verbosity 0 and above, else always
  const char* count_prefix = "";         // written before "number of attractors = "
  bool time_line = true;                 // "time for attractor detection=" after the count
  const char* time_suffix = "";          // written after the seconds of the time line
  int closing_rule = 0;                  // rule characters on a line after a printed expression
};

// "<rule> <label> #<number> : <states> states <rule>" and the line end.
void print_attractor_header(const report_style& style, int number, double states);

// The header, the cubes over `width` variables and, with option `printloops` 1, the states
// as an expression over `state_vars`.
void print_attractor(const report_style& style, int number, const BDD& attractor, int width,
                     const std::vector<BDD>* state_vars, Cudd* manager);

// Orders the attractors (sort_attractors), prints each, their number and, when the style asks
// for it, the seconds since `start`; returns them in that order.
attractor_list report_attractors(const attractor_list& found, const std::vector<BDD>* state_vars,
                                 Cudd* manager, const report_style& style, const clock_reading& start);
