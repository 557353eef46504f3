// Release of the in-memory model and of the parameter record.
#include "utilities/model/model_release.h"

#include "dd/dd.h"
#include "utilities/model/basic_agent.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/model/conditions.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/model/terms.h"

namespace {

// Each interned leaf, then the comparison it wraps, then the table.
void release_atom_table(std::vector<bool_expression *> *table) {
  // The comparison is read out of the leaf before the leaf is deleted, because the leaf cannot be
  // read afterwards; the two are then deleted one after the other.
  for (bool_expression *leaf : *table) {
    Object *comparison = leaf->get_operand(0);
    delete leaf;
    delete comparison;
  }
  delete table;
}

// Every element is deleted, then the vector itself, so `list` must not be null; null elements are
// harmless because deleting a null pointer does nothing.
template <typename T>
void release_owned(std::vector<T *> *list) {
  for (T *item : *list) delete item;
  delete list;
}

}  // namespace

void free_qorin_memory(bdd_parameters *) {
  release_owned(agents);
  delete is_agents;
  delete is_agents_index;
  release_atom_table(logic_expression_table);
  release_atom_table(logic_expression_table1);
  release_owned(string_table);
  release_owned(variable_table);
  delete key_variables;
  delete key_vars;  // the domains belong to the agents
}

// Every diagram the record holds, the caches included, is dropped before the manager is deleted,
// and the record goes last because each field, the manager included, is reached through it.
void free_cudd_memory(bdd_parameters *record) {
  delete record->state_vars;
  delete record->next_state_vars;
  delete record->action_vars;
  delete record->hold_vars;
  delete record->state_add_vars;
  delete record->next_state_add_vars;
  delete record->evolutions;
  delete record->protocols;
  delete record->transition_parts;
  // These two are members held by value, so they are emptied and reset rather than deleted.
  record->part_lines.clear();
  record->functions.reset();
  delete record->initial_states;
  delete record->reachable_states;
  // The caches may be absent. Each cached diagram is overwritten with a constant before its map is
  // deleted.
  if (record->bdd_cache) {
    for (auto &entry : *record->bdd_cache) entry.second = record->manager->bddZero();
    delete record->bdd_cache;
  }
  if (record->add_cache) {
    for (auto &entry : *record->add_cache) entry.second = record->manager->addZero();
    delete record->add_cache;
  }
  delete record->extra_bdd;
  if (record->extra_bdd_table) {
    // Each inner vector owns its BDD pointers, so each is fully released before the outer vector.
    for (std::vector<BDD *> *inner : *record->extra_bdd_table) release_owned(inner);
    delete record->extra_bdd_table;
  }
  if (record->extra_bdd_list) release_owned(record->extra_bdd_list);
  delete record->manager;
  delete record;
}
