// Decision-diagram helpers: quantification, image steps, ADD comparisons, bit widths.
#include "utilities/common/bdd_utilities.h"

int log_2(int n) {
  int bits = 1;
  while (bits < 31 && (1 << bits) < n) ++bits;
  return bits;
}

// Quantification.

// The conjunction of the listed positions of vars.
static BDD cube_of(Cudd* manager, const std::vector<BDD>& vars, size_t first, size_t end) {
  BDD cube = manager->bddOne();
  for (size_t k = first; k < end && k < vars.size(); ++k) cube &= vars[k];
  return cube;
}

BDD Exists(Cudd* manager, std::vector<BDD>* vars, BDD f) {
  return f.ExistAbstract(cube_of(manager, *vars, 0, vars->size()));
}

BDD Exists(Cudd* manager, std::vector<BDD>* vars1, std::vector<BDD>* vars2, BDD f) {
  return f.ExistAbstract(cube_of(manager, *vars1, 0, vars1->size()) & cube_of(manager, *vars2, 0, vars2->size()));
}

BDD Exists(Cudd* manager, std::vector<BDD>* vars, BDD f, unsigned int first, unsigned int last) {
  if (first > last) return f;
  return f.ExistAbstract(cube_of(manager, *vars, first, static_cast<size_t>(last) + 1));
}

BDD Abstract_key_var(Cudd* manager, std::vector<BDD>* vars, BDD f, int first, int last) {
  BDD cube = manager->bddOne();
  for (int k = 0; k < static_cast<int>(vars->size()); ++k)
    if (k < first || k > last) cube &= (*vars)[k];
  return f.ExistAbstract(cube);
}

ADD ADDExists(Cudd* manager, std::vector<ADD> vars, ADD f) {
  ADD cube = manager->addOne();
  for (const ADD& v : vars) cube = cube * v;
  return f.ExistAbstract(cube);
}

// ADD comparisons: each operator is asked on two constants and answers 1 or 0.

template <bool (*holds)(double, double)>
static DdNode* compare_constants(DdManager* manager, DdNode** f, DdNode** g) {
  if (!Cudd_IsConstant(*f) || !Cudd_IsConstant(*g)) return nullptr;
  return holds(Cudd_V(*f), Cudd_V(*g)) ? Cudd_ReadOne(manager) : Cudd_ReadZero(manager);
}

static bool value_lt(double a, double b) { return a < b; }
static bool value_le(double a, double b) { return a <= b; }
static bool value_gt(double a, double b) { return a > b; }
static bool value_ge(double a, double b) { return a >= b; }
static bool value_eq(double a, double b) { return a == b; }
static bool value_ne(double a, double b) { return a != b; }

ADD addEQ(Cudd* manager, ADD f, ADD g) { return Cudd_addApply(manager->getManager(), compare_constants<value_eq>, f, g); }

ADD addNEQ(Cudd* manager, ADD f, ADD g) {
  return Cudd_addApply(manager->getManager(), compare_constants<value_ne>, f, g);
}

ADD addLT(Cudd* manager, ADD f, ADD g) { return Cudd_addApply(manager->getManager(), compare_constants<value_lt>, f, g); }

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
