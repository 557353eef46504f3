/*
 * Checks that create_bdd_parameters, given two agents and a nomerge switch, returns a record whose
 * six vector containers and ADD cache exist and are empty, whose ADD variable vectors exist, whose
 * initial and reachable state sets are null and whose four extra BDD containers and formula
 * container exist only under nomerge. A unique_ptr with record_release as its deleter frees every
 * container the test reads and then the record.
 */
#include <gtest/gtest.h>

#include <memory>

#include "utilities/common/bdd_parameters.h"

namespace {

// The program leaves the record to the process exit; a test releases it.
struct record_release {
  // Each container is freed before the record, since its pointer is read from the record; deleting
  // a null pointer does nothing, so the nomerge containers of a merge record need no check.
  void operator()(bdd_parameters* r) const {
    for (auto* v : {r->state_vars, r->next_state_vars, r->action_vars, r->transition_parts,
                    r->evolutions, r->protocols})
      delete v;
    delete r->state_add_vars;
    delete r->next_state_add_vars;
    delete r->bdd_cache;
    delete r->add_cache;
    for (auto* v : {r->nomerge_bdds_1, r->nomerge_bdds_2, r->nomerge_bdds_3, r->nomerge_bdds_4})
      delete v;
    delete r->nomerge_formulas;
    delete r;
  }
};

TEST(BddParameters, CreatedEmptyWithTheExtraContainersOnlyUnderNomerge) {
  for (bool nomerge : {false, true}) {
    SCOPED_TRACE(nomerge ? "nomerge" : "merge");
    std::unique_ptr<bdd_parameters, record_release> record(
        create_bdd_parameters(nullptr, 2, nullptr, nomerge));
    EXPECT_EQ(record->agent_count, 2u);
    for (auto* vars : {record->state_vars, record->next_state_vars, record->action_vars,
                       record->transition_parts, record->evolutions, record->protocols}) {
      ASSERT_NE(vars, nullptr);
      EXPECT_TRUE(vars->empty());
    }
    ASSERT_NE(record->state_add_vars, nullptr);
    ASSERT_NE(record->next_state_add_vars, nullptr);
    ASSERT_NE(record->add_cache, nullptr);
    EXPECT_TRUE(record->add_cache->empty());
    EXPECT_EQ(record->initial_states, nullptr);
    EXPECT_EQ(record->reachable_states, nullptr);
    EXPECT_TRUE(record->extra_flag);
    // merge_enabled is the inverse of the nomerge argument in both passes of the loop.
    EXPECT_EQ(record->merge_enabled, !nomerge);
    for (auto* extra : {record->nomerge_bdds_1, record->nomerge_bdds_2, record->nomerge_bdds_3,
                        record->nomerge_bdds_4}) {
      EXPECT_EQ(extra != nullptr, nomerge);
      if (extra) {
        EXPECT_TRUE(extra->empty());
      }
    }
    EXPECT_EQ(record->nomerge_formulas != nullptr, nomerge);
  }
}

}  // namespace
