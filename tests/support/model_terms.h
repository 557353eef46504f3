/*
 * Builds terms and comparisons with short calls. Variables go through `vars`, so the builder owns
 * and frees them, and every name string is interned in `names`, so its pointer lives as long as
 * the builder. Constants and compound expressions come back as raw pointers the builder does not
 * keep; cmp wraps its comparison in a unique_ptr.
 */
#pragma once
// Short builders for the terms and comparisons of the tests. Variable terms are shared in a
// model (no comparison releases them), so the builder keeps them alive.
#include <memory>
#include <string>

#include "support/model_builder.h"
#include "utilities/model/conditions.h"
#include "utilities/model/terms.h"

class term_builder {
 public:
  variable* V(const std::string& name, basictype* domain = nullptr) {
    return vars(new variable(nullptr, names(name), domain));
  }
  variable* Q(const std::string& agent, const std::string& name, basictype* domain = nullptr) {
    return vars(new variable(names(agent), names(name), domain));
  }
  expression* I(int value) { return new int_value(value); }
  expression* B(bool value) { return new bool_value(value); }
  expression* E(const std::string& value) { return new enum_value(names(value)); }
  expression* arith(unsigned char op, expression* l, expression* r) {
    return new arithmetic_expression(op, l, r);
  }
  expression* bits(unsigned char op, expression* l, expression* r) { return new bit_expression(op, l, r); }
  expression* plus(expression* l, expression* r) { return arith(TERM_PLUS, l, r); }
  expression* band(expression* l, expression* r) { return bits(TERM_BITAND, l, r); }
  // A bitwise not has one operand; the right side is null.
  expression* bnot(expression* operand) { return bits(TERM_BITNOT, operand, nullptr); }
  std::unique_ptr<logic_expression> cmp(unsigned char op, expression* l, expression* r) {
    return std::make_unique<logic_expression>(op, l, r);
  }

  name_pool names;
  keeper<variable> vars;
};
