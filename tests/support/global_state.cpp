#include "support/global_state.h"

#include <csignal>
#include <new>
#include <optional>

#include "dd/dd.h"
#include "utilities/model/basic_agent.h"
#include "utilities/detection/bottom_component_search.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/globals.h"
#include "utilities/model/model_release.h"
#include "utilities/common/options.h"
#include "utilities/run/signal_handler.h"

namespace test_globals {

void restore_options() {
  options.clear();
  merge_file.clear();
  undesiredAttractorID_file.clear();
  undesiredPerturbations_file.clear();
  key_variable[0].clear();
  key_variable[1].clear();
  key_variables = nullptr;
  manualOrder = nullptr;
  newTopOrder = nullptr;
  num_of_iteration = 0;
  time_of_iteration = 5;
  num_of_threads = num_of_threads1 = num_of_blocks = 2;
  cex_prefix.clear();
  ufgroup_name.clear();
  ufagent_name.clear();
  force_atlk = false;
}

namespace {

void forget_model_tables() {
  is_agents = nullptr;
  is_agents_index = nullptr;
  agents = nullptr;
  string_table = nullptr;
  logic_expression_table = nullptr;
  logic_expression_table1 = nullptr;
  variable_table = nullptr;
  is_istates = is_sstates = is_tstates = nullptr;
  key_var = nullptr;
  key_vars = nullptr;
}

}  // namespace

void restore() {
  restore_options();
  forget_model_tables();
  parameters = nullptr;
  REORDERING = 14;
  states_count = actions_count = 0;
  obsvars_bdd_length = envars_bdd_length = 0;
  delete merge_groups;
  merge_groups = nullptr;
  set_signal_statistics(false);
  for (int signal : {SIGINT, SIGPIPE, SIGABRT, SIGTERM}) std::signal(signal, SIG_DFL);
}

void release_manager_state() {
  clear_search_globals();
  clear_node_sccs();
}

std::string manager_state_left() {
  std::string left;
  auto note = [&left](bool held, const char* what) {
    if (held) left += (left.empty() ? "" : ", ") + std::string(what);
  };
  note(allsccs.getNode() != nullptr || newsccs.getNode() != nullptr || allvisited || lastactive,
       "the search sets (allsccs, newsccs, allvisited, lastactive)");
  note(top_order || scc_indices || vsccs || scc_bdd || vRTsccs, "the decomposition tables");
  return left;
}

void abandon_manager_state() {
  // Reusing the storage ends the old handles without their destructors, which would
  // release nodes in whatever manager runs now.
  new (&allsccs) BDD();
  new (&newsccs) BDD();
  new (&allvisited) std::optional<BDD>();
  new (&lastactive) std::optional<BDD>();
  for (auto** table : {&vsccs, &pvsccs, &vblocks, &pvblocks, &vall_blocks, &pvall_blocks, &mvblocks,
                       &mpvblocks, &mvall_blocks, &mpvall_blocks})
    *table = nullptr;
  for (auto** table : {&scc_bdd, &scc_xeqy_bdd, &vRTsccs}) *table = nullptr;
  for (auto** table : {&partial_scc_evol, &block_evol, &all_block_evol, &mblock_evol, &mall_block_evol})
    *table = nullptr;
  // The tables without diagrams can go as usual.
  clear_node_sccs();
}

void release_model() {
  free_qorin_memory(nullptr);
  forget_model_tables();
  key_variables = nullptr;
}

}  // namespace test_globals
