// Image steps over the per-agent relation vector.
#include <gtest/gtest.h>

#include <vector>

#include "support/encoding_fixture.h"
#include "utilities/encoding/relation_images.h"
#include "utilities/model/globals.h"

// The successors of a set under the relation entries of every agent (entries past the last
// agent are ignored).
TEST(ImageStep, SuccessorsOverEveryAgentsEntry) {
  encoding_fixture space(2);
  Cudd* mgr = &space.manager();
  std::vector<BDD>& v = space.v();
  std::vector<BDD>& pv = space.pv();
  std::vector<basic_agent*>* saved = agents;
  std::vector<basic_agent*> two_agents(2, nullptr);
  agents = &two_agents;
  // Agent 1 toggles bit 0 and keeps bit 1; a third entry would forbid everything.
  std::vector<BDD> relation = {mgr->bddOne(), (v[0] ^ pv[0]) & ~(v[1] ^ pv[1]), mgr->bddZero()};
  std::vector<BDD> no_actions;
  BDD set = v[0] & v[1];
  EXPECT_TRUE(compute_successors(&set, mgr, &relation, &no_actions, &v, &pv) == (~v[0] & v[1]));
  BDD all = mgr->bddOne();
  EXPECT_TRUE(timesTrans(&set, &all, &relation) == (set & relation[1]));
  EXPECT_TRUE(timesRT(&set, mgr, &relation, &v) == (~pv[0] & pv[1]));
  agents = saved;
}
