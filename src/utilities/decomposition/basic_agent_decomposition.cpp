// The agent's dependency graph, its strongly connected components (SCCs) and the
#include "utilities/model/basic_agent.h"

// variable sets of the blocks built on them.
#include <iostream>

#include "utilities/model/assignment.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/model/conditions.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/decomposition/dependency_graph.h"
#include "utilities/model/domains.h"
#include "utilities/model/evolution_line.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/common/stop.h"
#include "utilities/decomposition/decomposition_queries.h"
#include "utilities/model/terms.h"

namespace {

// Returns the pointer stored under `key`, allocating a fresh Value on first access; `operator[]`
// first inserts a null entry, which is then replaced. The caller owns every allocated Value, as
// compute_node_sccs shows when it deletes them at its end.
template <typename Value>
Value* entry_of(std::map<std::string, Value*>* table, const std::string& key) {
  Value*& entry = (*table)[key];
  if (!entry) entry = new Value;
  return entry;
}

// Inverts allnodesccs into name → SCC index, so the names print in the map's sorted order rather
// than by component.
void print_node_to_scc() {
  std::map<std::string, int> component_of;
  for (size_t i = 0; i < allnodesccs->size(); ++i)
    for (const std::string& name : *(*allnodesccs)[i]) component_of[name] = static_cast<int>(i);
  std::cout << "Node2SCC:" << std::endl;
  for (const auto& entry : component_of)
    std::cout << "  " << entry.first << " --> " << entry.second << std::endl;
}

void print_decomposition() {
  const std::string rule(33, '+');
  std::cout << rule << std::endl << "Start network decomposition" << std::endl << rule << std::endl;
  for (size_t i = 0; i < allnodesccs->size(); ++i) {
    std::cout << "SCC " << i << ": ";
    for (const std::string& name : *(*allnodesccs)[i]) std::cout << name << " ";
    std::cout << std::endl;
  }
  std::cout << std::endl << "Finish decomposition..." << std::endl << std::endl;
}

// Assumes topology has one entry per SCC of allnodesccs, since both are read at index i; each
// entry of topology[i] maps a child SCC to the parent's nodes that regulate it.
void print_decomposition_tables() {
  std::cout << "alltypesccs" << std::endl;
  for (size_t i = 0; i < alltypesccs->size(); ++i) {
    std::cout << "SCC " << i << std::endl;
    for (basictype* node : *(*alltypesccs)[i]) std::cout << node->get_name() << " ";
    std::cout << std::endl;
  }
  std::cout << "vsccs and pvsccs" << std::endl;
  for (size_t i = 0; i < vsccs->size(); ++i) {
    std::cout << "SCC - " << i << std::endl;
    for (size_t k = 0; k < (*vsccs)[i]->size(); ++k) {
      (*(*vsccs)[i])[k].PrintMinterm();
      (*(*pvsccs)[i])[k].PrintMinterm();
    }
  }
  std::cout << "TOPOLOGY:" << std::endl;
  for (size_t i = 0; i < topology->size(); ++i) {
    std::cout << "  parent scc : ";
    for (const std::string& name : *(*allnodesccs)[i]) std::cout << "  " << name;
    std::cout << std::endl;
    for (const auto& child : *(*topology)[i]) {
      std::cout << "  child scc : ";
      for (const std::string& name : *(*allnodesccs)[child.first]) std::cout << "    " << name;
      std::cout << std::endl << "      parent nodes: ";
      for (basictype* node : *child.second) std::cout << node->get_name() << "  ";
      std::cout << std::endl;
    }
    std::cout << std::endl;
  }
  std::cout << "TOPOLOGICAL ORDER:" << std::endl;
  for (int scc : *top_order) std::cout << "  " << scc;
  std::cout << std::endl << "Reverse TOPOLOGY:" << std::endl;
  for (size_t i = 0; i < rev_topology->size(); ++i) {
    std::cout << "  " << i << ":";
    for (int parent : *(*rev_topology)[i]) std::cout << parent << "  ";
    std::cout << std::endl;
  }
  std::cout << "SCC to evolution:" << std::endl;
  for (size_t i = 0; i < scc_indices->size(); ++i) {
    std::cout << "  scc " << i << ": ";
    for (int line : *(*scc_indices)[i]) std::cout << line << "  ";
    std::cout << std::endl;
  }
}

// Appends a merged block: its nodes (to which the driving nodes are added), the driving
// nodes and the variables of the nodes.
void add_block(node_set* nodes, node_set* driving, bdd_parameters* params, std::vector<node_set*>* node_table,
               std::vector<node_set*>* driving_table, std::vector<std::vector<BDD>*>* current_table,
               std::vector<std::vector<BDD>*>* next_table) {
  // The driving nodes join the block before its bits are listed, so the block's variable vectors
  // cover them too. The four tables take ownership of the pointers and grow in step.
  nodes->insert(driving->begin(), driving->end());
  auto* current = new std::vector<BDD>;
  auto* next = new std::vector<BDD>;
  append_node_bits(*nodes, params->state_vars, params->next_state_vars, current, next);
  node_table->push_back(nodes);
  driving_table->push_back(driving);
  current_table->push_back(current);
  next_table->push_back(next);
}

// The variables of the agents without evolution lines other than `network` (the
// Environment's), with the name of their agent: nothing changes them.
std::vector<std::pair<basictype*, std::string>> constant_variables(const basic_agent* network) {
  // With no agents table, there are no constants. Otherwise each agent's observable variables come
  // before its other variables.
  std::vector<std::pair<basictype*, std::string>> constants;
  if (!agents) return constants;
  for (basic_agent* agent : *agents) {
    if (agent == network || (agent->get_evolution() && !agent->get_evolution()->empty())) continue;
    for (std::vector<basictype*>* declared : {agent->get_vec_obsvars(), agent->get_vec_vars()})
      if (declared)
        for (basictype* variable : *declared) constants.emplace_back(variable, agent->get_name());
  }
  return constants;
}

}  // namespace

