// Relations kept as unions of lines: every transformation keeps the lines equal to the BDD they
// go with, and products taken line by line equal products taken through the BDD.
#include "utilities/encoding/union_relation.h"

#include <gtest/gtest.h>

#include <random>

#include "support/network_relation.h"
#include "support/private_dynamics.h"
#include "utilities/detection/search/move_search.h"

using namespace test_networks;

namespace {

BDD random_set(encoded_network& enc, std::mt19937& rng, double p) {
  BDD set = enc.manager.bddZero();
  std::bernoulli_distribution pick(p);
  for (uint32_t s = 0; s < (1u << enc.n); ++s)
    if (pick(rng)) set |= enc.state(s);
  return set;
}

// The searches of the moves of `parts` over the variables of `vars`, through its lines (when
// given) and through the parts alone.
struct two_searches {
  move_search by_lines, plain;
  two_searches(encoded_network& enc, const std::vector<BDD>& parts, std::shared_ptr<const union_form> lines,
               const std::vector<BDD>& v, const std::vector<BDD>& pv, direction way)
      : by_lines(private_dynamics(&enc.manager, v, pv, transitions(parts, std::move(lines))), way, false),
        plain(private_dynamics(&enc.manager, v, pv, transitions(parts)), way, false) {}
};

// Forward and backward products, with and without a care set, both ways.
void expect_same_products(encoded_network& enc, const line_relation& relation, std::mt19937& rng) {
  const std::vector<BDD> parts{enc.manager.bddOne(), relation.relation};
  for (direction way : {direction::forward, direction::backward}) {
    const two_searches search(enc, parts, relation.lines, enc.v, enc.pv, way);
    for (int round = 0; round < 4; ++round) {
      BDD set = random_set(enc, rng, 0.2), care = random_set(enc, rng, 0.6);
      EXPECT_EQ(search.by_lines.image(set), search.plain.image(set));
      EXPECT_EQ(search.by_lines.image(set, care), search.plain.image(set) & care);
    }
  }
}

}  // namespace

TEST(UnionRelation, TransformationsKeepTheFormAndTheProducts) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 12; ++trial) {
    encoded_network enc(random_network(5 + trial % 3, 3, rng));
    Cudd& m = enc.manager;
    const line_relation network{enc.relation[1], enc.lines};
    BDD inside = random_set(enc, rng, 0.7), guard = random_set(enc, rng, 0.8);
    std::vector<line_relation> relations{
        network,
        relation_without_self_loops(&m, network, enc.v, enc.pv),
        relation_within(network, inside, enc.v, enc.pv),
        relation_with_guard(network, guard),
        relation_with_guard(relation_within(network, inside, enc.v, enc.pv), !guard),
        reversed_relation(network, enc.v, enc.pv),
    };
    for (size_t r = 0; r < relations.size(); ++r) {
      SCOPED_TRACE("trial " + std::to_string(trial) + ", relation " + std::to_string(r));
      ASSERT_NE(relations[r].lines, nullptr);
      EXPECT_EQ(expanded_union_form(m, *relations[r].lines), relations[r].relation);
      expect_same_products(enc, relations[r], rng);
    }
  }
}

TEST(UnionRelation, LinesChangingTheSameBitsMergeAndUnchangingLinesStay) {
  Cudd manager(4);
  std::vector<BDD> v{manager.bddVar(0), manager.bddVar(2)}, pv{manager.bddVar(1), manager.bddVar(3)};
  union_form_builder builder(&manager, v, pv);
  builder.add_line(v[1] & pv[0], {0});
  builder.add_line(~v[1] & ~pv[0], {0});
  builder.add_line(v[0] & v[1], {});  // assigns nothing: the state stays
  builder.add_line(pv[1] & pv[0], {1, 0, 1});
  union_form form = builder.take();
  ASSERT_EQ(form.lines.size(), 2u);
  EXPECT_EQ(form.lines[0].relation, (v[1] & pv[0]) | (~v[1] & ~pv[0]));
  EXPECT_EQ(form.lines[1].changed, v);
  EXPECT_EQ(form.stay, v[0] & v[1]);
}

TEST(UnionRelation, ProductsFallBackToTheBddWhereLinesCannotServe) {
  std::mt19937 rng(3);
  encoded_network enc(random_network(5, 2, rng));
  // A set that reads next values cannot go line by line.
  BDD mixed = enc.v[0] & enc.pv[1];
  const two_searches post(enc, enc.relation, enc.lines, enc.v, enc.pv, direction::forward);
  EXPECT_EQ(post.by_lines.image(mixed), post.plain.image(mixed));
  // Lines over other variables than the frame searched leave the product to the parts.
  const std::vector<BDD> some{enc.v[0], enc.v[1]}, next_some{enc.pv[0], enc.pv[1]};
  const two_searches partial(enc, enc.relation, enc.lines, some, next_some, direction::backward);
  BDD set = random_set(enc, rng, 0.3);
  EXPECT_EQ(partial.by_lines.image(set), partial.plain.image(set));
}

// The lines of a relation only travel beside it: a relation without lines keeps none through
// the transformations, and a relation split by node groups has lines only when no move
// changes two groups at once.
TEST(UnionRelation, LinesGoOnlyWhereTheyAreKnown) {
  std::mt19937 rng(9);
  encoded_network enc(random_network(5, 2, rng));
  Cudd& m = enc.manager;
  const line_relation bare{enc.relation[1], nullptr};
  EXPECT_EQ(relation_with_guard(bare, enc.v[0]).lines, nullptr);
  EXPECT_EQ(relation_within(bare, enc.v[1], enc.v, enc.pv).lines, nullptr);
  EXPECT_EQ(reversed_relation(bare, enc.v, enc.pv).lines, nullptr);
  std::vector<std::vector<size_t>> nodes;
  for (size_t k = 0; k < enc.v.size(); ++k) nodes.push_back({k});
  const std::shared_ptr<const union_form> by_node = group_lines(&m, enc.relation[1], enc.v, enc.pv, nodes);
  ASSERT_NE(by_node, nullptr);
  EXPECT_EQ(expanded_union_form(m, *by_node), enc.relation[1]);
  // Both bits at once: no union of single-node lines.
  const BDD together = (enc.pv[0] ^ enc.v[0]) & (enc.pv[1] ^ enc.v[1]) &
                       m.Xeqy({enc.v.begin() + 2, enc.v.end()}, {enc.pv.begin() + 2, enc.pv.end()});
  EXPECT_EQ(group_lines(&m, together, enc.v, enc.pv, nodes), nullptr);
}
