#pragma once
// Driver nodes: the network nodes whose values must be perturbed to move a source set into a
// region (a strong basin, or the states that reach a target), at the least distance. The
// distance between two states is the number of variables in which they differ, whatever the
// width of each: a variable changed is one driver. When every variable has one bit it is the
// Hamming distance. Only the network's variables are ever changed: a region state that differs
// from every source state in a variable of the Environment (or of another agent) is out of
// reach, and a source with no region state in reach has no control. The projection of sets onto
// a node set is construct_v_pv of the block variables.
#include <utility>
#include <vector>

#include "dd/dd.h"
#include "utilities/model/node_set.h"

// A cube of the region, every state of it at the least distance from the source, with the
// driver nodes that move the source into it.
using control_alternative = std::pair<BDD, node_set>;

// The network's nodes (the variables of agent 1), ordered by their first state bit; empty
// when the model has no network agent.
node_set network_nodes();

// The nodes of `candidates` with a bit on which `source` takes a value that `target` never
// has (on that bit the two projections differ and the source's is not inside the target's),
// each such node with a "Save node <name> as a driver_node. " line when the trace level
// `trace` is 1 or more. v holds one current-state variable per state bit, in bit order.
node_set drivers_towards(const BDD& source, const BDD& target, const std::vector<BDD>& v, int trace,
                         const node_set& candidates);

// The state a control that starts from one state of a source attractor starts from: the
// attractor's first state in the declared order, whatever order the variables are in.
BDD source_state(const BDD& attractor, const std::vector<BDD>& v);

// The nodes that move `source` into a cube of `region` closest to it: a node counts when, on
// one of its bits, the cube fixes a value that some source state lacks. The cube is chosen by
// the declared order alone: among the closest states the one that keeps the values of the
// source's first state on the earliest variables, grown to the largest cube of closest states
// that holds it, a variable at a time in the declared order. At trace level 1 and above
// prints "Save node <name> as a driver_node. " for each such node. Empty when either set is
// empty or no region state is in reach. v holds one current-state variable per state bit, in
// bit order.
node_set compute_driver_nodes(Cudd* manager, BDD region, BDD source, const std::vector<BDD>* v, int trace);
// The same, also conjoining the closest cube into *cube, which becomes false when there is none.
node_set compute_driver_nodes(Cudd* manager, BDD region, BDD source, BDD* cube, const std::vector<BDD>* v,
                              int trace);

// Every control that moves a state of `source` into a state of `region` at the least distance
// from the source (that distance to *distance), each with the part of those region states it
// reaches: its drivers are the nodes on which a source state and a region state at that distance
// differ. Every such pair counts, so a region state that several source states reach at that
// distance through other nodes belongs to one control per set of nodes. A control of a node
// wider than one bit comes once per value of it. The controls' parts hold every region state at
// that distance; they come ordered by their first states in the declared order, then by their
// drivers. Empty, with distance -1, when either set is empty or no region state is in reach.
std::vector<control_alternative> compute_driver_nodes_all(Cudd* manager, BDD region, BDD source,
                                                          const std::vector<BDD>* v, int* distance);
// The states of the region in reach of the source: those that keep the values some source state
// gives the variables no control changes (the whole region for a Boolean network).
BDD within_reach(const BDD& region, const BDD& source, const std::vector<BDD>& v);

// The part of the source from which the alternative (a control found by
// compute_driver_nodes_all) is reached at the least distance: the source states that reach a
// state of its part by changing its drivers alone.
BDD closest_source_part(const BDD& source, const control_alternative& alternative, const std::vector<BDD>& v);
// One entry per region state at the minimal distance (that distance to *distance): the state
// goes to `states` and its driver nodes, found as compute_driver_nodes finds them (with the
// same trace lines at trace level `trace`), to `drivers`.
void compute_driver_nodes_all(Cudd* manager, BDD region, BDD source, const std::vector<BDD>* v, int* distance,
                              std::vector<BDD>* states, std::vector<node_set>* drivers, int trace);
// The same with the states picked over `minterm_vars` (the bits of a block; the others stay
// free) and the drivers sought among `nodes` only. A node none of whose bits `minterm_vars`
// holds is never a driver, since the picked states leave its bits free.
void compute_driver_nodes_all_block(Cudd* manager, BDD region, BDD source, const std::vector<BDD>* v,
                                    const std::vector<BDD>* minterm_vars, node_set nodes, int* distance,
                                    std::vector<BDD>* states, std::vector<node_set>* drivers, int trace);
