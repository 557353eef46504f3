// Searches of the model's interning tables.
#include "utilities/model/table_searches.h"

#include <unordered_map>
#include <vector>

#include "utilities/model/conditions.h"
#include "utilities/model/globals.h"
#include "utilities/model/terms.h"

namespace {

template <typename Entry, typename Match>
int first_match(const std::vector<Entry>* table, Match match) {
  if (table == nullptr) return -1;
  for (size_t i = 0; i < table->size(); ++i)
    if (match((*table)[i])) return static_cast<int>(i);
  return -1;
}

// The first index of each name of the string table, over its entries up to `indexed`: the parser
// interns every name it reads, and a scan of the table for each would cost the square of the
// names. Entries are only ever appended, so the index catches up with the table as it grows.
struct name_index {
  const std::vector<std::string*>* table = nullptr;
  size_t indexed = 0;
  std::unordered_map<std::string, int> first;
};
name_index names;

}  // namespace

void reset_table_searches() { names = name_index(); }

int search_string_table(std::string* s) {
  if (string_table == nullptr) return -1;
  if (names.table != string_table || names.indexed > string_table->size()) {
    reset_table_searches();
    names.table = string_table;
  }
  for (; names.indexed < string_table->size(); ++names.indexed)
    names.first.emplace(*(*string_table)[names.indexed], static_cast<int>(names.indexed));
  const auto found = names.first.find(*s);
  return found == names.first.end() ? -1 : found->second;
}

int search_variable_table(variable* v) {
  return first_match(variable_table, [&](variable* entry) { return v->equal_to(entry); });
}

int search_logic_expression_table(bool_expression* e) {
  return first_match(logic_expression_table, [&](bool_expression* entry) { return e->equal_to(entry); });
}

int search_logic_expression_table(expression* left, expression* right) {
  return first_match(logic_expression_table,
                     [&](bool_expression* entry) { return entry->equal_to(left, right); });
}

int search_logic_expression_table1(bool_expression* e) {
  return first_match(logic_expression_table1, [&](bool_expression* entry) { return e->equal_to(entry); });
}

int search_logic_expression_table1(expression* left, expression* right) {
  return first_match(logic_expression_table1,
                     [&](bool_expression* entry) { return entry->equal_to(left, right); });
}
