// Source states rebuilt from pieces and attractors compared on parts of the network, on
// generated networks decomposed by the program, against the attractors' states compared
// explicitly on the nodes of the decomposition's blocks.
#include "control/common/source_refinement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "control/prescribed/refinement_entries.h"
#include "support/decomposition_fixture.h"
#include "support/modular_network.h"
#include "utilities/common/options.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/basic_agent.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

using test_networks::boolean_network;
using test_networks::state_set;

namespace {

uint32_t mask_of(const node_set& nodes) {
  uint32_t mask = 0;
  for (basictype* node : nodes) mask |= 1u << (node->get_name()[1] - 'a');
  return mask;
}

// The values a set of states shows on the bits of `mask`.
std::set<uint32_t> on_mask(const state_set& states, uint32_t mask) {
  std::set<uint32_t> values;
  for (uint32_t s : states) values.insert(s & mask);
  return values;
}

// The nodes of the block and of every block from which it can be reached in the
// decomposition's block graph (its parent sets).
uint32_t ancestors_and_self(int block, const std::vector<uint32_t>& blocks) {
  std::set<int> found{block};
  for (size_t before = 0; before != found.size();) {
    before = found.size();
    for (int b : std::set<int>(found)) found.insert((*rev_topology)[b]->begin(), (*rev_topology)[b]->end());
  }
  uint32_t mask = 0;
  for (int b : found) mask |= blocks[b];
  return mask;
}

// The nodes of the blocks outside `group` that a block of the group regulates.
uint32_t regulated_blocks(const std::vector<int>& group, const std::vector<uint32_t>& blocks) {
  uint32_t mask = 0;
  for (int e : group)
    for (const auto& entry : *(*topology)[e])
      if (std::find(group.begin(), group.end(), entry.first) == group.end()) mask |= blocks[entry.first];
  return mask;
}

}  // namespace

class SourceRefinement : public decomposition_fixture {
 protected:
  // The network's nodes in bit order.
  std::vector<basictype*> nodes() { return *(*agents)[1]->get_vec_vars(); }
  node_set nodes_in(uint32_t mask) {
    node_set set;
    for (basictype* node : nodes())
      if (mask & (1u << (node->get_name()[1] - 'a'))) set.insert(node);
    return set;
  }
  // Every state that agrees with `state` outside `free_bits` and shows on `free_bits` one of
  // the values of `allowed` (every value when none is given).
  state_set widened(uint32_t state, uint32_t free_bits, const std::set<uint32_t>* allowed) {
    state_set states;
    for (uint32_t s = 0; s < (1u << v.size()); ++s)
      if ((s & ~free_bits) == (state & ~free_bits) && (!allowed || allowed->count(s & free_bits)))
        states.push_back(s);
    return states;
  }
};

// Random node sets a and b: the result keeps one state of x off the nodes both hold and takes
// on them the values that every chosen attractor shows there (the one attractor of a
// one-element set, otherwise those of the position list); update_source2 takes them from a set.
TEST_F(SourceRefinement, UpdateSourceKeepsPickedStateAndTakesCommonValues) {
  std::mt19937 rng(108);
  int cases = 0;
  for (int round = 0; round < 30; ++round) {
    const boolean_network net = with_ordered_names(test_networks::mixed_network(round, 8, rng));
    load_network(net, control_by_blocks);
    const attractor_list found = detect();
    const uint32_t all = (1u << net.size()) - 1;
    for (int trial = 0; trial < 8; ++trial, ++cases) {
      // The first trials take the edge cases: no chosen attractor, and node sets sharing none.
      const uint32_t a = rng() & all, b = trial == 1 ? ~a & all : rng() & all, common = a & b;
      state_set x_states;
      while (x_states.empty())
        for (uint32_t s = 0; s <= all; ++s)
          if (rng() % 3 == 0) x_states.push_back(s);
      const BDD x = encode(x_states);
      const uint32_t picked = decode(x.PickOneMinterm(v))[0];
      std::set<int> chosen;
      std::vector<int> positions;
      for (int p = 0; trial > 1 && p < static_cast<int>(found.size()); ++p) {
        if (rng() % 2) positions.push_back(p);
        if (rng() % 3 == 0) chosen.insert(p);
      }
      std::set<uint32_t> values;
      if (common) {
        for (uint32_t s = 0; s <= all; ++s) values.insert(s & common);
        for (int p : chosen.size() == 1 ? std::vector<int>(chosen.begin(), chosen.end()) : positions) {
          const std::set<uint32_t> shown = on_mask(decode(found[p]), common);
          std::set<uint32_t> kept;
          std::set_intersection(values.begin(), values.end(), shown.begin(), shown.end(),
                                std::inserter(kept, kept.end()));
          values = kept;
        }
      }
      const BDD result = update_source(&manager(), nodes_in(a), nodes_in(b), x, manager().bddZero(), found,
                                       &v, &v, &chosen, positions);
      ASSERT_EQ(decode(result), widened(picked, common, common ? &values : nullptr))
          << to_bnet(net) << "a " << a << " b " << b << " trial " << trial;

      state_set given;
      for (uint32_t s = 0; s <= all; ++s)
        if (rng() % 2) given.push_back(s);
      state_set expected;
      for (uint32_t s : widened(picked, common, nullptr))
        if (std::binary_search(given.begin(), given.end(), s)) expected.push_back(s);
      ASSERT_EQ(decode(update_source2(&manager(), nodes_in(a), nodes_in(b), x, manager().bddOne(), &v, &v,
                                      encode(given))),
                expected)
          << to_bnet(net) << "a " << a << " b " << b;
    }
  }
  EXPECT_EQ(cases, 240);
}

