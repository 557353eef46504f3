#pragma once
// The reduction of a forward-closed set of states to a smaller forward-closed set that still
// holds every attractor state of it, taken before the detection loop: the loop run on the
// reduced set finds exactly the same attractors, with fewer states to settle and fewer moves.
//
// With U the current set (forward closed) and, for one move m, C = the states of U in which m
// changes the state:
// - F = the states of U reached from C, forward closed;
// - E = the states of F that reach C; the rest of F, when not empty, is forward closed too (m
//   never fires from it: a bottom);
// - the states of U outside F that reach F, and those outside the bottom that reach it, leave
//   U. No attractor state is among them: an attractor state that reaches a forward-closed set
//   lies in it. What is left is forward closed: a predecessor of a state left reaches it, and
//   so is left too, or lies in the forward-closed set itself.
// A backward search from a set X inside a forward-closed U never leaves U, so every search of
// the loop within the reduced set gives the set it gives within the old one, intersected.
//
// First every bit that settles is fixed: one whose only move fires in exactly the states of U
// where the bit has one value leaves that value for good, so those states leave U. Then the
// four searches of every move run interleaved, one saturation step at a time, the one
// with the smallest diagram first (a backward search that will discard runs to its end); a
// search and a move's guard are brought within U only before their next use. Every set U
// passes through is valid, so the reduction may stop at any time (`reduction_budget`).
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/encoding/network_functions.h"

// When the reduction stops paying. Its work is counted as the nodes the engine makes, the node
// tuples the step tests visit, and the nodes of every set a saturation step starts from (each
// step reads its set at least once), so it grows with the cost of every step, however large
// or small. A basin search ends in a discard, so its work is paid for; the work of the other
// searches since the last discard may reach `since_discard` times the work up to it, or
// `least_work`, whichever is larger. A search that discards much may follow searches that
// found nothing and cost several times the work before them, so the multiple is generous;
// but the floor is small: on a set that no search shrinks, every search ends in nothing, and
// the reduction would otherwise cost far more than the detection over the whole set. Counted
// in work, not seconds, so that the reduced set, and every search after it, is the same in
// every run.
struct reduction_budget {
  long least_work = 1L << 22;
  long since_discard = 8;
};

struct trap_set {
  BDD states;                              // forward closed, holding every attractor state of the start set
  network_functions moves;                 // the moves that change some state of `states`
  bool stopped = false;                    // the budget ended the reduction before every search was done
  long steps = 0, discards = 0, work = 0;  // work as the budget counts it
};

// Reduces `closed`, a set forward closed under `moves` (which must hold the network's
// functions), over the functions' own state vectors. Automatic reordering is held off.
trap_set reduce_to_trap_set(const BDD& closed, const dynamics& moves,
                            const reduction_budget& budget = reduction_budget());
