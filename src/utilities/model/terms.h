#pragma once
// Terms: the operands of comparisons and the values of assignments. Leaf terms are variables,
// constants and action references; composite terms are arithmetic (an ADD of values) and
// bitwise (a pair of truth sets).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/model/domains.h"

class basic_agent;

// A variable table: variable name to domain.
using variable_domains = std::map<std::string, basictype*>;
// The variable tables of all agents: agent name to that agent's variable table.
using agent_variable_domains = std::map<std::string, std::map<std::string, basictype*>>;

// Term codes (get_type); for composite terms the code is the operator.
enum : unsigned char {
  TERM_VARIABLE = 0,
  TERM_BOOL = 1,
  TERM_INT = 2,
  TERM_ENUM = 3,
  TERM_ACTION = 4,
  TERM_PLUS = 5,
  TERM_MINUS = 6,
  TERM_TIMES = 7,
  TERM_DIVIDE = 8,
  TERM_BITAND = 9,
  TERM_BITOR = 10,
  TERM_BITNOT = 11,
  TERM_BITXOR = 12,
};

// Domain codes (basictype::get_type).
enum : unsigned char { DOMAIN_BOOL = 1, DOMAIN_RANGEDINT = 2, DOMAIN_ENUM = 3 };

inline bool is_arithmetic_term(unsigned char code) { return code >= TERM_PLUS && code <= TERM_DIVIDE; }
inline bool is_bitwise_term(unsigned char code) { return code >= TERM_BITAND && code <= TERM_BITXOR; }

class expression {
 public:
  explicit expression(unsigned char type) : type(type) {}
  expression(const expression&) = delete;
  expression& operator=(const expression&) = delete;
  virtual ~expression() = default;

  unsigned char get_type() const { return type; }
  // The term in the model's notation.
  virtual std::string to_string();
  // The term as a model writes it: its text with the parentheses that its grouping needs.
  virtual std::string to_written_string() { return to_string(); }
  // The term's numeric value in each current state.
  virtual ADD build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                             std::map<std::string, ADD>* add_cache);
  // The current states in which the term, read as a Boolean, is true (false).
  virtual BDD encode_BDD_true(Cudd* manager, std::vector<BDD>* vars);
  virtual BDD encode_BDD_false(Cudd* manager, std::vector<BDD>* vars);
  // Structural equality.
  virtual bool equal_to(expression* other);

 protected:
  unsigned char type;
};

// A reference to a state variable, qualified by an agent name or not.
class variable : public expression {
 public:
  explicit variable(std::string* name);
  variable(std::string* agent_name, std::string* name);
  variable(std::string* agent_name, std::string* name, basictype* var_type);

  std::string to_string() override;
  // Bounded integers: the domain's value ADD; Boolean and enumeration variables: 0.
  ADD build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                     std::map<std::string, ADD>* add_cache) override;
  BDD encode_BDD_true(Cudd* manager, std::vector<BDD>* vars) override;
  BDD encode_BDD_false(Cudd* manager, std::vector<BDD>* vars) override;
  bool equal_to(expression* other) override;
  // Same name, and the same agent name or both unqualified; domains are not compared.
  bool equal_to(variable* other);

  std::string get_variable_name();
  std::string get_agent_name();
  bool is_agent_name_null() const { return agent_name == nullptr; }
  // Binds the domain once; a bound domain is never replaced.
  void set_var_type(basictype* t);
  basictype* get_var_type() { return var_type; }
  void set_agent_name(std::string* name) { agent_name = name; }
  std::string* get_variable_name_point() { return variable_name; }
  const std::string* get_agent_name_point() const { return agent_name; }

 private:
  std::string* agent_name;
  std::string* variable_name;
  basictype* var_type;
};

class bool_value : public expression {
 public:
  explicit bool_value(bool value) : expression(TERM_BOOL), value(value) {}
  std::string to_string() override;
  ADD build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                     std::map<std::string, ADD>* add_cache) override;
  BDD encode_BDD_true(Cudd* manager, std::vector<BDD>* vars) override;
  BDD encode_BDD_false(Cudd* manager, std::vector<BDD>* vars) override;
  bool equal_to(expression* other) override;
  bool get_value() const { return value; }

 private:
  bool value;
};

class int_value : public expression {
 public:
  explicit int_value(int value) : expression(TERM_INT), value(value) {}
  std::string to_string() override;
  ADD build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                     std::map<std::string, ADD>* add_cache) override;
  BDD encode_BDD_true(Cudd* manager, std::vector<BDD>* vars) override;
  BDD encode_BDD_false(Cudd* manager, std::vector<BDD>* vars) override;
  bool equal_to(expression* other) override;
  int get_value() const { return value; }

 private:
  int value;
};

class enum_value : public expression {
 public:
  explicit enum_value(std::string* value) : expression(TERM_ENUM), value(value) {}
  std::string to_string() override;
  ADD build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                     std::map<std::string, ADD>* add_cache) override;
  BDD encode_BDD_true(Cudd* manager, std::vector<BDD>* vars) override;
  BDD encode_BDD_false(Cudd* manager, std::vector<BDD>* vars) override;
  bool equal_to(expression* other) override;
  std::string get_value();
  const std::string* get_value_point() const { return value; }

 private:
  std::string* value;
};

