// The order that numbers the attractors.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/network_relation.h"
#include "utilities/report/attractor_order.h"

using namespace test_networks;

namespace {

struct two_nodes {
  Cudd manager{4};
  BDD a = manager.bddVar(0), b = manager.bddVar(2);
  std::vector<BDD> bits{a, b};
};

TEST(AttractorOrder, SortsBySmallestCubeStringThenByDiscovery) {
  two_nodes m;
  BDD x = m.a & m.b, y = ~m.a & m.b, z = ~m.b;
  EXPECT_EQ(sort_attractors({x, y, z}, &m.bits, nullptr), (attractor_list{y, x, z}));
  // Every permutation gives the same order.
  attractor_list list{x, y, z};
  std::sort(list.begin(), list.end(), [](const BDD& p, const BDD& q) { return p.getNode() < q.getNode(); });
  do {
    EXPECT_EQ(sort_attractors(list, &m.bits, nullptr), (attractor_list{y, x, z}));
  } while (std::next_permutation(list.begin(), list.end(),
                                 [](const BDD& p, const BDD& q) { return p.getNode() < q.getNode(); }));
}

TEST(AttractorOrder, KeyIsTheSmallestOfAllPaths) {
  two_nodes m;
  BDD two_paths = (m.a & ~m.b) | (~m.a & m.b);  // cubes 10 and 01: key 01
  BDD fixed_01 = ~m.a & m.b;                    // key 01 as well, found later
  BDD fixed_00 = ~m.a & ~m.b;                   // key 00
  EXPECT_EQ(sort_attractors({two_paths, fixed_01, fixed_00}, &m.bits, nullptr),
            (attractor_list{fixed_00, two_paths, fixed_01}));
  // A free first node ranks after both of its values.
  BDD free_a = m.b, fixed_11 = m.a & m.b;
  EXPECT_EQ(sort_attractors({free_a, fixed_11}, &m.bits, nullptr), (attractor_list{fixed_11, free_a}));
  EXPECT_TRUE(sort_attractors({}, &m.bits, nullptr).empty());
}

// The key reads the state bits in bit order whatever the manager's order: with b placed
// before a, the paths of a | b are b=0,a=1 and b=1, whose smallest string would be 10 and
// rank a | b after !a (02); in bit order its paths give 01 and 12, so it ranks first.
TEST(AttractorOrder, KeyIsTheSameUnderEveryVariableOrder) {
  two_nodes m;
  BDD either = m.a | m.b, not_a = ~m.a, fixed_10 = m.a & ~m.b;
  const attractor_list expected{either, not_a, fixed_10};
  EXPECT_EQ(sort_attractors({fixed_10, not_a, either}, &m.bits, nullptr), expected);
  int b_first[] = {2, 3, 0, 1};
  m.manager.ShuffleHeap(b_first);
  ASSERT_EQ(m.manager.ReadPerm(2), 0);
  EXPECT_EQ(sort_attractors({fixed_10, not_a, either}, &m.bits, nullptr), expected);
}

}  // namespace
