// Enumeration domains.
#include "utilities/model/domains.h"

#include <iostream>

#include "utilities/common/bdd_utilities.h"
#include "utilities/common/stop.h"

enumerate::enumerate(std::string* name, std::set<std::string>* values)
    : basictype(name, 3), values(values), bits(0) {
  // log_2 of the value count sets the code width; with a null or empty value set the width stays 0
  // and every code is empty.
  if (values != nullptr && !values->empty()) bits = log_2(static_cast<int>(values->size()));
  set_value_index();
}

enumerate::~enumerate() { delete values; }

// Codes go to the values in the set's sorted order as successive binary numbers, index bits-1
// being the least significant: the inner loop flips bits from there upward until one becomes 1,
// which is an increment. With bits 2 and values {a, b, c}: a 00, b 01, c 10.
void enumerate::set_value_index() {
  if (values == nullptr) return;
  std::vector<bool> counter(bits, false);
  for (const std::string& value : *values) {
    codes[value] = counter;
    for (int p = bits - 1; p >= 0; --p) {
      counter[p] = !counter[p];
      if (counter[p]) break;
    }
  }
}

bool enumerate::is_valid_value(const std::string& value) {
  if (values == nullptr) stop_with_message("enum list is unknown");
  return values->count(value) > 0;
}

// The pointer points into codes, so it stays valid only while codes is unchanged; a value with no
// code gives nullptr.
std::vector<bool>* enumerate::get_value_index(const std::string& value) {
  auto found = codes.find(value);
  return found == codes.end() ? nullptr : &found->second;
}

// A linear search over codes; a bit pattern that matches no value gives an empty string, which
// is_valid_state below reads as an invalid state.
std::string enumerate::find_value_by_index(const std::vector<bool>& bits_set) const {
  for (const auto& [value, code] : codes)
    if (code == bits_set) return value;
  return "";
}

void enumerate::print_value_index() {
  for (const auto& [value, code] : codes) {
    std::cout << value << ": ";
    for (bool b : code) std::cout << (b ? "1" : "0");
    std::cout << std::endl;
  }
}

// For values {a, b} this gives the name followed by ": { a, b }".
std::string enumerate::to_string() {
  std::string text = get_name() + ": { ";
  if (values != nullptr) {
    for (auto it = values->begin(); it != values->end(); ++it)
      text += *it + (std::next(it) == values->end() ? " " : ", ");
  }
  return text + "}";
}

std::string enumerate::value_text(const BDD& state, const std::vector<BDD>& vars) {
  return find_value_by_index(read_bits(state, vars));
}

bool enumerate::is_valid_state(BDD state, const std::vector<BDD>& vars) {
  return !find_value_by_index(read_bits(state, vars)).empty();
}

// Codes are binary numbers from 0 in sorted order: the ordinal is the code plus 1 where the
// code is below the number of values.
ADD enumerate::build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                              std::map<std::string, ADD>* add_cache) {
  return cached_add(add_cache, [&] {
    ADD code = binary_value(manager, add_vars, index_begin, bits);
    // With 3 values, codes 0 to 2 pass the test against 3 and become ordinals 1 to 3; code 3 fails
    // it, and the product is 0.
    ADD valid = addLT(manager, code, manager->constant(get_number_of_elements()));
    return (code + manager->addOne()) * valid;
  });
}

BDD enumerate::value_BDD(Cudd* manager, const std::vector<BDD>* vars, const std::string& value) {
  BDD cube = manager->bddOne();
  // at throws std::out_of_range for a value with no code; code[p] goes with variable index_begin +
  // p.
  const std::vector<bool>& code = codes.at(value);
  for (int p = 0; p < bits; ++p) {
    const BDD& bit = (*vars)[index_begin + p];
    cube &= code[p] ? bit : !bit;
  }
  return cube;
}

BDD enumerate::build_all_BDDs(Cudd* manager, const std::vector<BDD>* vars) {
  // When is_power_of_two holds, no constraint is built and the result is constant true; otherwise
  // it is the union of every value's cube.
  if (is_power_of_two()) return manager->bddOne();
  BDD valid = manager->bddZero();
  for (const auto& entry : codes) valid |= value_BDD(manager, vars, entry.first);
  return valid;
}

void enumerate::build_individual_BDD(Cudd* manager, std::vector<BDD>* vars, std::vector<BDD*>* out,
                                     unsigned int n) {
  // Codes are consumed in sorted value order, each group taking the next `size` values; every
  // group BDD is allocated with new and appended to out.
  auto next = codes.begin();
  for (int size : group_sizes(get_number_of_elements(), n)) {
    BDD group = manager->bddZero();
    for (int i = 0; i < size; ++i, ++next) group |= value_BDD(manager, vars, next->first);
    out->push_back(new BDD(group));
  }
}
