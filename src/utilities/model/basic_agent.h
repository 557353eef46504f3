#pragma once
// One agent of a model: its variables with their domains, its actions with their binary codes,
// its protocol and evolution rules, and the contiguous ranges of state and action bits it
// occupies in the symbolic encoding.
//
// Bit layout: the agents take consecutive ranges in the order of `agents`. Within an agent the
// observable variables come first, then the private ones, each list in declaration order; a
// variable's first bit is the most significant bit of its code.
//
// Texts and walks over the variables (rendering, validity) go through the observable variables
// and then the private ones, each group in ascending byte-wise name order.
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dd/dd.h"

class basictype;
class variable;
class bool_expression;
class protocol_line;
class evolution_line;
struct bdd_parameters;
struct union_form;

// Bits of the environment's (agent 0's) observable variables and of all its variables; both
// ranges start at bit 0. Set once the bits are allocated.
extern int obsvars_bdd_length;
extern int envars_bdd_length;

class basic_agent {
 public:
  // Takes over every pointer but `name` (interned and shared) and computes the action codes.
  basic_agent(std::string* name, std::map<std::string, variable*>* lobsvars,
              std::map<std::string, basictype*>* obsvars, std::vector<basictype*>* vec_obsvars,
              std::map<std::string, basictype*>* vars, std::vector<basictype*>* vec_vars,
              bool_expression* redstates, std::set<std::string>* actions,
              std::vector<protocol_line*>* protocol, std::vector<evolution_line*>* evolution);
  virtual ~basic_agent();
  basic_agent(const basic_agent&) = delete;
  basic_agent& operator=(const basic_agent&) = delete;

  // ---- record ----
  std::string get_name() const;  // ends the run with status 1 when the name is missing
  std::string* get_name_point() const { return name; }
  std::map<std::string, variable*>* get_lobsvars() const { return lobsvars; }
  std::map<std::string, basictype*>* get_obsvars() const { return obsvars; }
  std::map<std::string, basictype*>* get_vars() const { return vars; }
  std::vector<basictype*>* get_vec_obsvars() const { return vec_obsvars; }
  std::vector<basictype*>* get_vec_vars() const { return vec_vars; }
  bool_expression* get_redstates() const { return redstates; }
  std::set<std::string>* get_actions() const { return actions; }
  std::vector<protocol_line*>* get_protocol() const { return protocol; }
  std::vector<evolution_line*>* get_evolution() const { return evolution; }
  // Action name -> code: one element per action bit, element 0 the most significant.
  std::map<std::string, std::vector<bool>*>* get_action_indices() const { return action_indices; }

  int get_action_index_begin() const { return action_index_begin; }
  int get_action_index_end() const { return action_index_end; }
  int get_var_index_begin() const { return var_index_begin; }
  int get_var_index_end() const { return var_index_end; }
  void set_action_index_begin(int i) { action_index_begin = i; }
  void set_action_index_end(int i) { action_index_end = i; }
  void set_var_index_begin(int i) { var_index_begin = i; }
  void set_var_index_end(int i) { var_index_end = i; }

  // The domain of the variable `name`, observable variables first; null when there is none.
  basictype* get_basictype_by_name(const std::string& name) const;

  // ---- bit layout ----
  int obsvars_BDD_length() const;
  int state_BDD_length() const;
  int actions_BDD_length() const;
  // Give the variables consecutive bits from `start`; returns the next free bit.
  int allocate_BDD_2_variables(int start);
  // Take `actions_BDD_length()` action bits from `start`; returns the next free action bit.
  int allocate_BDD_2_actions(int start);

  // ---- texts of the record ----
  void print_value_index() const;  // the action code table
  std::string to_string() const;

  // ---- texts of one state or action ----
  std::string state_to_expression(BDD state, std::vector<BDD> v) const;
  std::string state_to_str(BDD state, std::vector<BDD> v) const;
  std::string state_to_number_expression(BDD state, std::vector<BDD> v) const;
  void print_state(std::string prefix, BDD state, std::vector<BDD> v) const;
  void print_stateXML(std::ofstream* out, BDD state, std::vector<BDD> v) const;
  void print_action(BDD state, std::vector<BDD> a) const;
  std::string action_to_str(BDD state, std::vector<BDD> a) const;
  void print_variable_BDD_encoding() const;

  // ---- checks, validity and local projections ----
  std::set<std::string>* get_obs_enum_values() const;  // owned by the caller; null without obsvars
  bool check_var_against_enum_values(std::set<std::string>* extra) const;
  bool check_lobsvars(std::map<std::string, basictype*>* env_vars);
  basictype* get_var_def(const std::string& name) const;
  bool is_valid_state(BDD state, std::vector<BDD> v) const;
  bool is_valid_action(BDD state, std::vector<BDD> a) const;
  BDD project_local_state(BDD* states, Cudd* manager, std::vector<BDD>* v) const;
  BDD project_local_trans(BDD* trans, Cudd* manager, std::vector<BDD>* v, std::vector<BDD>* pv) const;
  BDD project_local_actions(BDD* actions_set, Cudd* manager, std::vector<BDD>* a) const;
  std::vector<BDD> get_BDDvector(Cudd* manager, std::vector<BDD>* v, std::vector<BDD>* pv) const;
  std::vector<BDD> get_localstate_BDD_vector(bdd_parameters* params) const;
  BDD encode_greenstates(bdd_parameters* params) const;

