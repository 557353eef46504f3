// The process-wide model tables and run settings.
#include "utilities/model/globals.h"

#include "utilities/model/basic_agent.h"
#include "utilities/model/table_searches.h"

bdd_parameters* parameters = nullptr;
// 14 is the group sifting method named in the header; reset_model_globals restores this value.
int REORDERING = 14;
basictype* key_var = nullptr;
std::vector<basictype*>* key_vars = nullptr;

// These tables stay null until create_model_tables allocates them.
std::map<std::string, basic_agent*>* is_agents = nullptr;
std::map<std::string, int>* is_agents_index = nullptr;
std::vector<basic_agent*>* agents = nullptr;
std::vector<std::string*>* string_table = nullptr;
std::vector<bool_expression*>* logic_expression_table = nullptr;
std::vector<bool_expression*>* logic_expression_table1 = nullptr;
std::vector<variable*>* variable_table = nullptr;

bool_expression* is_istates = nullptr;
bool_expression* is_sstates = nullptr;
bool_expression* is_tstates = nullptr;

int states_count = 0;
int actions_count = 0;

// Only the pointers are cleared, and nothing is deleted here; parameters, REORDERING and the bit
// counts are left as they are.
void forget_model_tables() {
  is_agents = nullptr;
  is_agents_index = nullptr;
  agents = nullptr;
  string_table = nullptr;
  logic_expression_table = nullptr;
  logic_expression_table1 = nullptr;
  variable_table = nullptr;
  is_istates = is_sstates = is_tstates = nullptr;
  key_var = nullptr;
  key_vars = nullptr;
  reset_table_searches();
}

// obsvars_bdd_length and envars_bdd_length, declared elsewhere, are also set back to 0.
void reset_model_globals() {
  forget_model_tables();
  parameters = nullptr;
  REORDERING = 14;
  states_count = actions_count = 0;
  obsvars_bdd_length = envars_bdd_length = 0;
}

// The pointers are overwritten with new empty containers, and nothing they held before is deleted
// here; the search state is reset before "Environment" becomes entry 0 of string_table.
void create_model_tables() {
  is_agents = new std::map<std::string, basic_agent*>();
  is_agents_index = new std::map<std::string, int>();
  agents = new std::vector<basic_agent*>();
  string_table = new std::vector<std::string*>();
  logic_expression_table = new std::vector<bool_expression*>();
  logic_expression_table1 = new std::vector<bool_expression*>();
  variable_table = new std::vector<variable*>();
  reset_table_searches();
  string_table->push_back(new std::string("Environment"));
}
