// The explicit state graph of a model and its export.
#include "utilities/report/state_graph_export.h"

#include <deque>
#include <fstream>
#include <iostream>
#include <set>

#include "utilities/model/basic_agent.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/encoding/network_functions.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/common/stop.h"
#include "utilities/report/state_text.h"
#include "utilities/report/transition.h"

namespace {

// The number of the state among the first `count` numbered ones, or -1.
int number_of(const state_numbers& idbdd, int count, const BDD& state) {
  // Linear scan with diagram equality, so numbering all states costs time quadratic in their
  // count. `at` throws if a number below count is missing, so numbers must stay dense from 0.
  for (int j = 0; j < count; ++j)
    if (*idbdd.at(j) == state) return j;
  return -1;
}

// The current-state variables of a domain's bits.
std::vector<BDD> bits_of(basictype* domain, std::vector<BDD>* state_vars) {
  // get_index_end is inclusive, hence the + 1: begin 3 and end 5 give variables 3, 4 and 5.
  return std::vector<BDD>(state_vars->begin() + domain->get_index_begin(),
                          state_vars->begin() + domain->get_index_end() + 1);
}

// The domain of an agent's variable, observable variables first.
basictype* domain_of(basic_agent* agent, const std::string& name) {
  // Observable variables are searched first, so a name found in both maps resolves to the
  // observable one. Either map may be null.
  for (auto* vars : {agent->get_obsvars(), agent->get_vars()}) {
    if (vars == nullptr) continue;
    auto found = vars->find(name);
    if (found != vars->end()) return found->second;
  }
  return nullptr;
}

// Expands one state: numbers its new successors (queued on `next_level`) and records its
// successor list and edges.
void expand(bdd_parameters* params, const BDD& state, int number, integer_value_table* table,
            state_numbers* idbdd, int* count, std::deque<BDD>* next_level, successor_lists* successors,
            edge_lists* edges) {
  Cudd* manager = params->manager;
  std::vector<BDD>* v = params->state_vars;
  std::vector<BDD>* pv = params->next_state_vars;
  std::vector<BDD>* a = params->action_vars;
  bool debug = options["debug"] == 1;
  // The list opens with the state's own number, and successor numbers follow. successors and edges
  // take ownership of both lists, and clear_cex releases them.
  auto* successor_list = new std::vector<int>{number};
  auto* edge_list = new std::vector<transition*>();
  BDD moves = state;
  // Conjoining the state with every part of the transition relation leaves its moves, over
  // current, action and next-state variables.
  for (const BDD& part : *relation_parts(params)) moves &= part;
  // Quantifying out current and action variables leaves the successors over next-state variables.
  // Swapping moves them back onto current variables, so they compare with numbered states.
  BDD next = Exists(manager, v, a, moves).SwapVariables(*v, *pv);
  while (!next.IsZero()) {
    // The picked successor is widened to all codes of its integer values, and the whole widened
    // set is removed from next. A value with two codes therefore yields one successor, not two.
    BDD target = complete_integer_BDDs(manager, v, next.PickOneMinterm(*v), table);
    next &= !target;
    int j = number_of(*idbdd, *count, target);
    if (j < 0) {
      // count is shared with export_model, so new states take the next number and are queued for
      // the next breadth-first level.
      j = (*count)++;
      (*idbdd)[j] = new BDD(target);
      next_level->push_back(target);
      if (debug) std::cout << "  idbdd[" << j << "] in queue2" << std::endl;
    }
    successor_list->push_back(j);
    // The joint actions leading to this target: target goes back onto next-state variables and
    // meets the moves, then current and next variables are quantified out.
    BDD labels = Exists(manager, v, pv, target.SwapVariables(*v, *pv) & moves);
    while (!labels.IsZero()) {
      // Each action minterm over the action variables becomes its own edge.
      BDD label = labels.PickOneMinterm(*a);
      labels &= !label;
      // The transition constructor takes pointers and copies what they point to, so a local copy
      // is enough.
      BDD from = state;
      edge_list->push_back(new transition(&from, number, &target, j, &label));
      if (debug) std::cout << " transition: " << number << " -> " << j << std::endl;
    }
  }
  // Expansion follows numbering order, so entry k of successors and edges belongs to state k,
  // given they started empty.
  successors->push_back(successor_list);
  edges->push_back(edge_list);
}

// Writes the graph: "digraph name {", one line per state (`node_line`), each distinct edge
// once, "}". The state text file, when given, gets each state's variable values.
template <typename NodeLine>
void write_graph(bdd_parameters* params, std::ofstream& dot, const std::string& graph_name,
                 state_numbers* idbdd, edge_lists* edges, NodeLine node_line) {
  dot << "digraph " << graph_name << " {\n";
  // idbdd is a std::map, so node lines come in increasing state number.
  for (const auto& entry : *idbdd) node_line(entry.first, *entry.second);
  std::vector<BDD>* a = params->action_vars;
  std::set<std::string> written;
  for (std::vector<transition*>* edge_list : *edges)
    for (transition* edge : *edge_list) {
      // The key is each agent's action text plus the endpoints, so action minterms with the same
      // text between the same states are written once.
      if (!written.insert(edge->index_to_string(a)).second) continue;
      // With no action variables the edges carry no label.
      if (a->empty())
        edge->to_str_nolabel(&dot);
      else
        edge->to_str(&dot, a);
    }
  dot << "}\n";
}

}  // namespace

