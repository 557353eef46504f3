// Conditions: trees of Boolean operators over comparisons.
#include "utilities/model/conditions.h"

#include "utilities/common/bdd_parameters.h"
#include "utilities/common/large_stack.h"
#include "utilities/common/stop.h"

std::string atomic_proposition::get_proposition() {
  if (proposition == nullptr) stop_with_message("atomic proposition is unknown!");
  return *proposition;
}

bool_expression::~bool_expression() {
  // The nodes that belong to this one are released from a list, so that a long chain does not
  // nest one destructor call per node.
  std::vector<bool_expression*> owned;
  detach_owned(&owned);
  while (!owned.empty()) {
    bool_expression* node = owned.back();
    owned.pop_back();
    // Each popped node hands over its own connective children before it is deleted. Its destructor
    // then finds nothing left to release, so no destructor call nests inside another.
    node->detach_owned(&owned);
    delete node;
  }
}

void bool_expression::detach_owned(std::vector<bool_expression*>* out) {
  if (!is_connective()) return;
  for (Object** operand : {&operand0, &operand1}) {
    auto* node = static_cast<bool_expression*>(*operand);
    // A leaf child is never queued, because leaves may be shared. Its pointer is still cleared, so
    // no node deleted here deletes that leaf.
    if (node != nullptr && node->op != COND_LEAF) out->push_back(node);
    *operand = nullptr;
  }
}

// Index 1 exists only for and/or nodes. On a not or a leaf it stops with "does not exist"; on
// Other, TRUE or FALSE it passes that test but operand1 is null, so it stops with "is undefined".
Object* bool_expression::get_operand(unsigned char i) {
  std::string prefix = "error: bool operand " + std::to_string(i);
  if (i >= 2 || (i == 1 && (op == COND_LEAF || op == COND_NOT)))
    stop_with_message(prefix + " does not exist!");
  Object* operand = i == 0 ? operand0 : operand1;
  if (operand == nullptr) stop_with_message(prefix + " is undefined!");
  return operand;
}

// Walks the chain of left children in the loop and recurses only into right children. A kind
// mismatch at any step returns false. Other, TRUE and FALSE nodes are equal by kind alone.
bool bool_expression::equal_to(bool_expression* other) {
  ensure_nesting_room();
  bool_expression* node = this;
  while (node->op == other->op) {
    switch (node->op) {
      case COND_LEAF:
        return node->comparison()->equal_to(other->comparison());
      case COND_AND:
      case COND_OR:
        if (!node->child(1)->equal_to(other->child(1))) return false;
        [[fallthrough]];
      case COND_NOT:
        node = node->child(0);
        other = other->child(0);
        break;
      case COND_OTHER:
      case COND_TRUE:
      case COND_FALSE:
        return true;
      default:
        return false;
    }
  }
  return false;
}

// Holds only for a leaf; the leaf's comparison code plays no part.
bool bool_expression::equal_to(expression* left, expression* right) {
  return op == COND_LEAF && comparison()->equal_to(left, right);
}

std::string bool_expression::to_string() {
  std::string text;
  write_text(&text);
  return text;
}

// The text of an and or an or is its left operand's, the connective between blanks and its
// right operand's; a not puts "! " before its operand's. Down the chain of left operands the
// "! " come top first, what follows the left operand bottom first.
void bool_expression::write_text(std::string* out) {
  ensure_nesting_room();
  std::vector<bool_expression*> chain{this};
  while (chain.back()->is_connective()) chain.push_back(chain.back()->child(0));
  for (bool_expression* node : chain)
    if (node->op == COND_NOT) *out += "! ";
  *out += chain.back()->own_text();
  // Example: (a and b) or c gives chain [or, and, a]. After "a" comes " and b" for the and node,
  // then " or c" for the or node, so the text is "a and b or c". For not(a and b) it is "! a and
  // b".
  for (auto at = chain.rbegin() + 1; at != chain.rend(); ++at) {
    if ((*at)->op == COND_NOT) continue;
    *out += (*at)->op == COND_AND ? " and " : " or ";
    (*at)->child(1)->write_text(out);
  }
}

// write_text only calls this on the last node of a left chain, which is never a connective, so the
// default case is not reached from there.
std::string bool_expression::own_text() {
  switch (op) {
    case COND_LEAF:
      return operand0->to_string();
    case COND_OTHER:
      return "Other";
    case COND_TRUE:
      return "TRUE";
    case COND_FALSE:
      return "FALSE";
    default:
      return "error: should not happen.";
  }
}

