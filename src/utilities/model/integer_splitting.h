#pragma once
// Comparisons of integer terms, and assignments of a term to a bounded integer, built by
// splitting the values of the variables the terms read, one bit at a time from the most
// significant, until bounds of both sides settle the comparison or the values are single. A
// product of two variables, a quotient compared with a quotient or a quotient inside a sum
// thus costs steps along the border of the set it describes, not one step per value, and the
// bit functions of a product are never built. Values are exact rationals (exact_values.h).
#include <optional>
#include <vector>

#include "dd/dd.h"

class expression;
class rangedint;

// Where "left op right" holds over the current-state bits (op a comparison code). None for
// terms other than integer constants, variables and arithmetic, and for numbers beyond 127
// bits. Every box is charged to `budget` beside the nodes it creates, so that a set needing
// more boxes than the budget allows ends the run as the budget's handler does, as soon as the
// work foreseen for the values left cannot fit.
std::optional<BDD> split_comparison(Cudd* manager, unsigned char op, expression* left, expression* right,
                                    const std::vector<BDD>& vars, NodeBudget& budget);

// Where the target's value over the next-state bits equals the value of the term over the
// current-state bits (any code of that value: the caller restricts to valid codes). None, or
// the end of the run, as for comparisons.
std::optional<BDD> split_assignment(Cudd* manager, const rangedint* target, const std::vector<BDD>& next_vars,
                                    expression* value, const std::vector<BDD>& vars, NodeBudget& budget);

// Whether comparing the two terms (an assignment: the target variable and its value) bit by bit
// would multiply two terms that both read variables: a product of two such terms, a quotient
// below the top of a term or on both sides, or a quotient whose denominator reads variables
// compared with a term that reads variables.
bool multiplies_variables(expression* left, expression* right);
