#pragma once
// Process-wide model tables and run settings shared by the whole program. The
// model tables are created, empty, by the start-up and filled by the parser.
#include <map>
#include <string>
#include <vector>

class basic_agent;
class basictype;
class bool_expression;
class variable;
struct bdd_parameters;

// The one parameter record of the run, once the manager and variables exist.
extern bdd_parameters* parameters;

// Reordering method for automatic and forced reordering (14 group sifting, 4 sifting).
extern int REORDERING;

// Domains of the key variables named by -keyvar and -keyvars.
extern basictype* key_var;
extern std::vector<basictype*>* key_vars;

extern std::map<std::string, basic_agent*>* is_agents;          // agent by name
extern std::map<std::string, int>* is_agents_index;             // agent position by name
extern std::vector<basic_agent*>* agents;                       // entry 0: the environment
extern std::vector<std::string*>* string_table;                 // interned names; entry 0 "Environment"
extern std::vector<bool_expression*>* logic_expression_table;   // atoms of the environment's guards
extern std::vector<bool_expression*>* logic_expression_table1;  // atoms of the state conditions
extern std::vector<variable*>* variable_table;                  // interned qualified variables

extern bool_expression* is_istates;  // InitStates condition
extern bool_expression* is_sstates;  // SourceStates condition
extern bool_expression* is_tstates;  // TargetStates condition

// Number of state bits and of action bits of the whole model.
extern int states_count;
extern int actions_count;

// Sets the model-table and key-variable pointers to null, dropping what they held (the model
// release may have released it).
void forget_model_tables();
// forget_model_tables, and the parameter record pointer, the reordering method and the bit
// counts back to their values at process start.
void reset_model_globals();

// Creates the empty model tables, with "Environment" as entry 0 of string_table.
void create_model_tables();
