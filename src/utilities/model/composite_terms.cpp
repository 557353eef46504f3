// Composite terms: arithmetic and bit operations over terms.
#include "utilities/model/terms.h"

#include <iostream>

#include "utilities/common/large_stack.h"
#include "utilities/common/stop.h"

composite_expression::~composite_expression() {
  // The operands that belong to the term are released from a list, so that a long chain does
  // not nest one destructor call per operator.
  std::vector<expression*> owned;
  detach_owned(&owned);
  // Each popped composite hands over its own operands before deletion; detach_owned has set them
  // to null, so its destructor then finds nothing to free and the chain never nests destructor
  // calls.
  while (!owned.empty()) {
    expression* term = owned.back();
    owned.pop_back();
    if (is_arithmetic_term(term->get_type()) || is_bitwise_term(term->get_type()))
      static_cast<composite_expression*>(term)->detach_owned(&owned);
    delete term;
  }
}

// Every operand is set to null, but only constants and composites of the term's own kind go to out
// to be freed; variables and terms of another kind are not freed here.
void composite_expression::detach_owned(std::vector<expression*>* out) {
  for (expression** operand : {&operand0, &operand1}) {
    if (*operand == nullptr) continue;
    const unsigned char code = (*operand)->get_type();
    if (is_own_kind_constant(code) || is_own_kind_composite(code)) out->push_back(*operand);
    *operand = nullptr;
  }
}

// Indices above 1 and unset operands stop with a message; any term that is not arithmetic is
// called boolean in it.
expression* composite_expression::get_operand(unsigned char i) {
  std::string kind = is_arithmetic_term(type) ? "arithmetic" : "boolean";
  std::string prefix = "error: " + kind + " operand " + std::to_string(i);
  if (i > 1) stop_with_message(prefix + " does not exist!");
  expression* operand = i == 0 ? operand0 : operand1;
  if (operand == nullptr) stop_with_message(prefix + " is undefined!");
  return operand;
}

// Follows left operands while they are composites of the term's own kind: spine[0] is this, and
// the last entry is the bottom term, whose left operand is something else. For "(a + b) - c" the
// spine is the minus then the plus, with a at the bottom. Walking it in a loop keeps long
// left-nested chains from nesting calls; only right operands recurse.
std::vector<composite_expression*> composite_expression::left_spine() {
  std::vector<composite_expression*> spine{this};
  while (is_own_kind_composite(spine.back()->operand0->get_type()))
    spine.push_back(static_cast<composite_expression*>(spine.back()->operand0));
  return spine;
}

// Operator texts of the codes from TERM_PLUS on.
static const char* const operator_texts[8] = {"+", "-", "*", "/", "&", "|", "~", "^"};

// A higher value binds tighter: 0 for + - | ^, 1 for the other binary operators such as * / &, and
// 2 for the negation.
int composite_expression::binding() const {
  switch (type) {
    case TERM_PLUS:
    case TERM_MINUS:
    case TERM_BITOR:
    case TERM_BITXOR:
      return 0;
    case TERM_BITNOT:
      return 2;
    default:
      return 1;
  }
}

// Operators of one binding group apply from the left, so a right operand of the same binding
// needs parentheses as much as an operand that binds less; the negation applies to an element
// only. A term of the other kind stands as one element.
bool composite_expression::groups_operand(int i) const {
  // For example "a - (b - c)" keeps its parentheses, since the right operand binds the same, while
  // "a * b + c" needs none for its left operand, which binds more. Under a negation any composite
  // of the own kind is grouped, as in "~ (a & b)".
  expression* operand = i == 0 ? operand0 : operand1;
  if (!is_own_kind_composite(operand->get_type())) return false;
  const int inner = static_cast<composite_expression*>(operand)->binding();
  return type == TERM_BITNOT || inner < binding() || (i == 1 && inner == binding());
}

