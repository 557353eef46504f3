/*
 * A fixture that loads a bnet model in process onto one static set of encoding variables, as a run
 * does. load applies the options, parses the model and allocates the state bits. When the options
 * ask for a decomposed analysis, it also sets up the blocks before encoding each agent. unload
 * clears the model-dependent state again, and for_each_grouping pairs the two to repeat a test
 * under every merge grouping of the block order. detect runs the merged or the block-wise
 * detector, while decode and encode translate between BDDs and state numbers.
 */
#include "support/decomposition_fixture.h"

#include "parser/consistency_check.h"
#include "parser/qorin_driver.h"
#include "support/global_state.h"
#include "support/merge_groupings.h"
#include "support/run_options.h"
#include "utilities/bnet/bnet_translation.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/detection/bottom_components/bottom_component_search.h"
#include "utilities/detection/blocks/decomposition_attractor_detection.h"
#include "utilities/detection/blocks/merged_block_attractor_detection.h"
#include "utilities/detection/reduction/initial_reach.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/conditions.h"
#include "utilities/model/globals.h"
#include "utilities/run/analysis_mode.h"
#include "utilities/encoding/variable_space.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/common/clock.h"
#include "utilities/common/options.h"
#include "utilities/detection/bottom_components/search_options.h"

// One variable set shared by every instance of the fixture.
std::unique_ptr<encoding_fixture> decomposition_fixture::variables;

void decomposition_fixture::load(const std::string& bnet, std::vector<std::string> words,
                                 const std::string& merge_text) {
  ASSERT_TRUE(test_options::use(words));
  // The file is written only when text is given, so the -merge groups.txt words added by
  // for_each_grouping find it.
  if (!merge_text.empty()) merge_file = folder.write("groups.txt", merge_text);
  create_model_tables();
  // Set before parsing, so unload still cleans up when an assertion below returns from load early.
  loaded = true;
  testing::internal::CaptureStdout();
  const std::string model = convert_model_format(folder.write("net.bnet", bnet));
  qorin_driver driver;
  driver.parse(model);
  const bool checked = !driver.error_flag && global_consistency_check();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(checked);
  states_count = actions_count = 0;
  for (basic_agent* agent : *agents) {
    // The counts are summed before any bits are allocated, so both limits are asserted first.
    states_count += agent->state_BDD_length();
    actions_count += agent->actions_BDD_length();
  }
  ASSERT_LE(states_count, max_bits);
  ASSERT_EQ(actions_count, 0);
  // bit carries the next free position from one agent to the next.
  for (int bit = 0, k = 0; k < static_cast<int>(agents->size()); ++k)
    bit = (*agents)[k]->allocate_BDD_2_variables(bit);
  v.assign(variables->v().begin(), variables->v().begin() + states_count);
  pv.assign(variables->pv().begin(), variables->pv().begin() + states_count);
  hold.assign(variables->hold().begin(), variables->hold().begin() + states_count);
  record = *variables->params();
  record.state_vars = &v;
  record.next_state_vars = &pv;
  record.hold_vars = &hold;
  record.transition_parts = &relation;
  record.space = shared_space({&manager(), v, pv, a, hold, true});
  record.settings = search_settings_from_options();
  testing::internal::CaptureStdout();  // the decomposition's and encoders' progress texts
  if (analysis_mode_from_options().decomposed) {
    set_up_decomposition(&record);
    record.blocks = network_blocks_of(&manager(), v, pv);
  }
  for (basic_agent* agent : *agents) {
    part_lines.emplace_back();
    // A decomposed mode encodes each agent block by block with merge_groups; otherwise the agent's
    // whole evolution is encoded. Either way the lines go into the entry just added.
    relation.push_back(analysis_mode_from_options().decomposed
                           ? encode_evolution_by_blocks(agent, &record, merge_groups, &part_lines.back())
                           : agent->encode_evolution(&record, &part_lines.back()));
    protocols.push_back(manager().bddOne());
  }
  testing::internal::GetCapturedStdout();
  // Copied only after the loop, once every agent's lines are complete.
  record.part_lines = part_lines;
  initial = is_istates->encode_bdd_flat(&record, manager().bddOne());
}

