// Searches of the model's interning tables.
#include "utilities/model/table_searches.h"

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

}  // namespace

int search_string_table(std::string* s) {
  return first_match(string_table, [&](std::string* entry) { return *entry == *s; });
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
