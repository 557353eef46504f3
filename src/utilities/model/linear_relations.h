#pragma once
// Comparisons of sums of bounded integers times constants, built straight from the order of
// their bits, without the bit functions of the sums: a comparison whose diagram is small costs
// little however large the sums' own diagrams would be.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dd/dd.h"

class expression;

// Where "left op right" holds (op a comparison code), each side over its own bits, for sums
// and differences of integer constants and bounded-integer variables times constants. The
// diagram is made from the top level down, one node per distinct function below a level,
// found by the range of thresholds that leave the same function (for an equality, by the
// value left): its work follows its own nodes. One that must hold more than
// comparison_node_limit nodes is refused (refuse_as_too_large with `what`) as soon as that many
// are made. None for other terms, where a variable of the sums has a split code, and where the
// functions visited grow far beyond the nodes made (the caller builds the comparison its own
// way).
std::optional<BDD> linear_relation(Cudd* manager, unsigned char op, expression* left,
                                   const std::vector<BDD>& left_vars, expression* right,
                                   const std::vector<BDD>& right_vars,
                                   const std::function<std::string()>& what);