void decomposition_fixture::load_network(const test_networks::boolean_network& net,
                                         std::vector<std::string> words) {
  unload();
  load(test_networks::to_bnet(with_ordered_names(net)), std::move(words));
}

void decomposition_fixture::for_each_grouping(const std::string& bnet, const std::vector<std::string>& words,
                                              const std::function<void(const std::string&)>& visit) {
  load(bnet, words);
  // The order is copied because it is still needed after unload has released the model.
  const std::vector<int> order = *top_order;
  unload();
  std::vector<std::string> merged = words;
  merged.insert(merged.end(), {"-merge", "groups.txt"});
  // Each grouping reloads the model with its own groups file, so the visitor sees a freshly loaded
  // fixture.
  for (const test_merges::grouping& groups : test_merges::groupings(order)) {
    const std::string text = test_merges::merge_text(groups);
    load(bnet, merged, text);
    visit(text);
    unload();
  }
}

void decomposition_fixture::unload() {
  // Does nothing when no model is loaded, so a second call or a call before any load returns at
  // once.
  if (!loaded) return;
  loaded = false;
  clear_node_sccs();
  clear_search_globals();
  relation.clear();
  part_lines.clear();
  protocols.clear();
  initial = BDD();
  // Deleted and nulled so that the next load starts without merge groups.
  delete merge_groups;
  merge_groups = nullptr;
  test_globals::release_model();
}

dynamics decomposition_fixture::network() {
  record.settings = search_settings_from_options();  // tests change the options after loading
  return network_dynamics(record);
}

attractor_list decomposition_fixture::detect() {
  testing::internal::CaptureStdout();
  // A merge option of 1 selects the merged-block detector; any other value selects the block-wise
  // one, which is also given block_search_states for the initial set.
  detection_result found = options["merge"] == 1
                               ? detect_attractor_asy_merge(initial, network(), search_policy_from_options())
                               : detect_attractor_asy(initial, block_search_states(network(), initial),
                                                      network(), search_policy_from_options(), read_clock());
  testing::internal::GetCapturedStdout();
  // The blocks as the detection leaves them, for the analyses that follow it, as in a run.
  record.blocks = found.network.blocks;
  return found.attractors;
}

test_networks::state_set decomposition_fixture::decode(const BDD& set) {
  test_networks::state_set states;
  // Each path holds two entries per state bit, and bit k is read at index 2k: 1 means set, 2 means
  // free, and anything else leaves the bit clear.
  for (const std::vector<int>& path : set.GetMinterm()) {
    // Every state of the path: its fixed bits, and each combination of its free ones.
    uint32_t fixed = 0;
    std::vector<int> free_bits;
    for (int k = 0; k < states_count; ++k) {
      if (path[2 * k] == 2) free_bits.push_back(k);
      if (path[2 * k] == 1) fixed |= 1u << k;
    }
    // With free bits {1,3} and fixed = 1, c runs 0..3 and gives the states 1, 3, 9 and 11.
    for (uint32_t c = 0; c < (1u << free_bits.size()); ++c) {
      uint32_t s = fixed;
      for (size_t j = 0; j < free_bits.size(); ++j)
        if (c >> j & 1u) s |= 1u << free_bits[j];
      states.push_back(s);
    }
  }
  // Sorted, so the result can be compared with expected lists whatever order the paths came in.
  std::sort(states.begin(), states.end());
  return states;
}

BDD decomposition_fixture::encode(const test_networks::state_set& states) {
  BDD set = manager().bddZero();
  for (uint32_t s : states) {
    BDD state = manager().bddOne();
    // Bit k of each state number is variable v[k]; an empty list gives the empty set.
    for (size_t k = 0; k < v.size(); ++k) state &= (s >> k & 1u) ? v[k] : !v[k];
    set |= state;
  }
  return set;
}

test_networks::boolean_network with_ordered_names(test_networks::boolean_network net) {
  // Node i is named n followed by the i-th letter, so names sort in node order.
  for (int i = 0; i < net.size(); ++i) net.names[i] = std::string("n") + static_cast<char>('a' + i);
  return net;
}