// A term's text is "~ " and its operand, or its left operand, the operator between blanks and
// its right operand. Down the spine, what stands before the left operand comes top first and
// what follows it bottom first.
void composite_expression::write_text(std::string* out, bool written) {
  ensure_nesting_room();
  const auto text_of = [written](expression* term) {
    return written ? term->to_written_string() : term->to_string();
  };
  const std::vector<composite_expression*> spine = left_spine();
  // Top to bottom: each negation writes its operator, and each grouped left operand opens a
  // parenthesis.
  for (composite_expression* term : spine) {
    if (term->operand_count() == 1) *out += std::string(operator_texts[term->type - TERM_PLUS]) + " ";
    if (written && term->groups_operand(0)) *out += "(";
  }
  *out += text_of(spine.back()->operand0);
  // Bottom to top: close the term's left parenthesis, then write its operator and right operand.
  // For "(a + b) * c" this gives "(", "a", " + b", ")", " * c". Parentheses appear only in the
  // written form, while operators have blanks around them in both forms.
  for (auto at = spine.rbegin(); at != spine.rend(); ++at) {
    composite_expression* term = *at;
    if (written && term->groups_operand(0)) *out += ")";
    if (term->operand_count() == 1) continue;
    *out += std::string(" ") + operator_texts[term->type - TERM_PLUS] + " ";
    const bool grouped = written && term->groups_operand(1);
    if (grouped) *out += "(";
    // A composite right operand writes into the same string rather than returning its own; text_of
    // serves the rest.
    if (is_own_kind_composite(term->operand1->get_type()))
      static_cast<composite_expression*>(term->operand1)->write_text(out, written);
    else
      *out += text_of(term->operand1);
    if (grouped) *out += ")";
  }
}

std::string composite_expression::to_string() {
  std::string text;
  write_text(&text, false);
  return text;
}

std::string composite_expression::to_written_string() {
  std::string text;
  write_text(&text, true);
  return text;
}

bool composite_expression::equal_to(expression* other) {
  // Walks both left spines together: at each level the codes must match and binary terms must have
  // equal right operands. At this term's bottom the left operands decide; a level where the
  // other's code differs, including a shorter chain on the other side, gives false.
  ensure_nesting_room();
  composite_expression* term = this;
  while (other->get_type() == term->type) {
    auto* that = static_cast<composite_expression*>(other);
    if (term->operand_count() == 2 && !term->operand1->equal_to(that->operand1)) return false;
    if (!is_own_kind_composite(term->operand0->get_type())) return term->operand0->equal_to(that->operand0);
    term = static_cast<composite_expression*>(term->operand0);
    other = that->operand0;
  }
  return false;
}

void composite_expression::collect_vars(std::set<std::string>* vars) {
  // An explicit stack instead of recursion; null operands are skipped, and only operands that
  // is_own_kind_composite accepts are descended into, so variables inside other terms are not
  // collected here.
  std::vector<composite_expression*> pending{this};
  while (!pending.empty()) {
    composite_expression* term = pending.back();
    pending.pop_back();
    for (expression* operand : {term->operand0, term->operand1}) {
      if (operand == nullptr) continue;
      const unsigned char code = operand->get_type();
      if (code == TERM_VARIABLE) vars->insert(static_cast<variable*>(operand)->get_variable_name());
      if (is_own_kind_composite(code)) pending.push_back(static_cast<composite_expression*>(operand));
    }
  }
}

namespace {
// What resolving a variable operand gives: bound, reported, or reported and ending the check.
enum class resolution { bound, failed, stop };

// Binds v to its domain in the table when it is there; otherwise reports it as undefined.
resolution bind_from(variable* v, variable_domains* table) {
  // A null table or a name missing from it counts as undefined and is reported; the result is
  // never stop.
  if (table != nullptr) {
    auto found = table->find(v->get_variable_name());
    if (found != table->end()) {
      v->set_var_type(found->second);
      return resolution::bound;
    }
  }
  std::cout << "        variable " << v->get_variable_name() << " is not defined." << std::endl;
  return resolution::failed;
}
}  // namespace

template <typename Resolve, typename Recurse>
bool composite_expression::check_operand(int i, Resolve& resolve, Recurse& recurse, bool* stop) {
  // Variables are resolved and count only when bound, and only a variable operand sets *stop.
  // Own-kind composites are checked through recurse, own-kind constants pass, and anything else is
  // reported as a wrong type.
  static const char* const sides[2] = {"left", "right"};
  expression* operand = i == 0 ? operand0 : operand1;
  const unsigned char code = operand->get_type();
  if (code == TERM_VARIABLE) {
    const resolution r = resolve(static_cast<variable*>(operand));
    *stop = r == resolution::stop;
    return r == resolution::bound;
  }
  if (is_own_kind_composite(code)) return recurse(static_cast<composite_expression*>(operand));
  if (is_own_kind_constant(code)) return true;
  std::cout << "        " << sides[i] << " hand side in" << to_string() << " has a wrong type." << std::endl;
  return false;
}

