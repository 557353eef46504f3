#pragma once
// Variable domains: the type of a state variable and its handle in the symbolic encoding.
// A domain knows its variable's name, the contiguous state bits it occupies (first bit most
// significant), how values map to bit patterns, and how to read its value back from a state.
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dd/dd.h"

// The Boolean domain (code 1) and the base of the two other domains.
class basictype {
 public:
  explicit basictype(std::string* name);
  basictype(std::string* name, unsigned char type);
  basictype(const basictype&) = delete;
  basictype& operator=(const basictype&) = delete;
  virtual ~basictype();

  // "x: boolean" and the like.
  virtual std::string to_string();
  // Number of state bits the variable occupies.
  virtual int BDD_length();
  // prefix, name, " = ", value; no line end.
  virtual void print_state(std::string prefix, BDD state, const std::vector<BDD>& vars);
  // One "        <variable name="x">value</variable>" line.
  virtual void print_stateXML(std::ofstream* out, BDD state, const std::vector<BDD>& vars);
  // name, "=", value.
  virtual std::string state_to_str(BDD state, const std::vector<BDD>& vars);
  // "1" or "0" after the variable's first bit (the same for every domain).
  virtual std::string state_to_number(BDD state, const std::vector<BDD>& vars);
  // Whether the variable's bits in the state name a value.
  virtual bool is_valid_state(BDD state, const std::vector<BDD>& vars);
  // The variable's value as an ADD over the current-state bits, cached under add_cache_key.
  virtual ADD build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                             std::map<std::string, ADD>* add_cache);
  // The states whose bits name a value of the domain.
  virtual BDD build_all_BDDs(Cudd* manager, const std::vector<BDD>* vars);
  // Appends newly allocated value-set BDDs (caller owns them); see each domain for n.
  virtual void build_individual_BDD(Cudd* manager, std::vector<BDD>* vars, std::vector<BDD*>* out,
                                    unsigned int n);
  // Number of values (2 for the Boolean domain and, unredefined, for enumerations).
  virtual int length();

  std::string get_name();
  unsigned char get_type() const { return type; }
  int get_index_begin() const { return index_begin; }
  int get_index_end() const { return index_end; }
  void set_index_begin(int i);
  void set_index_end(int i) { index_end = i; }
  const std::string& get_add_cache_key() const { return add_cache_key; }
  // Prints "true: 1" and "false: 0".
  void print_value_index();
  // Where the binary number spelt by the bit functions (most significant first) is at most c:
  // a chain of one node per bit.
  static BDD binary_at_most(Cudd* manager, const std::vector<BDD>& bits, long long c);

 protected:
  // The text of the variable's value in a state.
  virtual std::string value_text(const BDD& state, const std::vector<BDD>& vars);
  // The truth values of the variable's bits in a state, first bit first: a bit reads as 1 when
  // the state implies it.
  std::vector<bool> read_bits(const BDD& state, const std::vector<BDD>& vars) const;
  // Sizes of n consecutive groups of count values, the first (count mod n) one value larger,
  // or count groups of one when n >= count.
  static std::vector<int> group_sizes(int count, unsigned int n);
  // The ADD of the binary number that count state bits from first spell, first bit most
  // significant.
  static ADD binary_value(Cudd* manager, std::vector<ADD>* add_vars, int first, int count);
  // Looks the variable's ADD up in the cache, or builds it with build and stores it.
  template <typename Build>
  ADD cached_add(std::map<std::string, ADD>* add_cache, Build build) {
    auto found = add_cache->find(add_cache_key);
    if (found != add_cache->end()) return found->second;
    ADD value = build();
    add_cache->emplace(add_cache_key, value);
    return value;
  }

  std::string* name;
  unsigned char type;
  int index_begin;
  int index_end;
  std::string add_cache_key;
};

// Integers from lowerbound to upperbound inclusive (code 2). Every bit pattern decodes to a
// value: plain binary when the number of values is a power of two, a split code otherwise. In
// the split code some values have two patterns (a free last bit); the one with that bit 0 is
// the value's valid code, so that every value is one state.
class rangedint : public basictype {
 public:
  // The number of values, upperbound - lowerbound + 1, must fit in an int (see fits_in_int).
  rangedint(std::string* name, int lowerbound, int upperbound);
  // Whether a range of that many values can be a domain: its size fits in an int.
  static bool fits_in_int(int lowerbound, int upperbound) {
    return static_cast<long long>(upperbound) - lowerbound + 1 <= 2147483647LL;
  }

