// The decomposition of networks read in-process: the SCC and block tables, the block-wise
// relation, and both block-wise detectors against an exhaustive search.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/decomposition_fixture.h"
#include "support/modular_network.h"
#include "support/network_relation.h"
#include "support/random_network.h"
#include "utilities/decomposition/decomposition_queries.h"
#include "utilities/decomposition/decomposition_setup.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"

using test_networks::boolean_network;
using test_networks::state_set;

namespace {

// Caps the size of every generated network. relation_of enumerates all 2^n states, so at 10 nodes
// it visits 1024 states, each n times.
constexpr int max_nodes = 10;

// Compares node sets by name, so that results do not depend on pointer identity or on iteration
// order.
std::set<std::string> names(const node_set* nodes) {
  std::set<std::string> out;
  for (basictype* node : *nodes) out.insert(node->get_name());
  return out;
}

// Entry i of the result holds the names of table entry i, so table positions are kept.
std::vector<std::set<std::string>> names(const std::vector<node_set*>* table) {
  std::vector<std::set<std::string>> out;
  for (const node_set* nodes : *table) out.push_back(names(nodes));
  return out;
}

// Copies each pointed-to set, so that EXPECT_EQ compares contents rather than pointers.
std::vector<std::set<int>> values(const std::vector<std::set<int>*>* table) {
  std::vector<std::set<int>> out;
  for (const std::set<int>* entry : *table) out.push_back(*entry);
  return out;
}

}  // namespace

// Each test reads its network into fresh model tables, decomposes it and encodes it by blocks.
class Decomposition : public decomposition_fixture {
 protected:
  // The asynchronous relation of the network, state by state; node i must be state bit i.
  BDD relation_of(const boolean_network& net) {
    // ORs one minterm for each (state, node) pair. When a node's next value equals its current
    // bit, t equals s, so self-loops are part of the relation. Example: a single node a with next
    // value !a gives 0->1 and 1->0.
    BDD all = manager().bddZero();
    for (uint32_t s = 0; s < (1u << net.size()); ++s) {
      for (int i = 0; i < net.size(); ++i) {
        // Sets bit i of s to the node's next value. Example: s=0b101, i=1, next value true gives
        // t=0b111.
        const uint32_t t = net.next_value(i, s) ? (s | 1u << i) : (s & ~(1u << i));
        BDD move = manager().bddOne();
        // Builds the full cube over the current bits (v, from s) and the next bits (pv, from t),
        // so each move adds exactly one (s, t) minterm.
        for (int k = 0; k < net.size(); ++k)
          move &= ((s >> k & 1u) ? v[k] : !v[k]) & ((t >> k & 1u) ? pv[k] : !pv[k]);
        all |= move;
      }
    }
    return all;
  }

  // A merge file for the loaded network: a random parents-first order of its SCCs cut
  // into runs at random.
  static std::string random_grouping(std::mt19937& rng) {
    // On each pass, picks at random one unplaced SCC whose parents, as listed in rev_topology, are
    // all placed. Parents therefore always come before their children in the order.
    std::vector<int> order;
    std::vector<bool> placed(rev_topology->size(), false);
    while (order.size() < placed.size()) {
      std::vector<int> ready;
      for (size_t c = 0; c < placed.size(); ++c) {
        const std::set<int>& parents = *rev_topology->at(c);
        if (!placed[c] && std::all_of(parents.begin(), parents.end(), [&](int p) { return placed[p]; }))
          ready.push_back(static_cast<int>(c));
      }
      order.push_back(ready[rng() % ready.size()]);
      placed[order.back()] = true;
    }
    // Each boundary between consecutive SCCs is a coin flip between starting a new run and
    // continuing the current one. The final run always closes with "]\n". Example: order {2,1,0}
    // with a split after 2 only gives "[2]\n[1, 0]\n".
    std::string text = "[";
    for (size_t i = 0; i < order.size(); ++i)
      text += std::to_string(order[i]) + (i + 1 == order.size() ? "]\n" : rng() % 2 ? "]\n[" : ", ");
    return text;
  }
};

