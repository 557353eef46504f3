#pragma once
// The bits of a forward-closed set that settle to functions of bits that never move, found on
// the moves' small firing functions, the set itself left untouched until the end.
//
// A bit whose only move fires within a set U exactly where the bit differs from G, a function of
// bits that no move changes within U (or of none: a constant), goes to G's value and stays there:
// the states of U where the move does not fire form a trap set, reached in one move from every
// other state of U, so no attractor state leaves with the others. The bits G reads never move,
// so the bit then stands for G within the narrowed set, and every other move's firing states
// within it lie within its firing function with the bit replaced by G: a function of the bits
// that have not settled. Each bit that settles so can make another settle (a chain of copies
// settles bit by bit) or a bit stop moving; where the bits settle to values of other bits (the
// copies of a free head), no function involved grows beyond the functions themselves. The set is
// built once, at the end, as U with each settled bit equal to its G.
//
// The functions are read over the whole space, the bits a subspace fixes at their values: in a
// subspace, every bit that so settles is found; in another set, those found settle, and a bit
// whose moves fire only outside the set may be taken for moving.
#include <optional>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/network_functions.h"

struct settled_bits {
  BDD states;                     // the set with every settled bit equal to its function
  std::vector<unsigned> bits;     // the bits that settled, in the order they did
  std::vector<char> still_moves;  // per move: it no longer fires in `states`
};

// Settles the bits of `closed` (forward closed under the moves of `functions`) whose only move is
// one of `candidates`; `firing` holds per move the states of the whole space in which it changes
// the state. None when no bit settles.
std::optional<settled_bits> settle_bits(Cudd* manager, const network_functions& functions,
                                        const std::vector<BDD>& firing, const std::vector<size_t>& candidates,
                                        const BDD& closed);
