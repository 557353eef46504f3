// Release of the parameter record: every diagram it holds goes before its manager.
#include "utilities/model/model_release.h"

#include <gtest/gtest.h>

#include "dd/dd.h"
#include "support/global_state.h"
#include "utilities/common/bdd_parameters.h"
#include "utilities/encoding/union_relation.h"

namespace {

// A record on a new manager with every container filled, the relation part's lines among them;
// no other handle of the manager is left.
bdd_parameters *filled_record() {
  auto *manager = new Cudd(0, 0);
  bdd_parameters *record = create_bdd_parameters(manager, 1, nullptr, false);
  record->state_vars->push_back(manager->bddVar(0));
  record->next_state_vars->push_back(manager->bddVar(1));
  record->state_add_vars->push_back(manager->addVar(0));
  record->next_state_add_vars->push_back(manager->addVar(1));
  record->hold_vars->push_back(manager->bddVar(2));
  const BDD relation = manager->bddVar(0) & manager->bddVar(1);
  record->transition_parts->push_back(relation);
  union_form_builder lines(manager, {manager->bddVar(0)}, {manager->bddVar(1)});
  lines.add_line(manager->bddVar(1), {0});
  record->part_lines.push_back(std::make_shared<const union_form>(lines.take()));
  record->initial_states = new BDD(manager->bddVar(0));
  record->reachable_states = new BDD(manager->bddOne());
  (*record->bdd_cache)["x"] = manager->bddVar(1);
  (*record->add_cache)["_x_0"] = manager->addVar(0);
  record->extra_bdd = new BDD(manager->bddVar(0));
  record->extra_bdd_table =
      new std::vector<std::vector<BDD *> *>{new std::vector<BDD *>{new BDD(manager->bddOne())}};
  record->extra_bdd_list = new std::vector<BDD *>{new BDD(manager->bddVar(1))};
  return record;
}

// After the release no manager-bound global holds a diagram and the manager is gone, so a new
// one may start (the layer refuses a second manager while one runs). This program also runs
// under AddressSanitizer (scripts/sanitized-parser-tests), which fails a diagram released
// after its manager.
TEST(ModelRelease, ReleasingTheRecordLeavesNothingOfItsManager) {
  bdd_parameters *record = filled_record();
  const unsigned long serial = record->manager->ReadSerial();
  free_cudd_memory(record);

  EXPECT_EQ(test_globals::manager_state_left(), "");
  Cudd next(2);
  EXPECT_GT(next.ReadSerial(), serial);
}

}  // namespace
