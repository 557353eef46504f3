#pragma once
// Conditions: trees of and, or and not over comparisons of terms, with their type checks and
// their encoding into BDDs over the current-state (and action) bits.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/model/terms.h"

class basic_agent;
struct bdd_parameters;

// Agent name to agent.
using agent_table = std::map<std::string, basic_agent*>;

// Common root of the condition classes.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;
  virtual std::string to_string() { return ""; }
};

// A named proposition.
class atomic_proposition : public Object {
 public:
  explicit atomic_proposition(std::string* proposition) : proposition(proposition) {}
  std::string to_string() override { return get_proposition(); }
  std::string get_proposition();

 private:
  std::string* proposition;
};

// Comparison codes (logic_expression::get_op).
enum : unsigned char { CMP_EQ = 0, CMP_NEQ = 1, CMP_LT = 2, CMP_LE = 3, CMP_GT = 4, CMP_GE = 5 };

// The comparison code that keeps the relation when its two sides change places (< and >,
// <= and >= swap; = and <> stay).
unsigned char mirrored_comparison(unsigned char op);

// One comparison, left op right. The comparison owns its operands except variable terms.
class logic_expression : public Object {
 public:
  logic_expression(unsigned char op, expression* left, expression* right)
      : op(op), operand0(left), operand1(right) {}
  ~logic_expression() override;

  unsigned char get_op() const { return op; }
  // Operand 0 or 1; a bad index or a missing operand ends the process.
  expression* get_operand(unsigned char i);
  // Same code and structurally equal operands.
  bool equal_to(logic_expression* other);
  // Operands structurally equal to left and right; the code is not compared.
  bool equal_to(expression* left, expression* right);
  // left, operator, right with no blanks between them, as in x<=3.
  std::string to_string() override;
  // The comparison as a model writes it: the terms with the parentheses their grouping needs
  // (expression::to_written_string), the operator between blanks, as in x * (y + 1) <= 3.
  std::string to_written_string();
  // Adds the bare names of the variables the comparison reads (an action test adds the action).
  void collect_vars(std::set<std::string>* vars);

  // Type check in an agent's conditions; binds variables, resolves action tests and turns
  // identifiers naming enumeration values into enumeration constants. Prints what it rejects.
  bool check_evolution(variable_domains* obsvars, variable_domains* vars, std::string agent_name,
                       agent_table* agents);
  // Type check of an initial-state atom, whose variables are qualified by agent names.
  bool check_global_consistency(agent_variable_domains* vars);

  // base AND the states (and action codes) where the comparison holds.
  BDD encode_bdd(bdd_parameters* params, BDD base);

 private:
  // The comparison's BDD, before the base is applied.
  BDD comparison_bdd(bdd_parameters* params);
  BDD action_test_bdd(bdd_parameters* params);
  bool check_action_test(std::string agent_name, agent_table* agents);
  BDD compare_two_variables(bdd_parameters* params);
  BDD compare_with_bitwise_term(bdd_parameters* params);
  BDD compare_integers(bdd_parameters* params);
  BDD negated_for_neq(const BDD& b) const { return op == CMP_NEQ ? !b : b; }
  // left, the operator between two copies of blank, right.
  std::string text(const std::string& left, const std::string& right, const std::string& blank) const;

  unsigned char op;
  expression* operand0;
  expression* operand1;

  friend class comparison_check;
};

// Condition node kinds (bool_expression::get_op).
enum : unsigned char {
  COND_LEAF = 0,
  COND_AND = 1,
  COND_OR = 2,
  COND_NOT = 3,
  COND_OTHER = 4,
  COND_TRUE = 5,
  COND_FALSE = 6,
};

// A condition tree node: a leaf holding a comparison, and, or, not, or the marker of a
// protocol's closing Other line. A node deletes its non-leaf children; leaves may be shared.
class bool_expression : public Object {
 public:
  // The Other marker.
  bool_expression() : op(COND_OTHER), operand0(nullptr), operand1(nullptr) {}
  // A leaf (op 0, a comparison) or a not node (op 3, a child).
  bool_expression(unsigned char op, Object* operand) : op(op), operand0(operand), operand1(nullptr) {}
  // An and (1) or or (2) node.
  bool_expression(unsigned char op, Object* left, Object* right) : op(op), operand0(left), operand1(right) {}
  ~bool_expression() override;

  unsigned char get_op() const { return op; }
  bool is_other_branch() const { return op == COND_OTHER; }
  // Operand 0 or 1; a bad index or a missing operand ends the process.
  Object* get_operand(unsigned char i);
  // Structural equality.
  bool equal_to(bool_expression* other);
  // A leaf whose comparison has operands equal to left and right (any comparison code).
  bool equal_to(expression* left, expression* right);
  std::string to_string() override;
  // Appends the maximal operand list of a chain of kind k (this node's own operands when its
  // kind is k, else this node).
  void collect_exprs(std::vector<bool_expression*>* out, unsigned int k);
  // Adds the bare names of the variables the condition reads.
  void collect_vars(std::set<std::string>* vars);

  // The condition's BDD, every leaf conjoined with base.
  BDD encode_bdd_flat(bdd_parameters* params, BDD base);

  // Check drivers: a chain stops at its first failing operand.
  bool check_var_and_value_flat(variable_domains* obsvars, variable_domains* vars, std::string agent_name,
                                agent_table* agents);
  bool check_evolution_flat(variable_domains* obsvars, variable_domains* vars, std::string agent_name,
                            agent_table* agents);
  bool check_global_consistency_flat(agent_variable_domains* vars);

 private:
  bool_expression* child(int i) const { return static_cast<bool_expression*>(i == 0 ? operand0 : operand1); }
  // An and, an or or a not: a node whose children are nodes. The walks follow the chain of
  // their left children in a loop, and go a call deeper only for what stands on the right.
  bool is_connective() const { return op == COND_AND || op == COND_OR || op == COND_NOT; }
  // Moves the nodes that belong to this one into `out`, leaving it without them.
  void detach_owned(std::vector<bool_expression*>* out);
  // Appends the text (to_string).
  void write_text(std::string* out);
  // The text of a node that is no connective.
  std::string own_text();
  // The first node below this one that is no negation; `negated` tells whether an odd number
  // of negations stood above it.
  bool_expression* below_negations(bool* negated);
  logic_expression* comparison() const { return static_cast<logic_expression*>(operand0); }
  // The shared walk of the three check drivers; the leaf check and the Other answer vary.
  template <typename LeafCheck>
  bool check_flat(LeafCheck leaf_check, bool other_passes);

  unsigned char op;
  Object* operand0;
  Object* operand1;
};
