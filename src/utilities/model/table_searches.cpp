// Searches of the model's interning tables.
#include "utilities/model/table_searches.h"

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "utilities/model/conditions.h"
#include "utilities/model/globals.h"
#include "utilities/model/terms.h"

namespace {

// The entries of an interning table by a key that equal entries share, over its entries up to
// `indexed`: the parser interns every name, variable and atom it reads, and a scan of the table
// for each would cost the square of the model. Entries are only ever appended, so the index
// catches up with the table as it grows; another table, or one that shrank or changed below the
// indexed end, starts it afresh. A key may only read what stays put once the entry is interned.
template <typename Entry>
class table_index {
 public:
  // The first entry, in table order, that has the key and that `match` accepts, or -1. A table
  // of a few entries is scanned: that costs less than the keys.
  template <typename ProbeKey, typename Key, typename Match>
  int first(const std::vector<Entry>* table, ProbeKey probe_key, Key key_of, Match match) {
    if (table == nullptr) return -1;
    if (table->size() <= scanned_size) {
      for (size_t i = 0; i < table->size(); ++i)
        if (match((*table)[i])) return static_cast<int>(i);
      return -1;
    }
    catch_up(table, key_of);
    const auto chain = chains.find(probe_key());
    if (chain == chains.end()) return -1;
    for (int index = chain->second.first; index >= 0; index = next[static_cast<size_t>(index)])
      if (match((*table)[static_cast<size_t>(index)])) return index;
    return -1;
  }

 private:
  template <typename Key>
  void catch_up(const std::vector<Entry>* table, Key key_of) {
    if (table != indexed_table || indexed > table->size() || (indexed > 0 && (*table)[indexed - 1] != last)) {
      *this = table_index();
      indexed_table = table;
    }
    for (; indexed < table->size(); ++indexed) {
      const int index = static_cast<int>(indexed);
      next.push_back(-1);
      const auto [chain, made] = chains.try_emplace(key_of((*table)[indexed]), index, index);
      if (!made) chain->second.second = next[static_cast<size_t>(chain->second.second)] = index;
    }
    if (indexed > 0) last = (*table)[indexed - 1];
  }

  static constexpr size_t scanned_size = 32;
  const std::vector<Entry>* indexed_table = nullptr;
  size_t indexed = 0;
  Entry last = nullptr;
  // Per key, the first and the last entry with it; per entry, the next one with its key, or -1.
  std::unordered_map<size_t, std::pair<int, int>> chains;
  std::vector<int> next;
};

size_t combined(size_t seed, size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

size_t name_key(const std::string* name) { return name == nullptr ? 1 : std::hash<std::string>()(*name); }

size_t variable_key(variable* v) {
  return combined(name_key(v->get_agent_name_point()), name_key(v->get_variable_name_point()));
}

// A key that equal terms share (expression::equal_to): the name of a variable or of an
// enumeration constant alike, since the checks turn an identifier into the constant of that
// name; the value of a Boolean or integer constant; else the kind of term. Agent names are
// left out, since the checks qualify action references once they are interned.
size_t term_key(expression* term) {
  switch (term->get_type()) {
    case TERM_VARIABLE:
      return name_key(static_cast<variable*>(term)->get_variable_name_point());
    case TERM_ENUM:
      return name_key(static_cast<enum_value*>(term)->get_value_point());
    case TERM_BOOL:
      return combined(TERM_BOOL, static_cast<bool_value*>(term)->get_value() ? 1 : 0);
    case TERM_INT:
      return combined(TERM_INT, static_cast<size_t>(static_cast<int_value*>(term)->get_value()));
    default:
      return term->get_type();
  }
}

size_t atom_key(expression* left, expression* right) { return combined(term_key(left), term_key(right)); }

// An atom is a leaf and its key that of its operands (whatever the comparison code); any other
// node matches no leaf and shares one key with the rest.
size_t atom_key_of(bool_expression* e) {
  if (e->get_op() != COND_LEAF) return 0;
  auto* comparison = static_cast<logic_expression*>(e->get_operand(0));
  return atom_key(comparison->get_operand(0), comparison->get_operand(1));
}

table_index<std::string*> names;
table_index<variable*> variables;
table_index<bool_expression*> atoms, atoms1;

int first_atom(table_index<bool_expression*>* index, const std::vector<bool_expression*>* table,
               bool_expression* e) {
  return index->first(
      table, [e] { return atom_key_of(e); }, atom_key_of,
      [&](bool_expression* entry) { return e->equal_to(entry); });
}

int first_atom(table_index<bool_expression*>* index, const std::vector<bool_expression*>* table,
               expression* left, expression* right) {
  return index->first(
      table, [&] { return atom_key(left, right); }, atom_key_of,
      [&](bool_expression* entry) { return entry->equal_to(left, right); });
}

}  // namespace

void reset_table_searches() {
  names = {};
  variables = {};
  atoms = {};
  atoms1 = {};
}

int search_string_table(std::string* s) {
  return names.first(
      string_table, [s] { return name_key(s); }, name_key, [&](std::string* entry) { return *entry == *s; });
}

int search_variable_table(variable* v) {
  return variables.first(
      variable_table, [v] { return variable_key(v); }, variable_key,
      [&](variable* entry) { return v->equal_to(entry); });
}

int search_logic_expression_table(bool_expression* e) {
  return first_atom(&atoms, logic_expression_table, e);
}

int search_logic_expression_table(expression* left, expression* right) {
  return first_atom(&atoms, logic_expression_table, left, right);
}

int search_logic_expression_table1(bool_expression* e) {
  return first_atom(&atoms1, logic_expression_table1, e);
}

int search_logic_expression_table1(expression* left, expression* right) {
  return first_atom(&atoms1, logic_expression_table1, left, right);
}

bool variable_table_holds(expression* term) {
  if (term == nullptr || term->get_type() != TERM_VARIABLE) return false;
  auto* v = static_cast<variable*>(term);
  return variables.first(
             variable_table, [v] { return variable_key(v); }, variable_key,
             [v](variable* entry) { return entry == v; }) >= 0;
}

bool logic_tables_hold(bool_expression* condition) {
  if (condition == nullptr) return false;
  auto same = [condition](bool_expression* entry) { return entry == condition; };
  auto key = [condition] { return atom_key_of(condition); };
  return atoms.first(logic_expression_table, key, atom_key_of, same) >= 0 ||
         atoms1.first(logic_expression_table1, key, atom_key_of, same) >= 0;
}