  int get_lowerbound() const { return lowerbound; }
  int get_upperbound() const { return upperbound; }
  bool is_valid_value(int x) const { return lowerbound <= x && x <= upperbound; }
  // One entry per bit, first bit first: 1 bit set, -1 bit clear, 0 bit free. Null outside the range.
  std::unique_ptr<std::vector<int>> get_value_index(int x) const;
  // The value a bit pattern (first bit first) stands for.
  int find_value_by_index(const std::vector<bool>& bits_set) const;
  // One line per value: "x: " and its pattern with "_" for a free bit.
  void print_value_index();
  int get_length() const { return static_cast<int>(static_cast<long long>(upperbound) - lowerbound + 1); }
  bool is_power_of_two() const { return power == get_length(); }

  std::string to_string() override;
  int BDD_length() override { return bits; }
  bool is_valid_state(BDD state, const std::vector<BDD>& vars) override;
  ADD build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                     std::map<std::string, ADD>* add_cache) override;
  // The valid codes: every pattern but those whose free last bit is 1.
  BDD build_all_BDDs(Cudd* manager, const std::vector<BDD>* vars) override;
  // The value's offset from lowerbound, decoded from any pattern, as bit functions of the
  // variable's bits in vars, most significant first (bits of them): the plain code's bits, or
  // for the split code the bit of the upper part followed by m.
  std::vector<BDD> offset_bits(Cudd* manager, const std::vector<BDD>& vars) const;
  // The patterns (valid or not) whose decoded value v satisfies v <= k; built from the bits,
  // a few chains of one node per bit, so that comparing with a constant costs no more.
  BDD value_at_most(Cudd* manager, const std::vector<BDD>& vars, long long k) const;
  // n groups of consecutive values (the first S mod n one larger), or one set per value when n >= S.
  void build_individual_BDD(Cudd* manager, std::vector<BDD>* vars, std::vector<BDD*>* out,
                            unsigned int n) override;
  int length() override { return get_length(); }

 protected:
  std::string value_text(const BDD& state, const std::vector<BDD>& vars) override;

 private:
  // The states in which the variable holds x.
  BDD value_BDD(Cudd* manager, std::vector<BDD>* vars, int x) const;

  int lowerbound;
  int upperbound;
  long long power;
  long long half;
  int bits;
};

// Names from a set (code 3), coded in sorted order as binary numbers from 0; codes past the last
// value name no value.
class enumerate : public basictype {
 public:
  // Takes over the value set.
  enumerate(std::string* name, std::set<std::string>* values);
  ~enumerate() override;

  std::set<std::string>* get_enumvalue() { return values; }
  bool is_valid_value(const std::string& value);
  // The value's code, owned by the domain; null when the name is not a value.
  std::vector<bool>* get_value_index(const std::string& value);
  // The value whose code equals the pattern, or "" for an invalid code.
  std::string find_value_by_index(const std::vector<bool>& bits_set) const;
  // One line per value: "name: " and its code.
  void print_value_index();
  int get_number_of_elements() const { return values == nullptr ? 0 : static_cast<int>(values->size()); }
  bool is_power_of_two() const { return get_number_of_elements() == (1 << bits); }

  std::string to_string() override;
  int BDD_length() override { return bits; }
  bool is_valid_state(BDD state, const std::vector<BDD>& vars) override;
  // The ordinal of the value counted from 1; 0 on invalid codes.
  ADD build_ADD_tree(Cudd* manager, std::vector<ADD>* add_vars,
                     std::map<std::string, ADD>* add_cache) override;
  // The disjunction of the value codes, or true when every code is a value.
  BDD build_all_BDDs(Cudd* manager, const std::vector<BDD>* vars) override;
  void build_individual_BDD(Cudd* manager, std::vector<BDD>* vars, std::vector<BDD*>* out,
                            unsigned int n) override;

  // The cube of the value's code over the variable's bits.
  BDD value_BDD(Cudd* manager, const std::vector<BDD>* vars, const std::string& value);

 protected:
  std::string value_text(const BDD& state, const std::vector<BDD>& vars) override;

 private:
  // Gives every value its code, in sorted order.
  void set_value_index();

  std::set<std::string>* values;
  std::map<std::string, std::vector<bool>> codes;
  int bits;
};
