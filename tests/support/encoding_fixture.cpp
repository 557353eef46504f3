/*
 * Builds one manager with two variables per state bit, then the action bits, then (when asked) one
 * hold variable per state bit, and points the parameter record at the fixture's own manager,
 * variable vectors and cache. The record holds pointers into the fixture, so it is usable only
 * while the fixture lives. The destructor body clears the manager-bound globals before the
 * members, and with them the manager, are destroyed.
 */
#include "support/encoding_fixture.h"

#include "support/global_state.h"
#include "utilities/encoding/variable_space.h"

encoding_fixture::encoding_fixture(int state_bits, int action_bits, bool hold)
    : cudd(new Cudd(2 * state_bits + action_bits + (hold ? state_bits : 0))) {
  for (int k = 0; k < state_bits; ++k) {
    state_vars.push_back(cudd->bddVar(2 * k));
    next_state_vars.push_back(cudd->bddVar(2 * k + 1));
    state_add_vars.push_back(cudd->addVar(2 * k));
    next_state_add_vars.push_back(cudd->addVar(2 * k + 1));
  }
  for (int k = 0; k < action_bits; ++k) action_vars.push_back(cudd->bddVar(2 * state_bits + k));
  if (hold) {
    cudd->ShowVariablesBelow(2 * state_bits + action_bits);
    for (int k = 0; k < state_bits; ++k) hold_vars.push_back(cudd->bddVar(2 * state_bits + action_bits + k));
  }
  record.manager = cudd.get();
  record.state_vars = &state_vars;
  record.next_state_vars = &next_state_vars;
  record.state_add_vars = &state_add_vars;
  record.next_state_add_vars = &next_state_add_vars;
  record.action_vars = &action_vars;
  record.hold_vars = &hold_vars;
  record.add_cache = &add_cache;
  record.space = shared_space({cudd.get(), state_vars, next_state_vars, action_vars, hold_vars, true});
  record.settings = search_settings_from_options();
}

encoding_fixture::~encoding_fixture() { test_globals::release_manager_state(); }

BDD encoding_fixture::cube(const std::vector<BDD>& vars, const std::vector<bool>& bits) {
  BDD result = cudd->bddOne();
  // Stops at the shorter list: three vars with bits {1, 0} give v0 & !v1 and leave v2 free.
  for (size_t k = 0; k < vars.size() && k < bits.size(); ++k) result &= bits[k] ? vars[k] : !vars[k];
  return result;
}
