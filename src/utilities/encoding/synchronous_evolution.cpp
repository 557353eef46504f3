// The agent's evolution under synchronous semantics: in one step every variable takes its
// next value at once, each by its own evolution lines. The lines are grouped by the variable
// of their first assignment; each variable gets its own relation and the relations are
// conjoined, one after another or in balanced passes (option paratran 1 or 3).
#include "utilities/model/basic_agent.h"

#include <algorithm>
#include <iostream>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "utilities/model/assignment.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"
#include "utilities/model/evolution_line.h"
#include "utilities/common/options.h"
#include "utilities/model/terms.h"

namespace {

// The name and the domain of the variable a line belongs to: that of its first assignment.
variable* owner(evolution_line* line) { return (*line->get_assignments())[0]->get_var(); }

// Every bit of the domain keeps its value: (not v[k] or v'[k]) and (v[k] or not v'[k]).
BDD unchanged(basictype* domain, bdd_parameters* params) {
  BDD result = params->manager->bddOne();
  for (int k = domain->get_index_begin(); k <= domain->get_index_end(); ++k) {
    const BDD& x = (*params->state_vars)[k];
    const BDD& y = (*params->next_state_vars)[k];
    result &= (~x | y) & (x | ~y);
  }
  return result;
}

// One line's move: its assignment constraint and its condition.
struct line_move {
  BDD assignments;
  BDD condition;
};

line_move encode_line(evolution_line* line, bdd_parameters* params, int verbosity) {
  if (verbosity >= 5) std::cout << "\n        encoding assignements ...";
  BDD assignments = line->encode_bdd_assignements(params);
  if (verbosity >= 5) std::cout << "\n        encoding bddcondition ...";
  return {assignments, line->encode_bdd_condition(params)};
}

// The relation of every variable that the lines assign, by name: the disjunction of its lines'
// moves and, with `keep_when_none`, its staying when none of its conditions holds.
std::map<std::string, BDD> relations_by_variable(std::list<evolution_line*> items, bdd_parameters* params,
                                                 bool keep_when_none, int* counter) {
  int verbosity = options["verbosity"];
  std::map<std::string, BDD> table;
  while (!items.empty()) {
    evolution_line* first = items.front();
    items.pop_front();
    std::string name = owner(first)->get_variable_name();
    if (verbosity >= 4)
      std::cout << "\n      encoding evolution item " << (*counter)++ << " ..." << std::flush;
    line_move move = encode_line(first, params, verbosity);
    BDD relation = move.assignments & move.condition;
    BDD none = !move.condition;
    for (auto it = items.begin(); it != items.end();) {
      if (owner(*it)->get_variable_name() != name) {
        ++it;
        continue;
      }
      move = encode_line(*it, params, verbosity);
      relation |= move.assignments & move.condition;
      if (verbosity >= 5) std::cout << "\n        adding to union ...";
      none &= !move.condition;
      it = items.erase(it);
    }
    if (keep_when_none) {
      none &= unchanged(owner(first)->get_var_type(), params);
      if (verbosity >= 5) std::cout << "\n        adding null transition per variable to union ...";
      relation |= none;
    }
    table[name] = relation;
  }
  return table;
}

// Under option nomerge, once at most -thread parts are left they stay separate conjuncts:
// the largest is returned, the others go to the end of transition_parts in place of its last
// entry.
BDD keep_parts_apart(std::vector<BDD> parts, bdd_parameters* params, int verbosity) {
  if (verbosity >= 1) std::cout << "Replace BDD for evolution in Environment" << std::endl;
  for (size_t pass = 0; pass + 1 < parts.size(); ++pass)
    for (size_t i = 0; i + 1 < parts.size() - pass; ++i)
      if (parts[i].nodeCount() > parts[i + 1].nodeCount()) std::swap(parts[i], parts[i + 1]);
  std::rotate(parts.begin(), parts.end() - 1, parts.end());
  std::vector<BDD>* transition_parts = params->transition_parts;
  if (!transition_parts->empty()) transition_parts->pop_back();
  transition_parts->insert(transition_parts->end(), parts.begin() + 1, parts.end());
  return parts[0];
}

// The conjunction of the relations in balanced passes, each pass multiplying neighbours.
BDD balanced_conjunction(std::vector<BDD> parts, bdd_parameters* params, int verbosity) {
  while (parts.size() >= 2) {
    if (options["steadystates"] == 1 && options["nomerge"] == 1 &&
        parts.size() <= static_cast<unsigned int>(num_of_threads)) {
      parts = {keep_parts_apart(parts, params, verbosity)};
      break;
    }
    std::vector<BDD> products;
    size_t i = 0;
    for (; i + 1 < parts.size(); i += 2) {
      if (verbosity >= 3)
        std::cout << "\n        multiplying transition " << i << " (" << parts[i].nodeCount() << ") and "
                  << i + 1 << " (" << parts[i + 1].nodeCount() << ") ..." << std::flush;
      BDD product = parts[i] & parts[i + 1];
      products.push_back(product);
      std::cout << std::flush;
      if (verbosity >= 3) std::cout << " (" << product.nodeCount() << ")";
      parts[i] = parts[i + 1] = params->manager->bddZero();
    }
    if (i < parts.size()) {
      if (verbosity >= 3)
        std::cout << "\n        adding transition " << i << " (" << parts[i].nodeCount() << ") ..."
                  << std::flush;
      products.push_back(parts[i]);
    }
    parts.assign(products.rbegin(), products.rend());
  }
  if (verbosity >= 3) std::cout << "\n        adding together ..." << std::flush;
  return parts.empty() ? params->manager->bddOne() : parts[0];
}

// `result` conjoined with every relation of the table, in name order.
BDD combine_relations(BDD result, const std::map<std::string, BDD>& table, bdd_parameters* params,
                      int* counter) {
  int verbosity = options["verbosity"];
  int paratran = options["paratran"];
  if (paratran == 1 || paratran == 3) {
    std::vector<BDD> parts;
    for (const auto& entry : table) parts.push_back(entry.second);
    return result & balanced_conjunction(parts, params, verbosity);
  }
  for (const auto& entry : table) {
    if (verbosity >= 3) std::cout << "\n        adding transition " << (*counter)++ << " ..." << std::flush;
    result &= entry.second;
  }
  return result;
}

// The agent's lines in file order or, under option bind (with steadystates 1 and
// compositional 0), grouped by private variable in declaration order.
std::list<evolution_line*> synchronous_work_list(const basic_agent& agent) {
  std::vector<evolution_line*>* evolution = agent.get_evolution();
  std::list<evolution_line*> items(evolution->begin(), evolution->end());
  if (options["steadystates"] != 1 || options["compositional"] != 0 || options["bind"] != 1) return items;
  if (options["verbosity"] >= 3)
    std::cout << "\n      sorting evolution items according to the variable order ...\n";
  std::list<evolution_line*> sorted;
  std::vector<basictype*> private_vars;
  if (agent.get_vec_vars() != nullptr) private_vars = *agent.get_vec_vars();
  for (basictype* var : private_vars)
    for (auto it = items.begin(); it != items.end();) {
      if (owner(*it)->get_variable_name() == var->get_name()) {
        sorted.push_back(*it);
        it = items.erase(it);
      } else {
        ++it;
      }
    }
  // Lines of observable variables, which only the environment has, come last.
  sorted.splice(sorted.end(), items);
  return sorted;
}

// Every observable and then every private variable without a relation keeps its value.
BDD frames_of_unassigned(const basic_agent& agent, const std::map<std::string, BDD>& table,
                         bdd_parameters* params) {
  BDD result = params->manager->bddOne();
  for (auto* vars : {agent.get_obsvars(), agent.get_vars()}) {
    if (vars == nullptr) continue;
    for (const auto& entry : *vars)
      if (table.count(entry.first) == 0) result &= unchanged(entry.second, params);
  }
  return result;
}

}  // namespace

