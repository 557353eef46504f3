// The agent's protocol and asynchronous evolution as BDDs.
#include "utilities/model/basic_agent.h"

#include <iostream>
#include <map>
#include <set>
#include <string>

#include "utilities/model/assignment.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/model/conditions.h"
#include "utilities/model/domains.h"
#include "utilities/model/evolution_line.h"
#include "utilities/common/options.h"
#include "utilities/model/protocol_line.h"
#include "utilities/model/terms.h"
#include "utilities/encoding/union_relation.h"

namespace {

// Current value equals next value on every bit of the listed variables.
BDD unchanged(bdd_parameters* params, const std::vector<basictype*>& variables) {
  std::vector<BDD> current, next;
  for (basictype* var : variables)
    for (int bit = var->get_index_begin(); bit <= var->get_index_end(); ++bit) {
      current.push_back((*params->state_vars)[bit]);
      next.push_back((*params->next_state_vars)[bit]);
    }
  return params->manager->Xeqy(current, next);
}

void progress(int level, const char* text) {
  if (options["verbosity"] >= level) std::cout << "\n" << text << std::flush;
}

// The union of the line relations formed as a balanced tree of pairwise unions, each step told
// at verbosity 3.
BDD union_of_lines(Cudd* manager, std::vector<BDD> lines) {
  union_steps steps;
  if (options["verbosity"] >= 3) {
    steps.joining = [](size_t k, const BDD& first, const BDD& second) {
      std::cout << "\n        adding transitions " << k << " (" << first.nodeCount() << ") and " << k + 1
                << " (" << second.nodeCount() << ") ..." << std::flush;
    };
    steps.joined = [](const BDD& joined) { std::cout << " " << joined.nodeCount() << std::flush; };
    steps.passed = [](size_t k, const BDD& set) {
      std::cout << "\n        adding transition " << k << " (" << set.nodeCount() << ") ..." << std::flush;
    };
  }
  return balanced_union(manager, std::move(lines), steps);
}

}  // namespace

// An action the agent does not declare gives false, so a protocol line naming it allows nothing.
// Otherwise each action bit gets the literal its code stores at the same offset, e.g. with action
// bits 4 to 5 and code {true, false} the result is a4 & !a5.
BDD basic_agent::encode_action(bdd_parameters* params, const std::string& action) const {
  auto code = action_indices->find(action);
  if (code == action_indices->end()) return params->manager->bddZero();
  BDD result = params->manager->bddOne();
  for (int bit = action_index_begin; bit <= action_index_end; ++bit) {
    const BDD& var = (*params->action_vars)[bit];
    result &= (*code->second)[bit - action_index_begin] ? var : !var;
  }
  return result;
}

// No protocol, or an empty one, leaves the actions unconstrained (true). With at most one action
// the action bits are not constrained either, and each line adds just its guard.
BDD basic_agent::encode_protocol(bdd_parameters* params) const {
  Cudd* manager = params->manager;
  if (protocol == nullptr || protocol->empty()) return manager->bddOne();
  const bool several_actions = actions != nullptr && actions->size() > 1;
  // An "other" branch gets its guard from the earlier lines only when the last line is one; only
  // then are the negated guards gathered.
  const bool other_last = protocol->back()->get_condition()->is_other_branch();
  BDD result = manager->bddZero();
  BDD none_before = manager->bddOne();  // no earlier guard holds
  for (protocol_line* line : *protocol) {
    BDD allowed = several_actions ? manager->bddZero() : manager->bddOne();
    if (several_actions)
      for (const std::string& action : *line->get_actions()) allowed |= encode_action(params, action);
    BDD guard;
    if (other_last && line->get_condition()->is_other_branch()) {
      guard = none_before;
    } else {
      guard = line->get_condition()->encode_bdd_flat(params, manager->bddOne());
      if (other_last) none_before &= !guard;
    }
    // A union over the lines, so a state where several guards hold allows the actions of all those
    // lines.
    result |= guard & allowed;
  }
  return result;
}

// The relation and the union form come from one pass; `lines` stays null when some line assigns a
// variable outside the agent's frame.
BDD basic_agent::encode_evolution(bdd_parameters* params, std::shared_ptr<const union_form>* lines) const {
  std::shared_ptr<const union_form> found;
  BDD relation = encode_evolution_lines(params, true, &found);
  if (lines != nullptr) *lines = std::move(found);
  return relation;
}

