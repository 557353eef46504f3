#pragma once
// A Boolean network's asynchronous transition relation built directly from its truth tables,
// in the default variable layout (the current and next value of node k are variables 2k and
// 2k + 1), with helpers to move between explicit states and BDDs. Like the encoder, it gives
// the relation's lines (one per node) beside it, so images through `moves()` go line by line.
#include <cstdint>
#include <vector>

#include "dd/dd.h"
#include "support/random_network.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/encoding/union_relation.h"

namespace test_networks {

struct encoded_network {
  Cudd manager;  // declared first, so every handle below goes before it
  std::vector<BDD> v, pv, a;
  // As the run lays it out: entry 0 the empty environment (true), entry 1 the network.
  std::vector<BDD> relation;
  std::shared_ptr<const union_form> lines;  // the relation as one line per node
  int n;

  transitions moves() { return transitions(relation, lines); }

  explicit encoded_network(const boolean_network& net);
  ~encoded_network();

  BDD state(uint32_t s) const;           // the cube of one state
  BDD states(const state_set& s) const;  // the set of the listed states
  BDD all_states() const { return manager.bddOne(); }
  state_set decode(const BDD& set) const;  // the states of a set, ascending
};

// The relation a union form stands for, rebuilt from its lines.
BDD expanded_union_form(Cudd& manager, const union_form& form);

// Attractor sets decoded and sorted, to compare with exhaustive_attractors.
std::vector<state_set> decode_all(const encoded_network& enc, const std::vector<BDD>& sets);

}  // namespace test_networks
