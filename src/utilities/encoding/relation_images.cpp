// Image steps over the per-agent relation vector.
#include "utilities/encoding/relation_images.h"

#include "utilities/common/bdd_utilities.h"
#include "utilities/model/globals.h"

namespace {

// set AND every agent's relation entry.
BDD and_relation(BDD set, std::vector<BDD>* relation) {
  // The loop runs to the size of the global agents list, not of the vector, so the relation vector
  // needs at least one entry per agent; any later entries are never read.
  for (size_t i = 0; i < agents->size(); ++i) set &= (*relation)[i];
  return set;
}

}  // namespace

BDD timesTrans(BDD* a, BDD* b, std::vector<BDD>* relation) { return and_relation(*a & *b, relation); }

BDD timesRT(BDD* set, Cudd* manager, std::vector<BDD>* relation, std::vector<BDD>* vars) {
  return Exists(manager, vars, and_relation(*set, relation));
}

BDD compute_successors(BDD* set, Cudd* manager, std::vector<BDD>* relation, std::vector<BDD>* vars,
                       std::vector<BDD>* current, std::vector<BDD>* next) {
  // Quantifying the current-state variables leaves a set over the next-state variables.
  BDD image = Exists(manager, current, timesRT(set, manager, relation, vars));
  // The swap renames that set to current-state variables, so the result can be fed to another
  // step.
  return image.SwapVariables(*current, *next);
}