// The chain a -> b -> c: its SCC, block and merged-block tables.
TEST_F(Decomposition, ChainTables) {
  // In the chain, a regulates itself, b reads a, and c reads b. SCCs are numbered from the sink,
  // so 0 is c and 2 is a, and top_order lists parents first.
  const std::string chain = "targets, factors\na, a\nb, a\nc, b\n";
  load(chain, {"-compositional", "2", "-control", "OT"});
  EXPECT_EQ(*allnodesccs->at(0), (std::set<std::string>{"c"}));
  EXPECT_EQ(*allnodesccs->at(1), (std::set<std::string>{"b"}));
  EXPECT_EQ(*allnodesccs->at(2), (std::set<std::string>{"a"}));
  EXPECT_EQ(*top_order, (std::vector<int>{2, 1, 0}));
  // Each entry lists the parent SCCs of that SCC. a's self-loop stays inside its own SCC, so a has
  // no parents.
  EXPECT_EQ(values(rev_topology), (std::vector<std::set<int>>{{1}, {2}, {}}));
  EXPECT_TRUE(topology->at(0)->empty());
  EXPECT_EQ(names(topology->at(1)->at(0)), (std::set<std::string>{"b"}));
  EXPECT_EQ(names(topology->at(2)->at(1)), (std::set<std::string>{"a"}));
  EXPECT_EQ(names(parentnodes), (std::vector<std::set<std::string>>{{"b"}, {"a"}, {}}));
  // Each block is an SCC's own nodes plus its regulators. For example, block 0 is c plus its
  // parent b.
  EXPECT_EQ(names(blocknodes), (std::vector<std::set<std::string>>{{"b", "c"}, {"a", "b"}, {"a"}}));
  EXPECT_EQ(names(allparentnodes->at(0)), (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(names(allblocknodes->at(0)), (std::set<std::string>{"a", "b", "c"}));
  EXPECT_EQ(vblocks->at(0)->size(), 2u);
  std::vector<int> ancestors;
  // Only block 0 adds ancestors, listed as 2 then 1. Blocks 2, -1 and 3 leave the list unchanged.
  for (int block : {0, 2, -1, 3}) get_parent_sccs(block, &ancestors);
  EXPECT_EQ(ancestors, (std::vector<int>{2, 1}));
  node_set regulators;
  std::vector<int> sccs{2, 1};
  // Among SCCs 2 and 1, only b directly regulates c, so a is not included.
  get_parent_nodes(0, &sccs, &regulators);
  EXPECT_EQ(names(&regulators), (std::set<std::string>{"b"}));
  unload();

  // The third argument is the text of groups.txt. It merges SCCs 1 and 0 into group 1, whose
  // parent group is 0 and whose block adds a to {b, c}.
  load(chain, {"-compositional", "2", "-control", "OT", "-merge", "groups.txt"}, "[2]\n[1, 0]\n");
  EXPECT_EQ(*merge_groups, (std::vector<std::vector<int>>{{2}, {1, 0}}));
  EXPECT_EQ(values(m_topology), (std::vector<std::set<int>>{{}, {0}}));
  EXPECT_EQ(names(mparentnodes), (std::vector<std::set<std::string>>{{}, {"a"}}));
  EXPECT_EQ(names(mblocknodes), (std::vector<std::set<std::string>>{{"a"}, {"a", "b", "c"}}));
  EXPECT_EQ(names(mallparentnodes), (std::vector<std::set<std::string>>{{}, {"a"}}));
  EXPECT_EQ(names(mallblocknodes), (std::vector<std::set<std::string>>{{"a"}, {"a", "b", "c"}}));
  EXPECT_EQ(names(merge_block_topology->at(0)->at(1)), (std::set<std::string>{"a"}));
}

// Random networks (nodes named in declaration order): the relation encoded block by block is
// the network's asynchronous relation, and both detectors find its attractors.
TEST_F(Decomposition, RandomNetworksAreEncodedAndDetectedExactly) {
  // The fixed seed makes all 60 rounds repeatable. Even rounds cycle through the four module
  // shapes; odd rounds use random networks of 1 to max_nodes nodes.
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    const bool modular = round % 2 == 0;
    const boolean_network net =
        modular ? test_networks::modular_network(static_cast<test_networks::module_shape>(round / 2 % 4),
                                                 max_nodes, rng)
                : test_networks::random_network(1 + static_cast<int>(rng() % max_nodes), 3, rng);
    // relation_of needs node i to be state bit i, so the names are put in declaration order.
    const boolean_network ordered = with_ordered_names(net);
    const std::string bnet = test_networks::to_bnet(ordered);
    std::vector<state_set> expected = test_networks::exhaustive_attractors(ordered);
    std::sort(expected.begin(), expected.end());
    for (const bool merged : {false, true}) {
      std::vector<std::string> words{"-compositional", "2"};
      std::string grouping;
      // A grouping needs the SCC tables, so the network is loaded once without merging to draw it,
      // then reloaded with it.
      if (merged) {
        load(bnet);
        grouping = random_grouping(rng);
        unload();
        words.insert(words.end(), {"-merge", "groups.txt"});
      }
      load(bnet, words, grouping);
      if (!merged) {
        EXPECT_EQ(relation[1], relation_of(ordered)) << bnet;
      }
      // The whole relation keeps its lines beside it, as the global encoder's does.
      const std::shared_ptr<const union_form> form = part_lines[1];
      ASSERT_NE(form, nullptr) << bnet;
      EXPECT_EQ(test_networks::expanded_union_form(manager(), *form), relation[1]) << bnet;
      std::vector<state_set> found;
      // Sorting makes the comparison independent of detection order. The grouping is printed with
      // any failure so the case can be reproduced.
      for (const BDD& attractor : detect()) found.push_back(decode(attractor));
      std::sort(found.begin(), found.end());
      EXPECT_EQ(found, expected) << bnet << grouping;
      unload();
    }
  }
}