// Each term examines its left operand, then its right one, unless resolving the left one ends
// its check; the spine is checked bottom first, each term's left operand being the term below.
template <typename Resolve, typename Recurse>
bool composite_expression::check_operands(Resolve resolve, Recurse recurse) {
  ensure_nesting_room();
  const std::vector<composite_expression*> spine = left_spine();
  bool stop = false;
  // The bottom term's left operand is the only left operand that is not itself a term of the
  // spine.
  bool result = spine.back()->check_operand(0, resolve, recurse, &stop);
  for (auto at = spine.rbegin(); at != spine.rend(); ++at) {
    // A failure does not end the walk; it only makes the result false, so every error in the chain
    // is reported.
    if (!stop && (*at)->operand_count() == 2 && !(*at)->check_operand(1, resolve, recurse, &stop))
      result = false;
    // stop only skips the right operand of the term whose left operand raised it; the higher terms
    // are still checked.
    stop = false;
  }
  return result;
}

bool composite_expression::check_var_and_value(variable_domains* obsvars, variable_domains* vars) {
  return check_operands(
      [&](variable* v) {
        // A variable without an agent is looked up in vars, one of the agent "Environment" in
        // obsvars, and one of any other agent is reported as undefined; no variable here ends a
        // term's check.
        if (v->is_agent_name_null()) return bind_from(v, vars);
        if (v->get_agent_name() == "Environment") return bind_from(v, obsvars);
        return bind_from(v, nullptr);
      },
      [&](composite_expression* e) { return e->check_var_and_value(obsvars, vars); });
}

bool composite_expression::check_var_and_value(agent_variable_domains* vars) {
  return check_operands(
      [&](variable* v) {
        // Every variable must name an agent. An unknown agent ends its term's check and skips that
        // term's right operand; a variable without an agent, or one not in its agent, is reported
        // and only fails.
        if (v->is_agent_name_null()) {
          std::cout << "        variable " << v->get_variable_name() << " must be accompanied by agent"
                    << std::endl;
          return resolution::failed;
        }
        auto agent = vars->find(v->get_agent_name());
        if (agent == vars->end()) {
          std::cout << "    undefined agent " << v->get_agent_name() << std::endl;
          return resolution::stop;
        }
        auto found = agent->second.find(v->get_variable_name());
        if (found == agent->second.end()) {
          std::cout << "        variable " << v->get_variable_name() << " is not defined in agent "
                    << v->get_agent_name() << std::endl;
          return resolution::failed;
        }
        v->set_var_type(found->second);
        return resolution::bound;
      },
      [&](composite_expression* e) { return e->check_var_and_value(vars); });
}

// Arithmetic terms.

ADD arithmetic_expression::build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                                          std::map<std::string, ADD>* add_cache) {
  ensure_nesting_room();
  const std::vector<composite_expression*> spine = left_spine();
  // The bottom's left operand is built first, then each term's right operand from the bottom up,
  // so "a - b - c" is (a - b) - c. Codes other than plus, minus and times divide.
  ADD value = spine.back()->get_operand(0)->build_ADD_tree(manager, add_vars, add_cache);
  for (auto at = spine.rbegin(); at != spine.rend(); ++at) {
    auto* term = static_cast<arithmetic_expression*>(*at);
    const ADD right = term->operand1->build_ADD_tree(manager, add_vars, add_cache);
    switch (term->type) {
      case TERM_PLUS:
        value = value + right;
        break;
      case TERM_MINUS:
        value = value - right;
        break;
      case TERM_TIMES:
        value = value * right;
        break;
      default:
        value = value.Divide(right);
    }
  }
  return value;
}

// Arithmetic terms have no truth value: both sets are empty.
BDD arithmetic_expression::encode_BDD_true(Cudd* manager, std::vector<BDD>*) { return manager->bddZero(); }

BDD arithmetic_expression::encode_BDD_false(Cudd* manager, std::vector<BDD>*) { return manager->bddZero(); }

// Bitwise terms.

