#pragma once
// A library operation: no command line reaches it.
// Counter-based sequential instantaneous control. The model describes its own perturbations:
// the network agent carries a bounded-integer perturbation counter, raised by one by each
// perturbation move of its relation and kept by its ordinary moves, and a RedStates condition,
// the target. The search finds the fewest perturbation moves that carry a source into the
// target, the network moving freely between them inside strong basins, and prints the
// reprogramming paths of that length.
#include <map>
#include <utility>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/model/node_set.h"

struct bdd_parameters;
class variable;

// Per level L from 1: the states at counter L - 1 where the perturbation move is taken (from)
// and the states at counter L it reaches (to).
using level_step_map = std::map<int, std::pair<BDD, BDD>>;

// The search from the source states (counter bits included), trying at most `most` perturbations
// and reporting in `mode` (0, 1 or 2), its traces at the record's verbosity. Ends the process with
// status 0 when every source state already satisfies the target, and with a message and status 1
// when the model has no network agent, no bounded-integer counter in it, or no RedStates
// condition.
void counter_sequences(const BDD& source, Cudd* manager, const transitions& transition_parts,
                       bdd_parameters* params, int most, int mode);

// The set with the current and next bits of every agent's variable of the counter's name
// quantified out.
BDD extract_target_no_counter(BDD set, variable* counter, bdd_parameters* params);

// Cuts from entry 1 of the relation every move from S out of S.
void remove_direct_successors(BDD S, std::vector<BDD>* relation, bdd_parameters* params);
// Cuts from entry 1 of the relation the moves out of S and then, layer by layer, the moves of
// the states first reached outside S into states not reached before; at verbosity 1 and above
// (of the record) prints "number of states: " with the size of every later layer.
void remove_successors(BDD S, std::vector<BDD>* relation, bdd_parameters* params);

// From the start set at level L up to the last level of `level_basins`: per level, the states
// reached by ordinary moves at counter L - 1 that enter `level_entries`[L - 1], and their
// perturbation successors in `level_basins`[L], from which the next level goes on. An existing
// key of the map keeps its pair.
void compute_paths(BDD start, int level, level_step_map* out, const std::vector<BDD>& level_basins,
                   const std::vector<BDD>& level_entries, const transitions& transition_parts,
                   bdd_parameters* params, const std::vector<BDD>& counter_holds);
// The same with one state picked at each end: appends one move (from-state AND to-state over the
// next-state variables) per level.
void compute_path_limited(BDD start, int level, std::vector<BDD>* out, const std::vector<BDD>& level_basins,
                          const std::vector<BDD>& level_entries, const transitions& transition_parts,
                          bdd_parameters* params, const std::vector<BDD>& counter_holds);
// The same, joining the moves into one set.
void compute_path_limited(BDD start, int level, BDD* out, const std::vector<BDD>& level_basins,
                          const std::vector<BDD>& level_entries, const transitions& transition_parts,
                          bdd_parameters* params, const std::vector<BDD>& counter_holds);

// Prints every distinct move with the counter removed, numbered from 1: "\tpath n", its from-
// and to-states, and the network nodes it changes (a node named "pc" left out of the line),
// after their "Save node" lines (drivers_towards) at the record's verbosity 1 and above, and
// appends each move's changed nodes to `out`.
void compute_driver_nodes_restricted(Cudd* manager, std::vector<BDD>* v, std::vector<BDD>* pv,
                                     std::vector<BDD> moves, std::vector<node_set>* out, variable* counter,
                                     bdd_parameters* params);