int export_model(bdd_parameters* params, BDD* initial, successor_lists* successors, state_numbers* idbdd,
                 edge_lists* edges) {
  Cudd* manager = params->manager;
  std::vector<BDD>* v = params->state_vars;
  integer_value_table* table = integer_variable_BDDs(manager, v);
  std::deque<BDD> level, next_level;
  int count = 0;
  // Initial states are numbered first, from 0, each widened as successors are. The loop empties
  // *initial.
  while (!initial->IsZero()) {
    BDD state = complete_integer_BDDs(manager, v, initial->PickOneMinterm(*v), table);
    *initial &= !state;
    level.push_back(state);
    (*idbdd)[count++] = new BDD(state);
    if (options["debug"] == 1) std::cout << "idbdd[" << count - 1 << "] in queue1" << std::endl;
  }
  // When a level is drained it swaps with next_level. number runs on across levels because states
  // are expanded in the order they were numbered. The loop ends when a level finds no new state.
  for (int number = 0; !level.empty(); level.swap(next_level)) {
    for (; !level.empty(); level.pop_front(), ++number)
      expand(params, level.front(), number, table, idbdd, &count, &next_level, successors, edges);
  }
  // Freeing the table is a no-op when it is null (no integer needed it).
  clear_integer_BDDs(table);
  return count;
}

namespace {

// Ends the run when what was written to an export file did not all reach it (a full disk).
void finish_export(std::ofstream& file, const std::string& name) {
  // close flushes, so fail() afterwards also catches write errors that surfaced during the flush.
  file.close();
  if (file.fail()) stop_with_message("Error: cannot write " + name + ".");
}

}  // namespace

void print_cex(bdd_parameters* params, std::string base, std::string graph_name, state_numbers* idbdd,
               edge_lists* edges) {
  std::ofstream dot(base + ".dot");
  std::ofstream info(base + ".info");
  // Both files are opened before anything is written. If either fails, the message is printed
  // without a line end and no graph is written.
  if (!dot || !info) {
    std::cout << "Unable to open file";
    return;
  }
  write_graph(params, dot, graph_name, idbdd, edges, [&](int number, const BDD& state) {
    // The node line and the matching info block come from the same callback, so both files list
    // states in the same order.
    dot << " " << number << " [label=\"" << number << "\",shape=ellipse]\n";
    info << "-- State " << number << " --\n" << state_to_str(state, *params->state_vars) << "\n";
  });
  finish_export(dot, base + ".dot");
  finish_export(info, base + ".info");
}

