#pragma once
// The states that reach one attractor, widened from a set known to reach it through nested trap
// spaces that hold the attractor: a backward search over a large network from a single state
// builds sets far larger than the set it ends with, while one that first covers a trap space
// around the attractor, then the next larger one, and so on out to the whole space, adds at
// each step the states of one more free bit, which stay close to what was found before.
#include <functional>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/encoding/network_functions.h"

// The value to fix a bit at in a chain of trap spaces, given the space so far, the bit's
// variable and the flip function of its one-bit move: a literal of the bit whose move never
// fires in the space with the bit at that value, or an empty handle to leave the bit free (for
// now: fixing other bits may change the answer).
using trap_literal = std::function<BDD(const BDD& space, const BDD& var, const BDD& flip)>;

// Trap spaces inside `start` (a space no move leaves), largest first, each inside the one before
// and fixing one bit of a one-bit move more, at the value `literal` names; the bits are swept in
// order until no bit joins.
std::vector<BDD> trap_space_chain(const network_functions& functions, const BDD& start,
                                  const trap_literal& literal);

// A small trap space holding `set`: the subcube of the state bits that `set` fixes, each bit freed
// once a move may change it within the space so far, until no move changes a fixed bit (a move of
// several bits frees them all once it may fire). Every run from a state of `set` stays within it;
// the variables other than state bits keep the values `set` gives them.
BDD trap_space_around(const network_functions& functions, const BDD& set);

// The trap spaces of the held moves inside the part of one control (a cube over the state and
// the hold variables), largest first, each inside the one before: each fixes one more free bit
// at the one value that its held move cannot leave once the bits fixed before have their
// values. A bit whose move fires from both values, or from neither, is left free.
std::vector<BDD> held_trap_spaces(const network_functions& held, const BDD& control);

// The held trap spaces of a family of controls (`controls`, parts of the state and hold
// variables that no held move leaves), largest first: level i is, per control, its i-th trap
// space (its smallest past the end of its chain). None when the moves are not the network's
// functions.
std::vector<BDD> held_family_spaces(Cudd* manager, const dynamics& held, const std::vector<BDD>& controls);

// Trap spaces holding `attractor`, largest first, each inside the one before: each fixes one
// bit more than the one before to the value the attractor gives it, chosen so that the bit's
// move never fires once the space's bits have their values (so no move leaves the space). Only
// bits of one-bit moves are fixed; none when the attractor fixes no such bit.
std::vector<BDD> nested_trap_spaces(Cudd* manager, const network_functions& functions, const BDD& attractor);

// The work (nodes made and node tuples tested) a plain search of a reach may take before the
// searches through nested trap spaces take over: about a tenth of a second here, which the reach
// searches of networks of up to a hundred nodes end within, so that they keep the plain search,
// while on larger ones a search from a small set that goes on past it builds sets far larger than
// the reach it ends with.
constexpr long plain_search_work = 1L << 22;

// Where a reach widens once its plain search outgrows its work: nested trap spaces, largest first,
// the set the widening searches within (every state of the plain search's space that reaches the
// aim lies in it, or is left to the caller) and how many spaces each search covers.
struct widening_route {
  std::vector<BDD> spaces;
  BDD allowed;
  size_t stride = 1;
};

// The one policy of every reach: widens `found` (states that reach some aim, holding it) by the
// states of `space` that reach it through the moves of `plain`, with one search over `space`
// within plain_search_work, unless `plain_first` is false; when that search does not end, or was
// skipped, `found` widens instead through the trap spaces of `route()` with the moves of `widening`
// (widened_reach). A search stopped early leaves a set of no shape in particular, which would slow
// the next: it is dropped. Returns whether the plain search ended.
bool search_else_widen(const dynamics& plain, const dynamics& widening, BDD& found, const BDD& space,
                       bool plain_first, const std::function<widening_route()>& route);

// The sets the searches of a widening search within, in order: from the smallest of `spaces`
// (nested trap spaces, largest first) out, `stride` more spaces each, each within `allowed`,
// and last `allowed` itself.
std::vector<BDD> widening_sets(const std::vector<BDD>& spaces, const BDD& allowed, size_t stride);

// `reached`, a set of states that reach the attractor (holding it), widened by every state of
// `allowed` that reaches it through the moves of `d`: every state that reaches it when `allowed`
// holds them all (each state of a run into the attractor reaches it too, so the runs stay
// within `allowed`). `spaces` are the attractor's nested trap spaces; each search covers
// `stride` more of them, from the smallest out to `allowed`.
BDD widened_reach(const dynamics& d, const BDD& reached, const std::vector<BDD>& spaces, const BDD& allowed,
                  size_t stride);

// How many nested spaces each search covers: one at a time when the smallest space leaves more
// than a quarter of the state bits free (each freed bit may multiply what the search builds),
// else sixteen (the searches of single bits cost more than they save).
size_t widening_stride(const std::vector<BDD>& spaces, size_t state_bits);

// The states of the trap spaces of the other attractors that hold no state of attractor `k`
// (none of which reaches it): per other attractor, the largest of its nested trap spaces
// (`spaces`, parallel to `attractors`) that holds none, when it fixes at most a quarter of the
// state bits; smaller ones leave out too few states to pay for the restriction they add to
// every search.
BDD unreaching_spaces(Cudd* manager, const std::vector<std::vector<BDD>>& spaces,
                      const std::vector<BDD>& attractors, size_t k, size_t state_bits);