// Every block and reference attractor of modular networks: the attractors that agree with
// the reference on the block and its ancestors, and whether some attractor of a position list
// differs from it on the blocks regulated by a block or by a group of blocks (regulations
// inside the group left out), with the lines printed at verbosity 1 and none at 0.
TEST_F(SourceRefinement, BlockComparisonsMatchExplicitProjections) {
  std::mt19937 rng(1080);
  int splits = 0, no_child = 0, same = 0;
  for (int round = 0; round < 60; ++round) {
    const boolean_network net = with_ordered_names(
        test_networks::modular_network(static_cast<test_networks::module_shape>(round % 4), max_bits, rng));
    load_network(net, control_by_blocks);
    SCOPED_TRACE(to_bnet(net));
    const attractor_list found = detect();
    const int n = static_cast<int>(found.size());
    std::vector<state_set> attractors;
    for (const BDD& a : found) attractors.push_back(decode(a));
    std::vector<uint32_t> blocks;
    for (node_set* block : *alltypesccs) blocks.push_back(mask_of(*block));
    const int block_count = static_cast<int>(blocks.size());
    auto differs = [&](int i, int r, uint32_t mask) {
      return on_mask(attractors[i], mask) != on_mask(attractors[r], mask);
    };
    // One split check against the explicit answer: the flag and the printed line.
    auto expect_split = [&](const std::function<void(bool*, const std::vector<int>&)>& check,
                            uint32_t children, int r, const std::string& context) {
      std::vector<int> positions;
      for (int i = 0; i < n; ++i)
        if (rng() % 2) positions.push_back(i);
      const bool split = children && std::any_of(positions.begin(), positions.end(),
                                                 [&](int i) { return differs(i, r, children); });
      for (bool before : {false, true}) {
        options["verbosity"] = before ? 0 : 1;
        bool flag = before;
        testing::internal::CaptureStdout();
        check(&flag, positions);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(flag, before || split) << context;
        const std::string line = !children ? "This block has no child.\n"
                                 : split   ? "There is a split.\n"
                                           : "";
        EXPECT_EQ(printed, before ? "" : line) << context;
      }
      splits += split;
      no_child += !children;
      bool untouched = false;
      testing::internal::CaptureStdout();
      check(&untouched, {});
      testing::internal::GetCapturedStdout();
      EXPECT_FALSE(untouched) << context << " with no positions";
    };
    for (int b = 0; b < block_count; ++b)
      for (int r = 0; r < n; ++r) {
        const std::string context = "block " + std::to_string(b) + " reference " + std::to_string(r);
        const uint32_t restriction = ancestors_and_self(b, blocks);
        std::vector<int> expected, out{-1};
        for (int i = 0; i < n; ++i)
          if (i != r && !differs(i, r, restriction)) expected.push_back(i);
        expected.insert(expected.begin(), -1);
        find_same_restriction(&out, &v, &pv, &manager(), found, b, r);
        EXPECT_EQ(out, expected) << context;
        same += static_cast<int>(expected.size()) - 1;

        expect_split(
            [&](bool* flag, const std::vector<int>& positions) {
              check_split(flag, positions, &v, &pv, &manager(), found, b, r);
            },
            regulated_blocks({b}, blocks), r, context);

        std::vector<int> group{b};
        for (int e = 0; e < block_count; ++e)
          if (e != b && rng() % 3 == 0) group.push_back(e);
        expect_split(
            [&](bool* flag, const std::vector<int>& positions) {
              check_split_merge(flag, positions, &v, &pv, &manager(), found, group, 7, r);
            },
            regulated_blocks(group, blocks), r, context + " group of " + std::to_string(group.size()));
      }
  }
  EXPECT_GT(splits, 100);
  EXPECT_GT(no_child, 100);
  EXPECT_GT(same, 100);
}
