// Bounded integer domains.
#include "utilities/model/domains.h"

#include <iostream>

#include "utilities/common/bdd_utilities.h"

rangedint::rangedint(std::string* name, int lowerbound, int upperbound)
    : basictype(name, 2), lowerbound(lowerbound), upperbound(upperbound) {
  bits = log_2(get_length());
  power = 1LL << bits;
  half = lowerbound + (1LL << (bits - 1));
}

// Writes d in binary into positions last down to 0, leaving the 0 digits as they are.
static void write_binary(std::vector<int>& pattern, int last, int d) {
  for (int p = last; p >= 0; --p, d /= 2)
    if (d % 2 == 1) pattern[p] = 1;
}

std::unique_ptr<std::vector<int>> rangedint::get_value_index(int x) const {
  if (!is_valid_value(x)) return nullptr;
  auto pattern = std::make_unique<std::vector<int>>(bits, -1);
  if (is_power_of_two()) {
    write_binary(*pattern, bits - 1, x - lowerbound);
  } else if (x < half) {
    write_binary(*pattern, bits - 2, x - lowerbound);
    // The lower part is longer than the upper one: its tail needs no last bit.
    if (x - lowerbound > upperbound - half) (*pattern)[bits - 1] = 0;
  } else {
    write_binary(*pattern, bits - 2, static_cast<int>(x - half));
    (*pattern)[bits - 1] = 1;
  }
  return pattern;
}

int rangedint::find_value_by_index(const std::vector<bool>& bits_set) const {
  if (is_power_of_two()) {
    int d = 0;
    for (bool b : bits_set) d = 2 * d + (b ? 1 : 0);
    return lowerbound + d;
  }
  int m = 0;
  for (int p = 0; p + 1 < bits; ++p) m = 2 * m + (bits_set[p] ? 1 : 0);
  if (m > upperbound - half || !bits_set[bits - 1]) return lowerbound + m;
  return static_cast<int>(half + m);
}

void rangedint::print_value_index() {
  for (int x = lowerbound; x <= upperbound; ++x) {
    std::cout << x << ": ";
    auto pattern = get_value_index(x);
    for (int entry : *pattern) std::cout << (entry == 1 ? "1" : entry == -1 ? "0" : "_");
    std::cout << std::endl;
  }
}

std::string rangedint::to_string() {
  return get_name() + ": " + std::to_string(lowerbound) + " .. " + std::to_string(upperbound);
}

std::string rangedint::value_text(const BDD& state, const std::vector<BDD>& vars) {
  return std::to_string(find_value_by_index(read_bits(state, vars)));
}

bool rangedint::is_valid_state(BDD state, const std::vector<BDD>& vars) {
  return find_value_by_index(read_bits(state, vars)) <= upperbound;
}

// The value is computed from the bits rather than summed over the values, so that building it
// costs a few operations per bit whatever the size of the range.
ADD rangedint::build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                              std::map<std::string, ADD>* add_cache) {
  return cached_add(add_cache, [&] {
    ADD lower = manager->constant(lowerbound);
    if (is_power_of_two()) return lower + binary_value(manager, add_vars, index_begin, bits);
    // Split code: m from all bits but the last, which adds half - lowerbound where m leaves
    // room for an upper part.
    ADD m = binary_value(manager, add_vars, index_begin, bits - 1);
    ADD upper_part =
        (*add_vars)[index_begin + bits - 1] * addLE(manager, m, manager->constant(upperbound - half));
    return lower + m + upper_part * manager->constant(half - lowerbound);
  });
}

BDD rangedint::value_BDD(Cudd* manager, std::vector<BDD>* vars, int x) const {
  auto pattern = get_value_index(x);
  BDD cube = manager->bddOne();
  for (int p = 0; p < bits; ++p) {
    const BDD& bit = (*vars)[index_begin + p];
    if ((*pattern)[p] == 1) cube &= bit;
    if ((*pattern)[p] == -1) cube &= !bit;
  }
  return cube;
}

BDD rangedint::build_all_BDDs(Cudd* manager, const std::vector<BDD>* vars) {
  if (is_power_of_two()) return manager->bddOne();
  // The last bit is free exactly where m lies above upperbound - half.
  const std::vector<BDD> m(vars->begin() + index_begin, vars->begin() + index_begin + bits - 1);
  return ~(*vars)[index_begin + bits - 1] | binary_at_most(manager, m, upperbound - half);
}

std::vector<BDD> rangedint::offset_bits(Cudd* manager, const std::vector<BDD>& vars) const {
  std::vector<BDD> code(vars.begin() + index_begin, vars.begin() + index_begin + bits);
  if (is_power_of_two()) return code;
  // Split code: the offset is m below half, and half - lowerbound + m (the top bit set) where
  // the last bit is 1 and m has an upper part.
  const BDD last = code.back();
  code.pop_back();
  const BDD upper = last & binary_at_most(manager, code, upperbound - half);
  code.insert(code.begin(), upper);
  return code;
}

BDD rangedint::value_at_most(Cudd* manager, const std::vector<BDD>& vars, long long k) const {
  return binary_at_most(manager, offset_bits(manager, vars), k - lowerbound);
}

void rangedint::build_individual_BDD(Cudd* manager, std::vector<BDD>* vars, std::vector<BDD*>* out,
                                     unsigned int n) {
  int x = lowerbound;
  for (int size : group_sizes(get_length(), n)) {
    BDD group = manager->bddZero();
    for (int i = 0; i < size; ++i) group |= value_BDD(manager, vars, x++);
    out->push_back(new BDD(group));
  }
}