// Example: with k = COND_AND, and(and(a,b),c) appends a, b, c. A node of another kind is appended
// whole and not opened, so with k = COND_AND the node not(d) stays one operand. A root whose kind
// is not k appends only itself.
void bool_expression::collect_exprs(std::vector<bool_expression*>* out, unsigned int k) {
  // An explicit stack keeps long chains (an initial-state condition fixing every variable) off
  // the call stack; children are pushed right first so that operands come out left to right.
  std::vector<bool_expression*> pending{this};
  while (!pending.empty()) {
    bool_expression* node = pending.back();
    pending.pop_back();
    if (node->op != k) {
      out->push_back(node);
      continue;
    }
    for (int i = 1; i >= 0; --i)
      if (node->child(i) != nullptr) pending.push_back(node->child(i));
  }
}

// Every node is visited, but only leaves add names; Other, TRUE and FALSE add none.
void bool_expression::collect_vars(std::set<std::string>* vars) {
  std::vector<bool_expression*> pending{this};
  while (!pending.empty()) {
    bool_expression* node = pending.back();
    pending.pop_back();
    if (node->op == COND_LEAF) node->comparison()->collect_vars(vars);
    if (node->is_connective()) pending.push_back(node->child(0));
    if (node->op == COND_AND || node->op == COND_OR) pending.push_back(node->child(1));
  }
}

bool_expression* bool_expression::below_negations(bool* negated) {
  bool_expression* node = this;
  // Example: not(not(x)) returns x with negated false; not(x) returns x with negated true.
  for (*negated = false; node->op == COND_NOT; node = node->child(0)) *negated = !*negated;
  return node;
}

BDD bool_expression::encode_bdd_flat(bdd_parameters* params, BDD base) {
  ensure_nesting_room();
  bool negated;
  bool_expression* node = below_negations(&negated);
  // The default case keeps base, so the Other marker encodes as base itself.
  BDD result = base;  // the Other marker
  switch (node->op) {
    case COND_LEAF:
      result = node->comparison()->encode_bdd(params, base);
      break;
    case COND_AND:
    case COND_OR: {
      std::vector<bool_expression*> operands;
      // A whole same-kind chain is gathered at once, so a long conjunction costs one call per
      // operand rather than one level of nesting per node. The fold starts from the identity: one
      // for and, zero for or.
      node->collect_exprs(&operands, node->op);
      const bool conjunction = node->op == COND_AND;
      result = conjunction ? params->manager->bddOne() : params->manager->bddZero();
      for (bool_expression* operand : operands) {
        BDD value = operand->encode_bdd_flat(params, base);
        result = conjunction ? result & value : result | value;
      }
      break;
    }
    case COND_TRUE:
      result = params->manager->bddOne();
      break;
    case COND_FALSE:
      result = params->manager->bddZero();
      break;
    default:
      break;
  }
  // An odd count of negations complements the whole result, leaf or chain.
  return negated ? !result : result;
}

template <typename LeafCheck>
bool bool_expression::check_flat(LeafCheck leaf_check, bool other_passes) {
  ensure_nesting_room();
  bool negated;  // a negation changes nothing in what is checked
  bool_expression* node = below_negations(&negated);
  switch (node->op) {
    case COND_LEAF:
      // The leaf check sees the comparison and never sees the negations above it.
      return leaf_check(node->comparison());
    case COND_AND:
    case COND_OR: {
      std::vector<bool_expression*> operands;
      node->collect_exprs(&operands, node->op);
      for (bool_expression* operand : operands)
        if (!operand->check_flat(leaf_check, other_passes)) return false;
      return true;
    }
    case COND_OTHER:
      return other_passes;
    // TRUE and FALSE nodes reach the default case and fail the check.
    default:
      return false;
  }
}

// This uses the same leaf check as check_evolution_flat. It differs only in that an Other line
// passes here and fails there.
bool bool_expression::check_var_and_value_flat(variable_domains* obsvars, variable_domains* vars,
                                               std::string agent_name, agent_table* agents) {
  return check_flat(
      [&](logic_expression* c) { return c->check_evolution(obsvars, vars, agent_name, agents); }, true);
}

bool bool_expression::check_evolution_flat(variable_domains* obsvars, variable_domains* vars,
                                           std::string agent_name, agent_table* agents) {
  return check_flat(
      [&](logic_expression* c) { return c->check_evolution(obsvars, vars, agent_name, agents); }, false);
}

// The Other marker fails this check.
bool bool_expression::check_global_consistency_flat(agent_variable_domains* vars) {
  return check_flat([&](logic_expression* c) { return c->check_global_consistency(vars); }, false);
}
