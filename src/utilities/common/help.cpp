// The option help.
#include "utilities/common/help.h"

#include <iostream>

std::string command_summary() {
  // A header line and seven options: the option table in options.cpp accepts many more words than
  // are listed here.
  static const char* const lines[] = {
      " Command options:",
      "  -compositional Number \t Choose the way to decompose the network (0: global (default); 2: "
      "decomposition)",
      "  -control String \t Choose the control methods (OI, OT, OP, ASI, AST, ASP)",
      "  -sin Number \t Set the index of the source attractor",
      "  -tin Number \t Set the index of the target attractor",
      "  -allpairs \t Compute results for all pairs of source and target attractors ",
      "  -rmID fileName \t Set indices of undesired attractors for control",
      "  -rmPert fileName \t Set undesired perturbations for control",
  };
  std::string summary;
  // A line end goes before every line but the first, so the summary ends without one and the
  // callers that write it add their own.
  for (const char* line : lines) summary += (summary.empty() ? "" : "\n") + std::string(line);
  return summary;
}

void print_help() { std::cout << command_summary() << std::endl; }
