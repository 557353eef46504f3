/*
 * Builds a small network model inside the test process, as a run does. It applies the options,
 * writes the network as bnet text, then converts, parses and checks it. Next it allocates each
 * agent's state bits on the fixture's variables and encodes each evolution block by block. The
 * object fills its own parameter record and points the global parameters at it, and the destructor
 * clears those globals and the model again.
 */
#include "support/decomposed_network.h"

#include <gtest/gtest.h>

#include "parser/consistency_check.h"
#include "parser/qorin_driver.h"
#include "support/global_state.h"
#include "support/run_options.h"
#include "utilities/bnet/bnet_translation.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/detection/bottom_component_search.h"
#include "utilities/detection/decomposition_attractor_detection.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/conditions.h"
#include "utilities/model/globals.h"

namespace test_networks {

namespace {

boolean_network with_ordered_names(boolean_network net) {
  // Node 0 becomes na, node 2 becomes nc, so the names sort in node order.
  for (int i = 0; i < net.size(); ++i) net.names[i] = std::string("n") + static_cast<char>('a' + i);
  return net;
}

}  // namespace

decomposed_network::decomposed_network(encoding_fixture& variables, boolean_network network,
                                       std::vector<std::string> words)
    : net(with_ordered_names(std::move(network))), manager(&variables.manager()) {
  if (!test_options::use(words)) throw std::runtime_error("options rejected");
  create_model_tables();
  // Captures the messages of the converter, the parser and the consistency check, then discards
  // them.
  testing::internal::CaptureStdout();
  const std::string model = convert_model_format(folder.write("net.bnet", to_bnet(net)));
  qorin_driver driver;
  driver.parse(model);
  const bool checked = !driver.error_flag && global_consistency_check();
  testing::internal::GetCapturedStdout();
  if (!checked) throw std::runtime_error("model rejected");
  states_count = actions_count = 0;
  // Each agent starts its bits at the count returned for the previous agent, so the state bits
  // follow agent order.
  for (basic_agent* agent : *agents) states_count = agent->allocate_BDD_2_variables(states_count);
  v.assign(variables.v().begin(), variables.v().begin() + states_count);
  pv.assign(variables.pv().begin(), variables.pv().begin() + states_count);
  // The record starts as a copy of the fixture's parameters, and its vector pointers are then
  // aimed at this object's own members.
  record = *variables.params();
  record.state_vars = &v;
  record.next_state_vars = &pv;
  record.transition_parts = &relation;
  record.protocols = &protocols;
  record.initial_states = &initial;
  parameters = &record;
  set_up_decomposition(&record);
  for (basic_agent* agent : *agents) {
    relation.push_back(encode_evolution_by_blocks(agent, &record, merge_groups));
    // Every agent gets bddOne as its protocol, so no transition is ruled out by one.
    protocols.push_back(manager->bddOne());
  }
  initial = is_istates->encode_bdd_flat(&record, manager->bddOne());
}

decomposed_network::~decomposed_network() {
  clear_node_sccs();
  clear_search_globals();
  relation.clear();
  protocols.clear();
  initial = BDD();
  parameters = nullptr;
  test_globals::release_model();
  test_globals::restore_options();
}

std::vector<BDD> decomposed_network::detect() {
  testing::internal::CaptureStdout();
  std::vector<BDD> found = detect_attractor_asy(initial, &v, &pv, &a, &relation, &protocols, manager);
  testing::internal::GetCapturedStdout();
  return found;
}

BDD decomposed_network::state(uint32_t s) const {
  BDD cube = manager->bddOne();
  // Bit k of s is variable v[k]: with three bits, s = 5 gives v0 & !v1 & v2.
  for (size_t k = 0; k < v.size(); ++k) cube &= (s >> k & 1u) ? v[k] : !v[k];
  return cube;
}

BDD decomposed_network::states(const state_set& s) const {
  BDD set = manager->bddZero();
  for (uint32_t t : s) set |= state(t);
  return set;
}

state_set decomposed_network::decode(const BDD& set) const {
  state_set out;
  // Tests all 2^n states one by one, which suits only small networks; the result comes out in
  // increasing order.
  for (uint32_t s = 0; s < (1u << v.size()); ++s)
    if (!(state(s) & set).IsZero()) out.push_back(s);
  return out;
}

}  // namespace test_networks
