#pragma once
// A decision-diagram manager with a filled parameter record, for unit tests of the encoders.
// State bit k is the current-state variable 2k and the next-state variable 2k + 1; the action
// bits follow all state bits, and the hold variables, when asked for, the action bits (one per
// state bit, left out of printed sets, as a run that holds nodes makes them).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/common/bdd_parameters.h"

class encoding_fixture {
 public:
  encoding_fixture(int state_bits, int action_bits = 0, bool hold = false);
  // Releases the search sets and decomposition tables before the manager goes.
  ~encoding_fixture();
  encoding_fixture(const encoding_fixture&) = delete;
  encoding_fixture& operator=(const encoding_fixture&) = delete;

  bdd_parameters* params() { return &record; }
  Cudd& manager() { return *cudd; }
  std::vector<BDD>& v() { return state_vars; }
  std::vector<BDD>& pv() { return next_state_vars; }
  std::vector<BDD>& a() { return action_vars; }
  std::vector<BDD>& hold() { return hold_vars; }

  // The cube that gives the listed variables the listed values (bit k of `bits` for vars[k]).
  BDD cube(const std::vector<BDD>& vars, const std::vector<bool>& bits);
  // The single state (all state bits fixed) whose bits are `bits`, over the current-state
  // variables.
  BDD state(const std::vector<bool>& bits) { return cube(state_vars, bits); }

 private:
  std::unique_ptr<Cudd> cudd;
  std::vector<BDD> state_vars, next_state_vars, action_vars, hold_vars;
  std::vector<ADD> state_add_vars, next_state_add_vars;
  std::map<std::string, ADD> add_cache;
  bdd_parameters record;
};