// Skips building the relation and returns only the line form, or null when no form could be built.
std::shared_ptr<const union_form> basic_agent::evolution_lines(bdd_parameters* params) const {
  std::shared_ptr<const union_form> lines;
  encode_evolution_lines(params, false, &lines);
  return lines;
}

BDD basic_agent::encode_evolution_lines(bdd_parameters* params, bool form_relation,
                                        std::shared_ptr<const union_form>* lines) const {
  Cudd* manager = params->manager;
  // The frame follows name order, and `positions` indexes into it: a 2-bit x then a 1-bit y give x
  // = {0, 1} and y = {2}.
  std::vector<basictype*> all = variables_in_name_order();
  // The frame of the union form: every bit of the agent, and each variable's positions in it.
  std::vector<BDD> from, to;
  std::map<std::string, std::vector<size_t>> positions;
  for (basictype* var : all)
    for (int bit = var->get_index_begin(); bit <= var->get_index_end(); ++bit) {
      positions[var->get_name()].push_back(from.size());
      from.push_back((*params->state_vars)[bit]);
      to.push_back((*params->next_state_vars)[bit]);
    }
  union_form_builder form(manager, from, to);
  bool has_form = true;
  BDD moves = manager->bddZero();
  BDD none_enabled = manager->bddOne();
  std::vector<BDD> pending;
  // With paratran the line relations are kept and joined in a balanced tree at the end; otherwise
  // they are folded in one at a time.
  const bool balanced = options["paratran"] >= 1;
  int n = 0;
  // A null evolution counts as no lines, and the relation is then just the stay part.
  for (evolution_line* line : evolution ? *evolution : std::vector<evolution_line*>{}) {
    if (options["verbosity"] >= 4)
      std::cout << "\n      encoding evolution item " << n++ << " ..." << std::flush;
    progress(5, "        encoding assignements ...");
    std::set<std::string> assigned;
    for (assignment* a : *line->get_assignments()) assigned.insert(a->get_var()->get_variable_name());
    std::vector<size_t> changed;
    for (const std::string& name : assigned) {
      auto bits = positions.find(name);
      // Once false, has_form stays false, so no later line reaches the form.
      if (bits == positions.end())
        has_form = false;  // the line assigns a variable outside the agent's frame
      else
        changed.insert(changed.end(), bits->second.begin(), bits->second.end());
    }
    BDD move = line->encode_bdd_assignements(params);
    progress(5, "        encoding bddcondition ...");
    BDD guard = line->encode_bdd_condition(params);
    // The form line holds no frame for the untouched variables: the changed positions stand for
    // it.
    if (has_form) form.add_line(move & guard, changed);
    // Gathered even in lines-only mode, since the form's stay part needs it.
    none_enabled &= !guard;
    if (!form_relation) continue;
    progress(5, "        encoding unchanged variables ...");
    // Only the relation reads the frame of the variables the line leaves as they are.
    std::vector<basictype*> untouched;
    for (basictype* var : all)
      if (assigned.count(var->get_name()) == 0) untouched.push_back(var);
    // When a line assigns every variable, no frame is conjoined.
    if (!untouched.empty()) move &= unchanged(params, untouched);
    progress(5, "        adding transition to the union ...");
    if (balanced)
      pending.push_back(move & guard);
    else
      moves |= move & guard;
  }
  if (balanced && !pending.empty()) moves = union_of_lines(params->manager, std::move(pending));
  // Lines-only mode: the empty BDD returned is not meant to be read.
  if (!form_relation) {
    form.add_stay(none_enabled);
    if (has_form) *lines = std::make_shared<const union_form>(form.take());
    return BDD();
  }
  progress(5, "        encoding negation of all conditions ...");
  form.add_stay(none_enabled);
  BDD stay = unchanged(params, all);
  progress(5, "        encoding last transition ...");
  // With lines (m1, g1) and (m2, g2) the relation is (m1 & g1) | (m2 & g2) | (!g1 & !g2 & stay):
  // the agent keeps every variable only when no guard holds.
  none_enabled &= stay;
  progress(5, "        adding last transition to the union ...");
  BDD relation = moves | none_enabled;
  if (has_form) *lines = std::make_shared<const union_form>(form.take());
  return relation;
}
