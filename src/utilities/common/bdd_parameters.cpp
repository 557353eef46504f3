// The parameter record: the manager, the variable vectors and the relation.
#include "utilities/common/bdd_parameters.h"

bdd_parameters* create_bdd_parameters(Cudd* manager, unsigned long agent_count,
                                      bool_expression* initial_condition, bool nomerge) {
  // Every vector and cache is allocated empty on the heap; initial_states and reachable_states
  // stay null until filled elsewhere.
  auto* record = new bdd_parameters();
  record->manager = manager;
  record->agent_count = agent_count;
  record->initial_condition = initial_condition;
  record->transition_parts = new std::vector<BDD>();
  record->evolutions = new std::vector<BDD>();
  record->protocols = new std::vector<BDD>();
  record->state_vars = new std::vector<BDD>();
  record->next_state_vars = new std::vector<BDD>();
  record->state_add_vars = new std::vector<ADD>();
  record->next_state_add_vars = new std::vector<ADD>();
  record->action_vars = new std::vector<BDD>();
  record->hold_vars = new std::vector<BDD>();
  record->bdd_cache = new std::map<std::string, BDD>();
  record->add_cache = new std::map<std::string, ADD>();
  // Without nomerge these five containers stay null and merge_enabled keeps its default of true,
  // so code that reads them must check for null first.
  if (nomerge) {
    record->nomerge_bdds_1 = new std::vector<BDD*>();
    record->nomerge_bdds_2 = new std::vector<BDD*>();
    record->nomerge_bdds_3 = new std::vector<BDD*>();
    record->nomerge_formulas = new std::vector<bool_expression*>();
    record->nomerge_bdds_4 = new std::vector<BDD*>();
    record->merge_enabled = false;
  }
  return record;
}