void basic_agent::build_adjacency_matrix(regulation_map* regulation,
                                         std::map<std::string, std::set<int>*>* lines) {
  for (size_t k = 0; k < evolution->size(); ++k) {
    evolution_line* line = (*evolution)[k];
    std::set<std::string> assigned;
    for (assignment* a : *line->get_assignments()) assigned.insert(a->get_var()->get_variable_name());
    for (const std::string& name : assigned) entry_of(lines, name)->insert(static_cast<int>(k));
    // A line's regulators are the variables its guard reads and those its values read: with
    // x = y if z, the next value of x depends on y as much as on z.
    std::set<std::string> read;
    line->get_condition()->collect_vars(&read);
    for (assignment* a : *line->get_assignments()) a->collect_vars(&read);
    for (const std::string& regulator : read)
      entry_of(regulation, regulator)->insert(assigned.begin(), assigned.end());
    // The variables a line assigns together move together: each regulates the others, so that
    // they share a block and no block sees half of the line's move.
    for (const std::string& name : assigned)
      for (const std::string& other : assigned)
        if (other != name) entry_of(regulation, name)->insert(other);
  }
}

void basic_agent::compute_node_sccs(bdd_parameters* params) {
  // Without evolution lines, the agent adds nothing to any decomposition table.
  if (!evolution || evolution->empty()) return;
  const bool trace = options["verbosity"] >= 2;
  const std::string agent = get_name();
  regulation_map regulation;
  std::map<std::string, std::set<int>*> lines;
  if (trace) std::cout << "  ****  Build adjacency matrix in " << agent << " ..." << std::endl;
  build_adjacency_matrix(&regulation, &lines);
  if (trace) {
    print_regulation(regulation);
    std::cout << "  ****  Start SCC decomposition for nodes in " << agent << " ..." << std::endl;
  }
  std::map<std::string, basictype*> node_of;
  // Observable variables come first, so `insert` keeps the observable entry when a name is also an
  // ordinary variable.
  for (auto* table : {obsvars, vars})
    if (table) node_of.insert(table->begin(), table->end());
  std::set<std::string> nodes;
  for (const auto& entry : node_of) nodes.insert(entry.first);
  // The SCC search starts from the first declared observable variable when there is one, otherwise
  // from the first declared variable.
  const bool obs_first = obsvars && vec_obsvars && !vec_obsvars->empty();
  // A line reading another agent's variable would be decomposed as if that variable could take
  // any value at any time: the blocks' attractors would be wrong.
  for (const auto& entry : regulation)
    if (!nodes.count(entry.first))
      stop_with_message(
          "Error: -compositional needs evolution lines that read only their own agent's variables (" +
          entry.first + " is read in " + agent + ").");
  // search_sccs appends its components to allnodesccs. This agent's SCCs are therefore indexed
  // before those of the constant variables added below.
  if (!nodes.empty()) {
    const std::string first = (obs_first ? vec_obsvars->front() : vec_vars->front())->get_name();
    search_sccs(&regulation, first, nodes, options["dividend"], allnodesccs);
  }
  // The variables of the agents without evolution lines keep their values: each is a block of
  // its own, numbered after this agent's blocks, so that the topological order takes it first and
  // the blocks' attractors keep its values apart as the whole network's do.
  const auto constants = constant_variables(this);
  std::set<std::string> constant_names;
  // A name shared with this agent stops the run, because node_of could not tell the two variables
  // apart.
  for (const auto& [variable, owner] : constants) {
    const std::string name = variable->get_name();
    if (node_of.count(name))
      stop_with_message("Error: -compositional needs distinct names for the variables of " + owner +
                        " and of " + agent + " (" + name + " is declared in both).");
    node_of[name] = variable;
    constant_names.insert(name);
  }
  // The constants are searched as a node set of their own, so their components are never merged
  // with this agent's.
  if (!constants.empty())
    search_sccs(&regulation, constants.front().first->get_name(), constant_names, options["dividend"],
                allnodesccs);
  // Each SCC adds one entry to alltypesccs, vsccs, pvsccs and scc_indices, so index i names the
  // same component in all four. Its bits run from each node's first index to its last, inclusive,
  // and its lines are every line assigning one of its nodes.
  for (std::set<std::string>* scc : *allnodesccs) {
    auto* members = new node_set;
    auto* current = new std::vector<BDD>;
    auto* next = new std::vector<BDD>;
    auto* scc_lines = new std::set<int>;
    for (const std::string& name : *scc) {
      // `at` cannot miss here, since every name searched above was taken from node_of's keys.
      basictype* node = node_of.at(name);
      members->insert(node);
      for (int k = node->get_index_begin(); k <= node->get_index_end(); ++k) {
        current->push_back((*params->state_vars)[k]);
        next->push_back((*params->next_state_vars)[k]);
      }
      auto assigned_by = lines.find(name);
      if (assigned_by != lines.end())
        scc_lines->insert(assigned_by->second->begin(), assigned_by->second->end());
    }
    alltypesccs->push_back(members);
    vsccs->push_back(current);
    pvsccs->push_back(next);
    scc_indices->push_back(scc_lines);
  }
  if (trace) {
    std::cout << "  ****  Build topologic order among SCCs in " << agent << " ..." << std::endl;
    print_node_to_scc();
  }
  // topology gets one map per entry that component_children returns. Each map takes a child SCC to
  // the nodes, as basictype pointers, through which this SCC regulates it.
  for (const auto& children : component_children(regulation, *allnodesccs)) {
    auto* by_child = new std::map<int, node_set*>;
    for (const auto& child : children) {
      auto* regulators = new node_set;
      for (const std::string& name : child.second) regulators->insert(node_of.at(name));
      (*by_child)[child.first] = regulators;
    }
    topology->push_back(by_child);
  }
  // rev_topology inverts topology: rev_topology[c] holds every SCC with an edge into c. For
  // example, topology[0] = {2: …} puts 0 into rev_topology[2]. The topological order is then
  // computed from these parent sets.
  for (size_t i = 0; i < topology->size(); ++i) rev_topology->push_back(new std::set<int>);
  for (size_t i = 0; i < topology->size(); ++i)
    for (const auto& child : *(*topology)[i]) (*rev_topology)[child.first]->insert(static_cast<int>(i));
  *top_order = topological_order(*rev_topology);
  // Ancestor nodes are added only for synchronous networks under -compositional of 2 or more, and
  // this happens before the decomposition is printed.
  if (options["asynBN"] == 0 && options["compositional"] >= 2) add_ancestor_nodes_to_sccs();
  if (options["verbosity"] >= 1) print_decomposition();
  if (trace) {
    print_decomposition_tables();
    std::cout << "  ****  Clear intermediate variables in " << agent << " ..." << std::endl;
  }
  // The sets allocated by entry_of are freed here. The SCC tables keep their own copies of
  // everything they need.
  for (auto& entry : regulation) delete entry.second;
  for (auto& entry : lines) delete entry.second;
}

