// Texts of one state or one action assignment as an agent sees it.
#include "utilities/model/basic_agent.h"

#include <iostream>

#include "utilities/model/conditions.h"

std::vector<basictype*> basic_agent::variables_in_name_order() const {
  // A new vector is built on every call: the observable domains first, then the private ones, each
  // in map (name) order.
  std::vector<basictype*> walk;
  for (auto* table : {obsvars, vars})
    if (table != nullptr)
      for (const auto& entry : *table) walk.push_back(entry.second);
  return walk;
}

std::vector<bool> basic_agent::decode_action_bits(const BDD& a_state, const std::vector<BDD>& a) const {
  std::vector<bool> bits;
  // Leq(a[k]) holds only when the assignment forces bit k to 1, so a bit that is 0 or left open
  // reads as false. Element 0 is action_index_begin, the most significant bit, which matches the
  // codes from generate_action_bdd_value.
  for (int k = action_index_begin; k <= action_index_end; ++k) bits.push_back(a_state.Leq(a[k]));
  return bits;
}

const std::string* basic_agent::action_with_code(const std::vector<bool>& bits) const {
  // Linear search over the codes. The returned pointer is a key of action_indices and stays valid
  // as long as that map does.
  for (const auto& entry : *action_indices)
    if (*entry.second == bits) return &entry.first;
  return nullptr;
}

std::string basic_agent::state_to_expression(BDD state, std::vector<BDD> v) const {
  std::string text;
  // Example: for two domains with texts A and B the result is "(A and B)". With no variables the
  // result is the empty string, without parentheses.
  for (basictype* domain : variables_in_name_order())
    text += (text.empty() ? "(" : " and ") + domain->state_to_str(state, v);
  return text.empty() ? text : text + ")";
}

std::string basic_agent::state_to_str(BDD state, std::vector<BDD> v) const {
  std::string text;
  for (basictype* domain : variables_in_name_order()) text += "    " + domain->state_to_str(state, v) + "\n";
  return text;
}

std::string basic_agent::state_to_number_expression(BDD state, std::vector<BDD> v) const {
  std::string text;
  for (basictype* domain : variables_in_name_order()) text += domain->state_to_number(state, v);
  return text;
}

void basic_agent::print_state(std::string prefix, BDD state, std::vector<BDD> v) const {
  for (basictype* domain : variables_in_name_order()) {
    domain->print_state(prefix, state, v);
    std::cout << std::endl;
  }
}

void basic_agent::print_stateXML(std::ofstream* out, BDD state, std::vector<BDD> v) const {
  for (basictype* domain : variables_in_name_order()) domain->print_stateXML(out, state, v);
}

void basic_agent::print_action(BDD state, std::vector<BDD> a) const {
  // Nothing is printed when the bits match no action code.
  if (const std::string* action = action_with_code(decode_action_bits(state, a)))
    std::cout << *action << std::flush;
}

std::string basic_agent::action_to_str(BDD state, std::vector<BDD> a) const {
  const std::string* action = action_with_code(decode_action_bits(state, a));
  return action == nullptr ? std::string() : *action;
}

void basic_agent::print_variable_BDD_encoding() const {
  for (basictype* domain : variables_in_name_order()) {
    std::cout << "----- " << domain->get_name() << ": " << domain->get_index_begin() << " .. "
              << domain->get_index_end() << " -----" << std::endl;
    // The static casts choose the subclass's print_value_index, and they depend on get_type
    // agreeing with the object's actual class.
    switch (domain->get_type()) {
      case DOMAIN_RANGEDINT:
        static_cast<rangedint*>(domain)->print_value_index();
        break;
      case DOMAIN_ENUM:
        static_cast<enumerate*>(domain)->print_value_index();
        break;
      default:
        domain->print_value_index();
        break;
    }
  }
}
