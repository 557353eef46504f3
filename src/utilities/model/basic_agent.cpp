// The agent record: construction, release, bit layout, action codes and the agent's text.
#include "utilities/model/basic_agent.h"

#include <iostream>

#include "utilities/common/bdd_utilities.h"
#include "utilities/model/evolution_line.h"
#include "utilities/model/protocol_line.h"
#include "utilities/common/stop.h"
#include "utilities/model/conditions.h"

int obsvars_bdd_length = 0;
int envars_bdd_length = 0;

basic_agent::basic_agent(std::string* name, std::map<std::string, variable*>* lobsvars,
                         std::map<std::string, basictype*>* obsvars, std::vector<basictype*>* vec_obsvars,
                         std::map<std::string, basictype*>* vars, std::vector<basictype*>* vec_vars,
                         bool_expression* redstates, std::set<std::string>* actions,
                         std::vector<protocol_line*>* protocol, std::vector<evolution_line*>* evolution)
    : name(name),
      lobsvars(lobsvars),
      obsvars(obsvars),
      vars(vars),
      vec_obsvars(vec_obsvars),
      vec_vars(vec_vars),
      redstates(redstates),
      actions(actions),
      protocol(protocol),
      evolution(evolution),
      action_indices(new std::map<std::string, std::vector<bool>*>) {
  // Called in the body, after every member is initialized, because it reads `actions` and fills
  // `action_indices`. With zero action bits the map stays empty, and is_valid_action then accepts
  // every action assignment.
  generate_action_bdd_value();
}

namespace {
// A null map is ignored. Otherwise each mapped value is deleted first and then the map itself.
template <class Map>
void delete_map_with_values(Map* m) {
  if (m == nullptr) return;
  for (auto& entry : *m) delete entry.second;
  delete m;
}

template <class Vector>
void delete_vector_with_elements(Vector* v) {
  if (v == nullptr) return;
  for (auto* element : *v) delete element;
  delete v;
}
}  // namespace

basic_agent::~basic_agent() {
  // The agent owns the variable objects of lobsvars, and they are freed with the map.
  delete_map_with_values(lobsvars);
  // The vectors list the same domain objects as the maps: the maps release them.
  delete_map_with_values(obsvars);
  delete vec_obsvars;
  delete_map_with_values(vars);
  delete vec_vars;
  delete redstates;
  delete actions;
  delete_vector_with_elements(protocol);
  delete_vector_with_elements(evolution);
  // Each action code vector is owned by this map and is released with it.
  delete_map_with_values(action_indices);
}

std::string basic_agent::get_name() const {
  // stop_with_message ends the run, so this line is passed only when a name exists.
  if (name == nullptr) stop_with_message(" error: name in agent is undefined!");
  return *name;
}

// The observable variables are searched before the private ones. A name found in both tables
// therefore yields the observable domain. Null tables are skipped, and the result is null when
// neither table has the name.
basictype* basic_agent::get_basictype_by_name(const std::string& var_name) const {
  for (auto* table : {obsvars, vars}) {
    if (table == nullptr) continue;
    auto found = table->find(var_name);
    if (found != table->end()) return found->second;
  }
  return nullptr;
}

// ---- bit layout ----

namespace {
// Adds up BDD_length over every domain in the table; a null table counts as zero bits.
int total_BDD_length(const std::map<std::string, basictype*>* table) {
  int bits = 0;
  if (table != nullptr)
    for (const auto& entry : *table) bits += entry.second->BDD_length();
  return bits;
}
}  // namespace

int basic_agent::obsvars_BDD_length() const { return total_BDD_length(obsvars); }

int basic_agent::state_BDD_length() const { return obsvars_BDD_length() + total_BDD_length(vars); }

int basic_agent::actions_BDD_length() const {
  // With no actions or a single action nothing needs to be told apart, so no action bits are used.
  if (actions == nullptr || actions->size() <= 1) return 0;
  return log_2(static_cast<int>(actions->size()));
}

// Example: with start 10, one observable variable of 2 bits and one private variable of 3 bits,
// the observable variable gets 10..11 and the private one gets 12..14. Then var_index_end is 14
// and the call returns 15. With no variables, var_index_end is start - 1, an empty range.
int basic_agent::allocate_BDD_2_variables(int start) {
  var_index_begin = start;
  int next = start;
  for (auto* list : {vec_obsvars, vec_vars}) {
    if (list == nullptr) continue;
    for (basictype* domain : *list) {
      domain->set_index_begin(next);
      next += domain->BDD_length();
      domain->set_index_end(next - 1);
    }
  }
  var_index_end = next - 1;
  return next;
}

int basic_agent::allocate_BDD_2_actions(int start) {
  action_index_begin = start;
  // With zero action bits the end is start - 1, an empty range that decode_action_bits walks zero
  // times, and the next agent starts at the same bit.
  action_index_end = start + actions_BDD_length() - 1;
  return start + actions_BDD_length();
}

// The actions in set order are numbered 0, 1, 2, ... in binary over `actions_BDD_length()` bits.
void basic_agent::generate_action_bdd_value() {
  const int bits = actions_BDD_length();
  if (bits == 0) return;
  // The counter starts at all zeros and is incremented by one after each action is given a copy of
  // it. Element bits - 1 is the least significant bit. Example with 2 bits: the first action gets
  // 00, then k=1 flips to 1 and breaks, giving 01. The next action gets 01, then k=1 flips to 0
  // and carries, and k=0 flips to 1, giving 10.
  std::vector<bool> counter(bits, false);
  for (const std::string& action : *actions) {
    (*action_indices)[action] = new std::vector<bool>(counter);
    for (int k = bits - 1; k >= 0; --k) {
      counter[k] = !counter[k];
      if (counter[k]) break;  // no carry past a bit that became 1
    }
  }
}

// ---- texts of the record ----

namespace {
std::string bits_text(const std::vector<bool>& bits) {
  std::string text;
  for (bool bit : bits) text += bit ? '1' : '0';
  return text;
}

std::string declarations_text(const std::map<std::string, basictype*>* table) {
  std::string text;
  if (table != nullptr)
    for (const auto& entry : *table) text += "    " + entry.second->to_string() + ";\n";
  return text;
}
}  // namespace

void basic_agent::print_value_index() const {
  // Map order, so the lines come out sorted by action name.
  for (const auto& entry : *action_indices)
    std::cout << entry.first << ": " << bits_text(*entry.second) << std::endl;
}

std::string basic_agent::to_string() const {
  std::string text = "Agent " + get_name() + "\n";
  // The Obsvars section appears only when there is at least one observable variable. The Vars
  // section is always written, even when empty.
  if (obsvars != nullptr && !obsvars->empty())
    text += "Obsvars:\n" + declarations_text(obsvars) + "end Obsvars\n";
  text += "Vars:\n" + declarations_text(vars);
  text += "end Vars\nRedStates:\n    ";
  // Without red states the section holds only the indentation.
  if (redstates != nullptr) text += redstates->to_string() + ";";
  text += "\nend RedStates\nActions = { ";
  if (actions != nullptr) text += action_list_text(*actions);
  text += "}\nProtocol:\n";
  if (protocol != nullptr)
    for (protocol_line* line : *protocol) text += "    " + line->to_string() + ";\n";
  text += "end Protocol\nEvolution:\n";
  if (evolution != nullptr)
    for (evolution_line* line : *evolution) text += "    " + line->to_string() + ";\n";
  text += "end Evolution\nend Agent\n";
  return text;
}
