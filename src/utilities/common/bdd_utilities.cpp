// Decision-diagram helpers: quantification, image steps, ADD comparisons, bit widths.
#include "utilities/common/bdd_utilities.h"

#include <algorithm>
#include <cstddef>

// Widens until 2^bits covers n, capped at 31 so the shift stays within int. Example: n=5 tries 2
// and then 4, and stops at 8, giving 3. Any n up to 2 gives 1.
int log_2(int n) {
  int bits = 1;
  while (bits < 31 && (1 << bits) < n) ++bits;
  return bits;
}

// Quantification.

BDD Exists(Cudd*, const std::vector<BDD>* vars, BDD f) { return f.ExistAbstractVars(*vars); }

BDD Exists(Cudd*, const std::vector<BDD>* vars1, const std::vector<BDD>* vars2, BDD f) {
  // The first list is copied and the second appended, so one quantification covers both.
  std::vector<BDD> both(*vars1);
  both.insert(both.end(), vars2->begin(), vars2->end());
  return f.ExistAbstractVars(both);
}

BDD Exists(Cudd*, const std::vector<BDD>* vars, BDD f, unsigned int first, unsigned int last) {
  // An empty or out-of-range start leaves f unchanged; a last beyond the end is clipped. Example:
  // with four variables, first 2 and last 9 quantify positions 2 and 3.
  if (first > last || first >= vars->size()) return f;
  // The sum is taken in a signed type so that last + 1 cannot wrap.
  auto end = vars->begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(last) + 1,
                                                      static_cast<std::ptrdiff_t>(vars->size()));
  return f.ExistAbstractVars(std::vector<BDD>(vars->begin() + first, end));
}

BDD Abstract_key_var(Cudd*, const std::vector<BDD>* vars, BDD f, int first, int last) {
  // With first > last every position is quantified.
  std::vector<BDD> outside;
  for (int k = 0; k < static_cast<int>(vars->size()); ++k)
    if (k < first || k > last) outside.push_back((*vars)[k]);
  return f.ExistAbstractVars(outside);
}

ADD ADDExists(Cudd* manager, std::vector<ADD> vars, ADD f) {
  // The product of the 0/1 variable ADDs is the cube that ExistAbstract sums over.
  ADD cube = manager->addOne();
  for (const ADD& v : vars) cube = cube * v;
  return f.ExistAbstract(cube);
}

// ADD comparisons: each operator is asked on two constants and answers 1 or 0.

template <bool (*holds)(double, double)>
static DdNode* compare_constants(DdManager* manager, DdNode** f, DdNode** g) {
  // Cudd_addApply recurses while the operator returns null, so the comparison is decided only at
  // pairs of constant leaves.
  if (!Cudd_IsConstant(*f) || !Cudd_IsConstant(*g)) return nullptr;
  return holds(Cudd_V(*f), Cudd_V(*g)) ? Cudd_ReadOne(manager) : Cudd_ReadZero(manager);
}

static bool value_lt(double a, double b) { return a < b; }
static bool value_le(double a, double b) { return a <= b; }
static bool value_gt(double a, double b) { return a > b; }
static bool value_ge(double a, double b) { return a >= b; }
static bool value_eq(double a, double b) { return a == b; }
static bool value_ne(double a, double b) { return a != b; }

ADD addEQ(Cudd* manager, ADD f, ADD g) {
  return Cudd_addApply(manager->getManager(), compare_constants<value_eq>, f, g);
}

ADD addNEQ(Cudd* manager, ADD f, ADD g) {
  return Cudd_addApply(manager->getManager(), compare_constants<value_ne>, f, g);
}

ADD addLT(Cudd* manager, ADD f, ADD g) {
  return Cudd_addApply(manager->getManager(), compare_constants<value_lt>, f, g);
}

ADD addLE(Cudd* manager, ADD f, ADD g) {
  return Cudd_addApply(manager->getManager(), compare_constants<value_le>, f, g);
}

ADD addGT(Cudd* manager, ADD f, ADD g) {
  return Cudd_addApply(manager->getManager(), compare_constants<value_gt>, f, g);
}

ADD addGE(Cudd* manager, ADD f, ADD g) {
  return Cudd_addApply(manager->getManager(), compare_constants<value_ge>, f, g);
}

// Interning searches.
