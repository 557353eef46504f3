#include "utilities/model/model_release.h"

#include <gtest/gtest.h>

#include "dd/dd.h"
#include "utilities/common/bdd_parameters.h"

namespace {

// The record with every container filled releases each diagram before the
// manager (checked by the sanitized build) and ends without a crash.
TEST(ModelRelease, ParameterRecordWithEveryContainerFilled) {
  auto *manager = new Cudd(0, 0);
  bdd_parameters *record = create_bdd_parameters(manager, 1, nullptr, false);
  record->state_vars->push_back(manager->bddVar(0));
  record->next_state_vars->push_back(manager->bddVar(1));
  record->state_add_vars->push_back(manager->addVar(0));
  record->next_state_add_vars->push_back(manager->addVar(1));
  record->transition_parts->push_back(manager->bddVar(0) & manager->bddVar(1));
  record->initial_states = new BDD(manager->bddVar(0));
  record->reachable_states = new BDD(manager->bddOne());
  (*record->bdd_cache)["x"] = manager->bddVar(1);
  (*record->add_cache)["_x_0"] = manager->addVar(0);
  record->extra_bdd = new BDD(manager->bddVar(0));
  record->extra_bdd_table =
      new std::vector<std::vector<BDD *> *>{new std::vector<BDD *>{new BDD(manager->bddOne())}};
  record->extra_bdd_list = new std::vector<BDD *>{new BDD(manager->bddVar(1))};
  free_cudd_memory(record);
  SUCCEED();
}

}  // namespace
