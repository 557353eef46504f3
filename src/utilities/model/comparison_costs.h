#pragma once
// The nodes that a comparison of two integers' bit functions makes in the current order,
// foreseen before it is built, so that one the order makes too large is refused at once.
#include <vector>

#include "dd/dd.h"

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
