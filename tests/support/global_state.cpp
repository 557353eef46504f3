#include "support/global_state.h"

#include <csignal>
#include <new>
#include <optional>

#include "dd/dd.h"
#include "utilities/model/basic_agent.h"
#include "utilities/detection/bottom_components/bottom_component_search.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/globals.h"
#include "utilities/model/model_release.h"
#include "utilities/common/options.h"
#include "utilities/common/worker_processes.h"
#include "utilities/run/run_phases.h"

namespace test_globals {

void restore_options() { reset_options(); }

void restore() {
  reset_globals();
  // Every work that splits goes to worker processes, however short its parts, so that every
  // check of detection, basins and control also checks the runs with workers.
  set_worker_limit(4, true);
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
