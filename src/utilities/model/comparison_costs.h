#pragma once
// The nodes that a comparison of two integers' bit functions makes in the current order,
// foreseen before it is built, so that one the order makes too large is refused at once.
#include <vector>

#include "dd/dd.h"
#include "utilities/model/term_budget.h"

class expression;

// The nodes that building "x op y" (op a comparison code) as integer_bits.cpp builds it makes
// in the current order, x and y the two values' bits at one width, least significant first,
// the last one the sign. A comparison of wide values whose bits the order keeps apart makes
// exponentially many. They are counted for the bits that are constants or single variables (a
// variable or its negation, read by no other such bit): for an order comparison exactly when
// every bit is one, else for the positions below the first that is not, so never more than
// the build makes but for nodes the manager already holds; for an equality, for its pairs of
// single-variable bits, within two nodes a bit.
double comparison_nodes_foreseen(const Cudd& manager, unsigned char op, const std::vector<BDD>& x,
                                 const std::vector<BDD>& y);

// A number of nodes the diagram of "left op right" holds in the current order, at least (op a
// comparison code), for two sums and differences of bounded-integer variables times constants
// and integer constants, the variables of each side read over its own bits (current or next
// state: an assignment is the equality of its variable's next value and its value). The
// variables above a level leave a function of those below for each value of their part of the
// sum, and the distinct ones that are not constant are nodes of the diagram, reached from at
// least half as many above: so many that a comparison of wide variables the order keeps apart
// cannot be held, whatever builds it. They are counted exactly where every bit of some
// variables lies above every bit of the others and every coefficient is 1 or -1; for any
// coefficients and any order, for the values two runs of bits take, one run above a level and one below it, the other bits 0. 0 for other terms.
// Pairs of runs are counted only where they may leave more than `pairs_from` functions (by
// default, where the diagram may pass the limit with the nodes above them).
double comparison_nodes_at_least(const Cudd& manager, unsigned char op, expression* left,
                                 const std::vector<BDD>& left_vars, expression* right,
                                 const std::vector<BDD>& right_vars,
                                 double pairs_from = comparison_node_limit * 2 / 3);