ADD bit_expression::build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                                   std::map<std::string, ADD>* add_cache) {
  ensure_nesting_room();
  const std::vector<composite_expression*> spine = left_spine();
  // Operands are taken as 0/1 ADDs: AND is their product, ~ the complement, and XOR ~(a * b) * (a
  // | b), so a = 1, b = 1 gives 0 * 1 = 0 and a = 1, b = 0 gives 1 * 1 = 1.
  ADD value = spine.back()->get_operand(0)->build_ADD_tree(manager, add_vars, add_cache);
  for (auto at = spine.rbegin(); at != spine.rend(); ++at) {
    auto* term = static_cast<bit_expression*>(*at);
    if (term->type == TERM_BITNOT) {
      value = ~value;
      continue;
    }
    const ADD right = term->operand1->build_ADD_tree(manager, add_vars, add_cache);
    switch (term->type) {
      case TERM_BITAND:
        value = value * right;
        break;
      case TERM_BITOR:
        value = value | right;
        break;
      default:
        value = ~(value * right) * (value | right);
    }
  }
  return value;
}

BDD bit_expression::encode_BDD_true(Cudd* manager, std::vector<BDD>* vars) {
  // Only the true set is asked for, so the operands' false sets are built only where a negation or
  // an exclusive or needs them.
  return truth(manager, vars, true, false).when_true;
}

BDD bit_expression::encode_BDD_false(Cudd* manager, std::vector<BDD>* vars) {
  return truth(manager, vars, false, true).when_false;
}

namespace {
// What a term asks of the truth sets of its operands, given what is asked of its own: the
// negation swaps them, the exclusive or needs both.
std::pair<bool, bool> operand_wants(unsigned char op, std::pair<bool, bool> wants) {
  if (op == TERM_BITNOT) return {wants.second, wants.first};
  if (op == TERM_BITXOR) return {wants.first || wants.second, wants.first || wants.second};
  return wants;
}
}  // namespace

bit_expression::truth_sets bit_expression::truth(Cudd* manager, std::vector<BDD>* vars, bool want_true,
                                                 bool want_false) {
  // wants is filled top down, each term's request becoming what its operands must give; the sets
  // are then built bottom up. A set that was not asked for is left default-constructed and holds
  // no computed result.
  ensure_nesting_room();
  const auto sets_of = [&](expression* term, std::pair<bool, bool> wants) {
    if (is_bitwise_term(term->get_type()))
      return static_cast<bit_expression*>(term)->truth(manager, vars, wants.first, wants.second);
    truth_sets sets;
    if (wants.first) sets.when_true = term->encode_BDD_true(manager, vars);
    if (wants.second) sets.when_false = term->encode_BDD_false(manager, vars);
    return sets;
  };
  const std::vector<composite_expression*> spine = left_spine();
  // wants[k]: what spine[k] must give; its last entry is what the bottom's left operand must.
  std::vector<std::pair<bool, bool>> wants{{want_true, want_false}};
  for (composite_expression* term : spine) wants.push_back(operand_wants(term->get_type(), wants.back()));
  truth_sets sets = sets_of(spine.back()->get_operand(0), wants.back());
  // From the bottom term up, the sets built so far, which are the left operand's, are combined
  // with the right operand's.
  for (std::size_t k = spine.size(); k-- > 0;) {
    auto* term = static_cast<bit_expression*>(spine[k]);
    if (term->type == TERM_BITNOT) {
      // A negation's true set is its operand's false set, and its false set is the operand's true
      // set.
      std::swap(sets.when_true, sets.when_false);
      continue;
    }
    const truth_sets right = sets_of(term->operand1, wants[k + 1]);
    const auto [t, f] = wants[k];
    truth_sets result;
    switch (term->type) {
      case TERM_BITAND:
        // AND is true where both operands are true and false where either is false; OR is the
        // dual; the exclusive or is true where the operands differ and false where they agree.
        if (t) result.when_true = sets.when_true & right.when_true;
        if (f) result.when_false = sets.when_false | right.when_false;
        break;
      case TERM_BITOR:
        if (t) result.when_true = sets.when_true | right.when_true;
        if (f) result.when_false = sets.when_false & right.when_false;
        break;
      default:
        if (t) result.when_true = (sets.when_true & right.when_false) | (sets.when_false & right.when_true);
        if (f) result.when_false = (sets.when_true & right.when_true) | (sets.when_false & right.when_false);
    }
    sets = result;
  }
  return sets;
}
