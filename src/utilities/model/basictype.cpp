// Variable domains: the base class and the Boolean domain.
#include "utilities/model/domains.h"

#include <iostream>

#include "utilities/common/stop.h"

basictype::basictype(std::string* name) : basictype(name, 1) {}

basictype::basictype(std::string* name, unsigned char type)
    : name(name), type(type), index_begin(-1), index_end(-1) {}

basictype::~basictype() = default;

std::string basictype::get_name() {
  // A missing name ends the run through stop_with_message instead of returning, so every printer
  // and set_index_begin needs a name.
  if (name == nullptr) stop_with_message("type name is unknown");
  return *name;
}

void basictype::set_index_begin(int i) {
  index_begin = i;
  // The ADD cache key joins the name and the first index, so two domains share a cached tree only
  // when both match.
  add_cache_key = "_" + get_name() + "_" + std::to_string(i);
}

std::vector<bool> basictype::read_bits(const BDD& state, const std::vector<BDD>& vars) const {
  std::vector<bool> bits;
  // Gives one entry per index from index_begin to index_end inclusive. An entry is true only when
  // every assignment in state sets that bit.
  for (int k = index_begin; k <= index_end; ++k) bits.push_back(state.Leq(vars[k]));
  return bits;
}

std::string basictype::to_string() { return get_name() + ": boolean"; }

int basictype::BDD_length() { return 1; }

std::string basictype::value_text(const BDD& state, const std::vector<BDD>& vars) {
  // A state that leaves this bit open does not imply it, so it prints "false".
  return state.Leq(vars[index_begin]) ? "true" : "false";
}

void basictype::print_state(std::string prefix, BDD state, const std::vector<BDD>& vars) {
  std::cout << prefix << get_name() << " = " << std::flush;
  std::cout << value_text(state, vars);
}

void basictype::print_stateXML(std::ofstream* out, BDD state, const std::vector<BDD>& vars) {
  *out << "        <variable name=\"" << get_name() << "\">" << value_text(state, vars) << "</variable>\n";
}

std::string basictype::state_to_str(BDD state, const std::vector<BDD>& vars) {
  return get_name() + "=" + value_text(state, vars);
}

std::string basictype::state_to_number(BDD state, const std::vector<BDD>& vars) {
  return state.Leq(vars[index_begin]) ? "1" : "0";
}

bool basictype::is_valid_state(BDD, const std::vector<BDD>&) { return true; }

ADD basictype::build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                              std::map<std::string, ADD>* add_cache) {
  return cached_add(add_cache, [&] {
    const ADD& bit = (*add_vars)[index_begin];
    // Gives an ADD worth 1 where the bit holds and 0 elsewhere.
    return bit * manager->addOne() + ~bit * manager->addZero();
  });
}

BDD basictype::build_all_BDDs(Cudd* manager, const std::vector<BDD>*) { return manager->bddOne(); }

void basictype::build_individual_BDD(Cudd*, std::vector<BDD>* vars, std::vector<BDD*>* out, unsigned int) {
  // The positive literal goes first, then its negation, matching length() of 2 and the
  // true-then-false listing. The caller receives the new BDDs.
  out->push_back(new BDD((*vars)[index_begin]));
  out->push_back(new BDD(!(*vars)[index_begin]));
}

int basictype::length() { return 2; }

void basictype::print_value_index() { std::cout << "true: 1\nfalse: 0" << std::endl; }

std::vector<int> basictype::group_sizes(int count, unsigned int n) {
  if (n == 0) return {};
  // With at least as many groups as items, each group gets one item. Otherwise the remainder goes
  // to the first groups: count 7, n 3 gives 3, 2, 2.
  if (n >= static_cast<unsigned int>(count)) return std::vector<int>(count, 1);
  std::vector<int> sizes(n, count / static_cast<int>(n));
  for (int g = 0; g < count % static_cast<int>(n); ++g) ++sizes[g];
  return sizes;
}

BDD basictype::binary_at_most(Cudd* manager, const std::vector<BDD>& bits, long long c) {
  const int count = static_cast<int>(bits.size());
  if (c < 0) return manager->bddZero();
  // When c is at least 2^count - 1, every value fits. The count < 62 test keeps the shift from
  // overflowing.
  if (count < 62 && c >= (1LL << count) - 1) return manager->bddOne();
  // From the least significant bit up: where c has a 1, a 0 bit settles "below" and a 1 bit
  // leaves the rest to decide; where c has a 0, a 1 bit settles "above".
  BDD at_most = manager->bddOne();
  // bits[0] is the most significant bit. For two bits and c = 1, the result reduces to ~bits[0].
  for (int p = count - 1; p >= 0; --p, c >>= 1)
    at_most = (c & 1) ? (~bits[p] | at_most) : (~bits[p] & at_most);
  return at_most;
}

ADD basictype::binary_value(Cudd* manager, std::vector<ADD>* add_vars, int first, int count) {
  ADD value = manager->addZero();
  // Horner's rule with the first bit most significant: bits 1, 0, 1 give 5.
  for (int p = 0; p < count; ++p) value = value * manager->constant(2) + (*add_vars)[first + p];
  return value;
}