BDD basic_agent::encode_evolution_smv(bdd_parameters* params) {
  BDD result = params->manager->bddOne();
  if (evolution == nullptr || evolution->empty()) return result;
  int verbosity = options["verbosity"];
  int counter = 0;
  std::map<std::string, BDD> table =
      relations_by_variable(synchronous_work_list(*this), params, true, &counter);
  if (verbosity >= 5) std::cout << "\n        encoding negation of all conditions ...";
  result &= frames_of_unassigned(*this, table, params);
  if (verbosity >= 3)
    std::cout << "\n        adding " << table.size() << " transitions togethers ..." << std::flush;
  counter = 0;
  return combine_relations(result, table, params, &counter);
}

BDD basic_agent::encode_evolution_smv_scc(std::vector<std::set<int>*>* lines_of_scc, bdd_parameters* params) {
  BDD result = params->manager->bddOne();
  if (evolution == nullptr || evolution->empty()) return result;
  int verbosity = options["verbosity"];
  for (int scc : *top_order) {
    if (verbosity >= 1) std::cout << "encoding evolution for scc " << scc << ": ";
    int counter = 0;
    std::list<evolution_line*> items;
    for (int line : *(*lines_of_scc)[scc]) items.push_back((*evolution)[line]);
    std::map<std::string, BDD> table = relations_by_variable(items, params, false, &counter);
    (*scc_bdd)[scc] = combine_relations(result, table, params, &counter);
  }
  return result;
}