void print_cex_node_label(bdd_parameters* params, std::string base, std::string graph_name,
                          state_numbers* idbdd, edge_lists* edges) {
  std::ofstream dot(base + ".dot");
  if (!dot) {
    std::cout << "Unable to open file";
    return;
  }
  write_graph(params, dot, graph_name, idbdd, edges, [&](int number, const BDD& state) {
    dot << " " << number << " [label=\"" << states_to_number(state, *params->state_vars, params->manager)
        << "\",shape=ellipse]\n";
  });
  finish_export(dot, base + ".dot");
}

void clear_cex(successor_lists* successors, state_numbers* idbdd, edge_lists* edges) {
  // Each list and each transition is deleted, then the containers are cleared, so a second call
  // finds nothing to release.
  for (std::vector<int>* list : *successors) delete list;
  successors->clear();
  for (std::vector<transition*>* list : *edges) {
    for (transition* edge : *list) delete edge;
    delete list;
  }
  edges->clear();
  for (auto& entry : *idbdd) delete entry.second;
  idbdd->clear();
}

void delete_cex(successor_lists* successors, state_numbers* idbdd, edge_lists* edges) {
  // Deleting a null pointer does nothing, so any of the three may be null.
  delete successors;
  delete idbdd;
  delete edges;
}

integer_value_table* integer_variable_BDDs(Cudd* manager, std::vector<BDD>* state_vars) {
  auto* table = new integer_value_table();
  for (basic_agent* agent : *agents) {
    std::map<std::string, std::vector<BDD*>*>* variables = nullptr;
    for (auto* vars : {agent->get_obsvars(), agent->get_vars()}) {
      if (vars == nullptr) continue;
      for (const auto& entry : *vars) {
        auto* integer = dynamic_cast<rangedint*>(entry.second);
        // Only bounded integers whose value count is not a power of two are tabled. In the others
        // every code is a value.
        if (integer == nullptr || integer->is_power_of_two()) continue;
        auto* values = new std::vector<BDD*>();
        integer->build_individual_BDD(manager, state_vars, values, integer->get_length());
        // The inner map is created on first need, so agents with no such variable get no entry.
        if (variables == nullptr) variables = new std::map<std::string, std::vector<BDD*>*>();
        (*variables)[entry.first] = values;
      }
    }
    if (variables != nullptr) (*table)[agent->get_name()] = variables;
  }
  // An empty table becomes null, which complete_integer_BDDs and clear_integer_BDDs treat as
  // nothing to do.
  if (table->empty()) {
    delete table;
    return nullptr;
  }
  return table;
}

BDD complete_integer_BDDs(Cudd* manager, std::vector<BDD>* state_vars, BDD set, integer_value_table* table) {
  if (table == nullptr) return set;
  for (const auto& agent_entry : *table) {
    // at throws if the agent name is not in is_agents.
    basic_agent* agent = is_agents->at(agent_entry.first);
    for (const auto& variable_entry : *agent_entry.second) {
      std::vector<BDD> bits = bits_of(domain_of(agent, variable_entry.first), state_vars);
      // The first value diagram meeting the set wins: that variable's bits are quantified out and
      // replaced by all codes of the value. For a single state, exactly one value meets it.
      for (BDD* value : *variable_entry.second)
        if (!(*value & set).IsZero()) {
          set = Exists(manager, &bits, set) & *value;
          break;
        }
    }
  }
  return set;
}

void clear_integer_BDDs(integer_value_table* table) {
  // Null, the result for a model without such integers, is allowed.
  if (table == nullptr) return;
  for (auto& agent_entry : *table) {
    for (auto& variable_entry : *agent_entry.second) {
      for (BDD* value : *variable_entry.second) delete value;
      delete variable_entry.second;
    }
    delete agent_entry.second;
  }
  delete table;
}
