#pragma once
// The one record that carries the decision-diagram manager, the variable vectors,
// the per-agent parts of the transition relation, the initial states and the ADD
// cache of the variables to every encoder and analysis. The run driver creates
// exactly one per run (also reachable through the global `parameters`); the
// record owns what it points to and lives until the process exits.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/common/search_settings.h"

class bool_expression;
class network_blocks;
struct network_functions;
struct union_form;
struct variable_space;

struct bdd_parameters {
  Cudd* manager = nullptr;
  unsigned long agent_count = 0;
  bool_expression* initial_condition = nullptr;  // the InitStates condition
  std::vector<BDD>* transition_parts = nullptr;  // per agent: protocol AND evolution
  // Parallel to transition_parts: each part as a union of line relations
  // (utilities/encoding/union_relation.h), or null when not known.
  std::vector<std::shared_ptr<const union_form>> part_lines;
  // When set, the network's moves as functions (utilities/encoding/network_functions.h); the
  // parts above may then still be empty: read them through relation_parts().
  std::shared_ptr<const network_functions> functions;
  std::vector<BDD>* evolutions = nullptr;  // per agent, when kept
  std::vector<BDD>* protocols = nullptr;   // per agent, with the relation parts
  BDD* initial_states = nullptr;
  BDD* reachable_states = nullptr;
  // Containers that exist only under -nomerge; nothing fills them.
  std::vector<BDD*>* nomerge_bdds_1 = nullptr;
  std::vector<BDD*>* nomerge_bdds_2 = nullptr;
  std::vector<BDD*>* nomerge_bdds_3 = nullptr;
  std::vector<bool_expression*>* nomerge_formulas = nullptr;
  std::vector<BDD*>* nomerge_bdds_4 = nullptr;
  bool merge_enabled = true;  // false under -nomerge
  int extra_int = 0;
  std::vector<BDD>* state_vars = nullptr;       // one per state bit, current value
  std::vector<BDD>* next_state_vars = nullptr;  // one per state bit, next value
  std::vector<ADD>* state_add_vars = nullptr;   // ADD twins of state_vars
  std::vector<ADD>* next_state_add_vars = nullptr;
  std::vector<BDD>* action_vars = nullptr;  // one per action bit
  BDD* extra_bdd = nullptr;
  bool extra_flag = true;
  std::map<std::string, BDD>* bdd_cache = nullptr;
  // Each variable's value ADD over the current-state bits, keyed
  // "_" + name + "_" + first bit.
  std::map<std::string, ADD>* add_cache = nullptr;
  std::uintptr_t extra_word_1 = 0;
  std::uintptr_t extra_word_2 = 0;
  std::vector<std::vector<BDD*>*>* extra_bdd_table = nullptr;
  std::vector<BDD*>* extra_bdd_list = nullptr;
  // One per state bit, parallel to state_vars, when the run's control holds nodes through them
  // (utilities/encoding/hold_variables.h); empty otherwise. Made with the other variables,
  // before any diagram.
  std::vector<BDD>* hold_vars = nullptr;
  // The run's variables as one space, hold variables included (utilities/encoding/variable_space.h),
  // and how its searches run, read from the options once: both made with the variables. Every
  // dynamics of the run is a view of this space.
  std::shared_ptr<const variable_space> space;
  search_settings settings;
  // The network's blocks (utilities/decomposition/decomposition.h), made once the decomposition
  // is set up; null when the network is not decomposed.
  std::shared_ptr<const network_blocks> blocks;
};

// Creates the record of a run around `manager`: the six variable vectors, the
// three per-agent vectors and the two caches exist and are empty, ready for the
// variable creation and the encoders; with `nomerge` the five extra containers
// exist too, empty, and merge_enabled is false. The caller owns the record.
bdd_parameters* create_bdd_parameters(Cudd* manager, unsigned long agent_count,
                                      bool_expression* initial_condition, bool nomerge);