// Pushes one empty entry per SCC into each of the eight tables first, so that the walk in
// topological order can fill any index b.
void basic_agent::compute_vpv_block(bdd_parameters* params) {
  if (!evolution || evolution->empty()) return;
  for (size_t k = 0; k < top_order->size(); ++k) {
    vblocks->push_back(new std::vector<BDD>);
    pvblocks->push_back(new std::vector<BDD>);
    blocknodes->push_back(new node_set);
    parentnodes->push_back(new node_set);
    vall_blocks->push_back(new std::vector<BDD>);
    pvall_blocks->push_back(new std::vector<BDD>);
    allblocknodes->push_back(new node_set);
    allparentnodes->push_back(new node_set);
  }
  // Ancestor blocks are built only under control or basin 1; otherwise the four "all" tables stay
  // empty.
  const bool with_ancestors = options["control"] != 0 || options["basin"] == 1;
  for (int b : *top_order) {
    node_set* parents = (*parentnodes)[b];
    for (int p : *(*rev_topology)[b]) {
      // The edge p → b exists in topology because rev_topology was built from it, so `at` finds
      // it.
      const node_set* regulators = (*topology)[p]->at(b);
      parents->insert(regulators->begin(), regulators->end());
    }
    node_set* block = (*blocknodes)[b];
    *block = *(*alltypesccs)[b];
    block->insert(parents->begin(), parents->end());
    append_node_bits(*block, params->state_vars, params->next_state_vars, (*vblocks)[b], (*pvblocks)[b]);
    if (!with_ancestors) continue;
    // Unions the full blocks of the parents. Because the walk relies on top_order listing parents
    // first, these already contain the parents' own ancestors. For example, in the chain 0 → 1 →
    // 2, allblocknodes[2] becomes the union of scc2, scc1 and scc0.
    node_set* ancestors = (*allparentnodes)[b];
    for (int p : *(*rev_topology)[b])
      ancestors->insert((*allblocknodes)[p]->begin(), (*allblocknodes)[p]->end());
    node_set* all = (*allblocknodes)[b];
    *all = *(*alltypesccs)[b];
    all->insert(ancestors->begin(), ancestors->end());
    append_node_bits(*all, params->state_vars, params->next_state_vars, (*vall_blocks)[b],
                     (*pvall_blocks)[b]);
  }
}

