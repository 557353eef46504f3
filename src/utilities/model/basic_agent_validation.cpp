// Checks of an agent's names, validity of states and actions, and the projections of sets and
#include "utilities/model/basic_agent.h"

// relations onto what one agent sees.
#include <iostream>

#include "utilities/common/bdd_parameters.h"
#include "utilities/model/globals.h"
#include "utilities/model/conditions.h"

namespace {
void add_enumeration_values(const std::map<std::string, basictype*>* table, std::set<std::string>& values) {
  if (table == nullptr) return;
  // Values shared by several enumerations merge into one entry of the set.
  for (const auto& entry : *table)
    if (entry.second->get_type() == DOMAIN_ENUM) {
      const auto* names = static_cast<enumerate*>(entry.second)->get_enumvalue();
      values.insert(names->begin(), names->end());
    }
}

// The cube of the variables of `v` at positions [first, last].
BDD positions_cube(Cudd* manager, const std::vector<BDD>& v, int first, int last) {
  // When first > last the cube stays the constant true, and abstracting over it removes nothing.
  // This covers empty ranges such as var_index_begin - 1 when an agent starts at bit 0.
  BDD cube = manager->bddOne();
  for (int k = first; k <= last; ++k) cube &= v[k];
  return cube;
}

// Agent 0 of the global agent list is taken as the environment, so the list must already be
// filled.
basic_agent* environment() { return (*agents)[0]; }
}  // namespace

std::set<std::string>* basic_agent::get_obs_enum_values() const {
  // Collects only the observable enumerations. The set is empty, not null, when obsvars has no
  // enumeration.
  if (obsvars == nullptr) return nullptr;
  auto* values = new std::set<std::string>;
  add_enumeration_values(obsvars, *values);
  return values;
}

bool basic_agent::check_var_against_enum_values(std::set<std::string>* extra) const {
  std::set<std::string> values;
  // Only this agent's private enumerations are included here; values of observable enumerations
  // count only when the caller passes them in `extra`.
  add_enumeration_values(vars, values);
  if (extra != nullptr) values.insert(extra->begin(), extra->end());
  bool clean = true;
  for (auto* table : {obsvars, vars}) {
    if (table == nullptr) continue;
    for (const auto& entry : *table)
      if (values.count(entry.first) != 0) {
        std::cout << "variable " << entry.first << " has been used as a enumerate value." << std::endl;
        clean = false;
      }
  }
  return clean;
}

bool basic_agent::check_lobsvars(std::map<std::string, basictype*>* env_vars) {
  if (lobsvars == nullptr) return true;
  // Each local observable variable is bound to the environment domain of the same name. The walk
  // stops at the first unknown name, and bindings made before it stay in place.
  for (auto& entry : *lobsvars) {
    basictype* domain = nullptr;
    if (env_vars != nullptr && env_vars->count(entry.first) != 0) domain = env_vars->at(entry.first);
    if (domain == nullptr) {
      std::cout << "local observable variable " << entry.first << " is not defined in the environment."
                << std::endl;
      return false;
    }
    entry.second->set_var_type(domain);
  }
  return true;
}

basictype* basic_agent::get_var_def(const std::string& var_name) const {
  return get_basictype_by_name(var_name);
}

bool basic_agent::is_valid_state(BDD state, std::vector<BDD> v) const {
  for (basictype* domain : variables_in_name_order())
    if (!domain->is_valid_state(state, v)) return false;
  return true;
}

bool basic_agent::is_valid_action(BDD state, std::vector<BDD> a) const {
  if (action_indices->empty()) return true;
  return action_with_code(decode_action_bits(state, a)) != nullptr;
}

// Keeps the environment's observable bits, the environment private variables named in lobsvars,
// and this agent's own range; every other state bit is abstracted. Example without lobsvars:
// environment observable bits 0..1, environment private bits 2..4, this agent at 5..7 and 10 state
// bits. The cube then covers 2..4 and 8..9.
BDD basic_agent::project_local_state(BDD* states, Cudd* manager, std::vector<BDD>* v) const {
  BDD cube = manager->bddOne();
  if (lobsvars != nullptr) {
    // The environment's private variables this agent does not observe.
    if (const auto* env_private = environment()->get_vars())
      for (const auto& entry : *env_private)
        if (lobsvars->count(entry.first) == 0)
          cube &= positions_cube(manager, *v, entry.second->get_index_begin(), entry.second->get_index_end());
    cube &= positions_cube(manager, *v, envars_bdd_length, var_index_begin - 1);
  } else {
    cube &= positions_cube(manager, *v, obsvars_bdd_length, var_index_begin - 1);
  }
  cube &= positions_cube(manager, *v, var_index_end + 1, static_cast<int>(v->size()) - 1);
  return states->ExistAbstract(cube);
}

BDD basic_agent::project_local_trans(BDD* trans, Cudd* manager, std::vector<BDD>* v,
                                     std::vector<BDD>* pv) const {
  const int last = static_cast<int>(v->size()) - 1;
  // Unlike project_local_state, the environment's bits are abstracted as well. Only this agent's
  // own range survives, in both the current and the next-state vectors.
  BDD cube = positions_cube(manager, *v, 0, var_index_begin - 1) &
             positions_cube(manager, *pv, 0, var_index_begin - 1) &
             positions_cube(manager, *v, var_index_end + 1, last) &
             positions_cube(manager, *pv, var_index_end + 1, last);
  return trans->ExistAbstract(cube);
}

BDD basic_agent::project_local_actions(BDD* actions_set, Cudd* manager, std::vector<BDD>* a) const {
  // Keeps only this agent's action bits and abstracts every other agent's.
  BDD cube = positions_cube(manager, *a, 0, action_index_begin - 1) &
             positions_cube(manager, *a, action_index_end + 1, static_cast<int>(a->size()) - 1);
  return actions_set->ExistAbstract(cube);
}

std::vector<BDD> basic_agent::get_BDDvector(Cudd*, std::vector<BDD>* v, std::vector<BDD>* pv) const {
  std::vector<BDD> result;
  // This agent's current-state bits come first, followed by the same positions in the next-state
  // vector.
  for (auto* source : {v, pv})
    for (int k = var_index_begin; k <= var_index_end; ++k) result.push_back((*source)[k]);
  return result;
}

std::vector<BDD> basic_agent::get_localstate_BDD_vector(bdd_parameters* params) const {
  const std::vector<BDD>& v = *params->state_vars;
  std::vector<BDD> result;
  auto append = [&](int first, int last) {
    for (int k = first; k <= last; ++k) result.push_back(v[k]);
  };
  basic_agent* env = environment();
  // The order is: environment observable variables, then observed environment private ones, each
  // in name order rather than bit order, then this agent's range.
  if (const auto* env_obs = env->get_obsvars())
    for (const auto& entry : *env_obs) append(entry.second->get_index_begin(), entry.second->get_index_end());
  if (lobsvars != nullptr)
    if (const auto* env_private = env->get_vars())
      for (const auto& entry : *env_private)
        if (lobsvars->count(entry.first) != 0)
          append(entry.second->get_index_begin(), entry.second->get_index_end());
  append(var_index_begin, var_index_end);
  return result;
}

BDD basic_agent::encode_greenstates(bdd_parameters* params) const {
  // Without red states every state counts as green.
  if (redstates == nullptr) return params->manager->bddOne();
  // The red-state condition is encoded over current-state bits and negated. The swap then moves it
  // onto the next-state variables, so the result constrains the target state of a transition.
  BDD green = !redstates->encode_bdd_flat(params, params->manager->bddOne());
  return green.SwapVariables(*params->state_vars, *params->next_state_vars);
}