  // ---- protocol and asynchronous evolution ----
  // The code of one of the agent's actions over its action bits; false for any other name.
  BDD encode_action(bdd_parameters* params, const std::string& action) const;
  // The states and action codes that some protocol line allows; true without protocol lines.
  BDD encode_protocol(bdd_parameters* params) const;
  // One step: exactly one enabled evolution line fires, changing only what it assigns, or
  // nothing changes when no line is enabled. The same step as a union of lines goes to `lines`
  // when given (null when a line assigns a variable outside the agent).
  BDD encode_evolution(bdd_parameters* params, std::shared_ptr<const union_form>* lines = nullptr) const;
  // The same step as the lines of a union form, without forming the relation; null when a line
  // assigns a variable outside the agent.
  std::shared_ptr<const union_form> evolution_lines(bdd_parameters* params) const;

  // ---- synchronous evolution ----
  // Every variable takes its next value at once, by its own lines; a variable keeps its value
  // when none of its lines' conditions holds.
  BDD encode_evolution_smv(bdd_parameters* params);
  // The same per block of `lines_of_scc` (in top_order) into scc_bdd, without the staying
  // when no condition holds; returns true.
  BDD encode_evolution_smv_scc(std::vector<std::set<int>*>* lines_of_scc, bdd_parameters* params);

  // ---- decomposition into strongly connected components and blocks ----
  // (basic_agent_decomposition.cpp, basic_agent_block_relations.cpp)
  // Adds the dependency edges (a name read by a line's guard or by one of its assigned values ->
  // the names the line assigns; each name a line assigns -> the others it assigns)
  // and, per assigned name, the positions of the lines that assign it.
  void build_adjacency_matrix(std::map<std::string, std::set<std::string>*>* regulation,
                              std::map<std::string, std::set<int>*>* lines);
  // Fills the SCC tables of the decomposition with this agent's dependency graph, followed by
  // one SCC per variable of the agents without evolution lines (the Environment's).
  void compute_node_sccs(bdd_parameters* params);
  // Fills the node sets and variable vectors of the SCC blocks, or of the merged blocks.
  void compute_vpv_block(bdd_parameters* params);
  void compute_vpv_block_merge(bdd_parameters* params, std::vector<std::vector<int>>* groups);
  // The evolution relation, encoded SCC by SCC while the SCC and block relations are filled;
  // these encoders give its lines as encode_evolution does.
  BDD encode_evolution_block(std::vector<std::set<int>*>* scc_lines, bdd_parameters* params,
                             std::shared_ptr<const union_form>* lines = nullptr);
  // The progress headers of encode_evolution_block alone, for runs that take the blocks' moves
  // from the network's functions and encode no relation.
  void print_block_headers() const;
  // The same SCC relations without the block tables; each SCC's header names its parent nodes.
  BDD encode_evolution_scc(std::vector<std::set<int>*>* scc_lines, bdd_parameters* params,
                           std::shared_ptr<const union_form>* lines = nullptr);
  BDD encode_evolution_block_merge(std::vector<std::set<int>*>* scc_lines, bdd_parameters* params,
                                   std::vector<std::vector<int>>* groups,
                                   std::shared_ptr<const union_form>* lines = nullptr);

 private:
  void generate_action_bdd_value();
  // The observable variables and then the private ones, each group in name order.
  std::vector<basictype*> variables_in_name_order() const;
  // encode_evolution's loop: the relation when `form_relation`, and the lines in `lines`.
  BDD encode_evolution_lines(bdd_parameters* params, bool form_relation,
                             std::shared_ptr<const union_form>* lines) const;
  // The agent's action bits as the action assignment `a_state` sets them, most significant first.
  std::vector<bool> decode_action_bits(const BDD& a_state, const std::vector<BDD>& a) const;
  // The first action in name order whose code is `bits`; null when none.
  const std::string* action_with_code(const std::vector<bool>& bits) const;

  std::string* name;
  std::map<std::string, variable*>* lobsvars;
  std::map<std::string, basictype*>* obsvars;
  std::map<std::string, basictype*>* vars;
  std::vector<basictype*>* vec_obsvars;
  std::vector<basictype*>* vec_vars;
  bool_expression* redstates;
  std::set<std::string>* actions;
  std::vector<protocol_line*>* protocol;
  std::vector<evolution_line*>* evolution;
  int action_index_begin = 0;
  int action_index_end = -1;
  int var_index_begin = 0;
  int var_index_end = -1;
  std::map<std::string, std::vector<bool>*>* action_indices;
};
