#pragma once
// The reduction of a forward-closed set of states through the network's trap spaces: the
// subspaces (some nodes fixed, the others free) that no move leaves. It keeps every attractor
// state and drops the states that certainly lead into a smaller trap space, which on large
// networks whose attractors lie in small trap spaces leaves a tiny fraction of the states.
//
// The search walks the trap spaces from the whole space down. In a trap space T it finds trap
// spaces strictly inside T (its children), each narrowed by percolation: a free node whose
// function is constant on the space goes to that value and stays there, so every state of the
// space reaches the narrowed one. An attractor in T either reaches a child, and then lies in
// it (a trap space holds everything its states reach), or lies among the states of T that
// reach no child. So T keeps only those states, and the children are searched in turn; a
// trap space without children is kept whole. The union of what is kept is forward closed
// (each part is: a state that reaches no child only reaches states that reach none) and holds
// every attractor state. Any children serve for that, so the search may stop at any trap
// space, keeping it whole, when its budget ends.
//
// The children are first those that fixing one free node leads to: fixed and percolated, the
// node's function keeps its value. Every state with that node fixed reaches the child (the
// percolated nodes move one by one while the fixed one waits), so the backward search that
// finds the states reaching a child starts from those half spaces, far larger than the
// children and far cheaper to search back from. When there are none, the children are those
// that fixing two nodes leads to in the same way (on large networks, two feedback loops that
// hold each other often make the first trap space below the whole space), and only when
// there are none of those either, the largest trap spaces fixing a few nodes are found per
// regulation component as sets over two variables per node: its current-state variable holds
// the node's value and its next-state twin whether the node is free; a node is fixed to v in a
// trap space when its function is v on every state of the space.
#include <optional>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// Where the search stops, keeping a trap space whole: small trap spaces, which the exact
// search covers fast, and work beyond its bounds. Work is counted in trap spaces, sets, the
// nodes the engine makes, the node tuples the tests visit and the bits the percolations test,
// not in seconds, so that the result is the same in every run.
struct trap_space_budget {
  double states = 1 << 20;           // a trap space with at most these states of the set is kept whole
  size_t spaces = 256;               // the trap spaces visited
  size_t children = 32;              // the children taken per trap space
  size_t fixed = 4;                  // the free bits a child found through the components may fix
  int nodes = 1 << 18;               // the nodes of a set of trap spaces searched for children
  long search_work = 1L << 28;       // the work of each backward search
  long percolation_work = 1L << 22;  // the work of the percolations that look for children
  // The trap spaces below those right inside the whole space are searched only when these
  // narrow the set: a cheap test of whether the whole search pays.
  bool probe_first = true;
  // A trap space whose children hold together (overlapping ones once) more than this share of
  // the whole space is kept whole, without the backward search: for callers that need the set
  // narrowed at least that much.
  double children_share = 1;
};

// The states of `closed`, a set forward closed under the network's functions in `network`,
// that the trap spaces leave to search; none when the functions are not one Boolean bit per
// move reading only state bits (the method needs each node's function).
std::optional<BDD> reduce_by_trap_spaces(const BDD& closed, const dynamics& network,
                                         const trap_space_budget& budget = trap_space_budget());

// The same reduction stopped after the trap spaces right inside the whole space, which are kept
// whole: a cheap test of whether the whole search pays.
std::optional<BDD> reduce_by_first_trap_spaces(const BDD& closed, const dynamics& network,
                                               trap_space_budget budget = trap_space_budget());