// The action of an agent: "M.Action", or "Action" for the agent in whose rule it stands.
class laction : public expression {
 public:
  laction();
  explicit laction(std::string* agent_name);
  laction(std::string* agent_name, basic_agent* agent);

  std::string to_string() override;
  ADD build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                     std::map<std::string, ADD>* add_cache) override;
  BDD encode_BDD_true(Cudd* manager, std::vector<BDD>* vars) override;
  BDD encode_BDD_false(Cudd* manager, std::vector<BDD>* vars) override;
  bool equal_to(expression* other) override;
  // Both unqualified, or qualified by equal names; the agents are not compared.
  bool equal_to(laction* other);

  std::string get_agent_name();
  bool is_agent_name_null() const { return agent_name == nullptr; }
  void set_agent_name(std::string* name) { agent_name = name; }
  // Binds the agent once.
  void set_agent(basic_agent* a);
  basic_agent* get_agent() { return agent; }

 private:
  std::string* agent_name;
  basic_agent* agent;
};

// What arithmetic and bitwise terms share: the term code is the operator; the constants and
// composite terms of the term's own kind among the operands belong to the term.
class composite_expression : public expression {
 public:
  composite_expression(unsigned char op, expression* left, expression* right)
      : expression(op), operand0(left), operand1(right) {}
  ~composite_expression() override;

  // Operand 0 or 1; a bad index or a missing operand ends the process.
  expression* get_operand(unsigned char i);
  std::string to_string() override;
  std::string to_written_string() override;
  bool equal_to(expression* other) override;
  // Adds the bare names of the variables the term reads.
  void collect_vars(std::set<std::string>* vars);
  // Checks the operands inside an agent's rules, binding the variables it finds: obsvars holds
  // what an "Environment"-qualified name refers to, vars the agent's own variables.
  bool check_var_and_value(variable_domains* obsvars, variable_domains* vars);
  // Checks operands that are agent-qualified variables against each agent's variable table.
  bool check_var_and_value(agent_variable_domains* vars);

  // The composite terms of this term's kind down its left operands, this term first: the
  // operators of a chain written without parentheses (a | b | c, n + 1 - m), which the walks
  // over terms follow in a loop. Only what is nested on the right needs a deeper call.
  std::vector<composite_expression*> left_spine();

 protected:
  // The operands that exist: one for the negation, two otherwise.
  int operand_count() const { return type == TERM_BITNOT ? 1 : 2; }
  // How tightly the operator binds among the operators of its kind: + - and | ^ least, then
  // * / and &, then ~.
  int binding() const;
  // Whether a term is a constant or a composite term of this term's kind: such operands belong
  // to the term and pass its check as they are (constants) or by recursion (composites).
  bool is_own_kind_constant(unsigned char code) const {
    return code == (is_arithmetic_term(type) ? TERM_INT : TERM_BOOL);
  }
  bool is_own_kind_composite(unsigned char code) const {
    return is_arithmetic_term(type) ? is_arithmetic_term(code) : is_bitwise_term(code);
  }

  expression* operand0;
  expression* operand1;

 private:
  // The walk shared by both checks: resolve handles a variable operand, recurse a composite
  // operand of this term's kind on the right.
  template <typename Resolve, typename Recurse>
  bool check_operands(Resolve resolve, Recurse recurse);
  // Checks operand i of this term alone; `stop` is set when the check must end at once.
  template <typename Resolve, typename Recurse>
  bool check_operand(int i, Resolve& resolve, Recurse& recurse, bool* stop);
  // Moves the operands that belong to the term into `out`, leaving the term without them.
  void detach_owned(std::vector<expression*>* out);
  // Appends the term's text: with the parentheses its grouping needs when written.
  void write_text(std::string* out, bool written);
  // Whether operand i needs parentheses in the written text.
  bool groups_operand(int i) const;
};

// A sum, difference, product or real quotient of integer-valued terms (codes 5 to 8).
class arithmetic_expression : public composite_expression {
 public:
  arithmetic_expression(unsigned char op, expression* left, expression* right)
      : composite_expression(op, left, right) {}
  ADD build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                     std::map<std::string, ADD>* add_cache) override;
  BDD encode_BDD_true(Cudd* manager, std::vector<BDD>* vars) override;
  BDD encode_BDD_false(Cudd* manager, std::vector<BDD>* vars) override;
};

// A conjunction, disjunction, negation or exclusive or of Boolean-valued terms (codes 9 to 12);
// the negation has no right operand.
class bit_expression : public composite_expression {
 public:
  bit_expression(unsigned char op, expression* left, expression* right)
      : composite_expression(op, left, right) {}
  ADD build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                     std::map<std::string, ADD>* add_cache) override;
  BDD encode_BDD_true(Cudd* manager, std::vector<BDD>* vars) override;
  BDD encode_BDD_false(Cudd* manager, std::vector<BDD>* vars) override;

  // Where the term is true and where it is false; only the sets asked for are built, each
  // operand's once.
  struct truth_sets {
    BDD when_true, when_false;
  };
  truth_sets truth(Cudd* manager, std::vector<BDD>* vars, bool want_true, bool want_false);
};