// Each group lists SCC indices merged into one block. Only regulators from SCCs outside the group
// become its parents. For example, for group {1,2} with edges 1 → 2 and 0 → 2, the edge from 1 is
// skipped and the regulators from 0 are kept.
void basic_agent::compute_vpv_block_merge(bdd_parameters* params, std::vector<std::vector<int>>* groups) {
  if (!evolution || evolution->empty() || !groups) return;
  for (const std::vector<int>& group : *groups) {
    const std::set<int> members(group.begin(), group.end());
    auto* block = new node_set;
    auto* parents = new node_set;
    for (int c : group) {
      block->insert((*alltypesccs)[c]->begin(), (*alltypesccs)[c]->end());
      for (int p : *(*rev_topology)[c]) {
        if (members.count(p)) continue;
        const node_set* regulators = (*topology)[p]->at(c);
        parents->insert(regulators->begin(), regulators->end());
      }
    }
    add_block(block, parents, params, mblocknodes, mparentnodes, mvblocks, mpvblocks);
  }
  if (options["control"] == 0) return;
  // m_topology[g] lists the groups whose full blocks feed group g. Each such q must already have
  // its entry in mallblocknodes when g is reached, so this pass relies on the groups listing such
  // q before g.
  for (size_t g = 0; g < groups->size(); ++g) {
    auto* all = new node_set;
    auto* ancestors = new node_set;
    for (int c : (*groups)[g]) all->insert((*alltypesccs)[c]->begin(), (*alltypesccs)[c]->end());
    for (int q : *(*m_topology)[g])
      ancestors->insert((*mallblocknodes)[q]->begin(), (*mallblocknodes)[q]->end());
    add_block(all, ancestors, params, mallblocknodes, mallparentnodes, mvall_blocks, mpvall_blocks);
  }
}
