// Relations kept as unions of lines: every transformation keeps the recorded form equal to the
// BDD it goes with, and products taken line by line equal products taken through the BDD.
#include "utilities/encoding/union_relation.h"

#include <gtest/gtest.h>

#include <random>

#include "support/network_relation.h"
#include "utilities/detection/reachability.h"

using namespace test_networks;

namespace {

BDD random_set(encoded_network& enc, std::mt19937& rng, double p) {
  BDD set = enc.manager.bddZero();
  std::bernoulli_distribution pick(p);
  for (uint32_t s = 0; s < (1u << enc.n); ++s)
    if (pick(rng)) set |= enc.state(s);
  return set;
}

// Forward and backward products, with and without a care set, both ways.
void expect_same_products(encoded_network& enc, const BDD& relation, std::mt19937& rng) {
  std::vector<BDD> parts{enc.manager.bddOne(), relation};
  relational_product post(&enc.manager, parts, {&enc.v}),
      post_plain(&enc.manager, parts, {&enc.v}, false);
  relational_product pre(&enc.manager, parts, {&enc.pv}),
      pre_plain(&enc.manager, parts, {&enc.pv}, false);
  for (int round = 0; round < 4; ++round) {
    BDD set = random_set(enc, rng, 0.2), care = random_set(enc, rng, 0.6);
    BDD next_set = set.SwapVariables(enc.v, enc.pv), next_care = care.SwapVariables(enc.v, enc.pv);
    EXPECT_EQ(post.apply(set), post_plain.apply(set));
    EXPECT_EQ(post.apply(set, next_care), post_plain.apply(set) & next_care);
    EXPECT_EQ(pre.apply(next_set), pre_plain.apply(next_set));
    EXPECT_EQ(pre.apply(next_set, care), pre_plain.apply(next_set) & care);
  }
}

}  // namespace

TEST(UnionRelation, TransformationsKeepTheFormAndTheProducts) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 12; ++trial) {
    encoded_network enc(random_network(5 + trial % 3, 3, rng));
    Cudd& m = enc.manager;
    const BDD& network = enc.relation[1];
    BDD inside = random_set(enc, rng, 0.7), guard = random_set(enc, rng, 0.8);
    std::vector<BDD> relations{
        network,
        relation_without_self_loops(&m, network, enc.v, enc.pv),
        relation_within(&m, network, inside, enc.v, enc.pv),
        relation_with_guard(&m, network, guard),
        relation_with_guard(&m, relation_within(&m, network, inside, enc.v, enc.pv), !guard),
        reversed_relation(&m, network, enc.v, enc.pv),
    };
    for (size_t r = 0; r < relations.size(); ++r) {
      SCOPED_TRACE("trial " + std::to_string(trial) + ", relation " + std::to_string(r));
      std::shared_ptr<const union_form> form = recorded_union_form(&m, relations[r]);
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(expanded_union_form(m, *form), relations[r]);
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
  Cudd& m = enc.manager;
  std::vector<BDD> parts{m.bddOne(), enc.relation[1]};
  // A set that reads next values cannot go line by line when current values are quantified.
  BDD mixed = enc.v[0] & enc.pv[1];
  relational_product post(&m, parts, {&enc.v}), plain(&m, parts, {&enc.v}, false);
  EXPECT_EQ(post.apply(mixed), plain.apply(mixed));
  // Quantifying only part of the frame, or with a second non-trivial part, uses the parts.
  std::vector<BDD> some{enc.v[0], enc.v[1]};
  relational_product partial(&m, parts, {&some}), partial_plain(&m, parts, {&some}, false);
  BDD set = random_set(enc, rng, 0.3);
  EXPECT_EQ(partial.apply(set), partial_plain.apply(set));
  std::vector<BDD> two{enc.v[2], enc.relation[1]};
  relational_product both(&m, two, {&enc.v}), both_plain(&m, two, {&enc.v}, false);
  EXPECT_EQ(both.apply(set), both_plain.apply(set));
}

TEST(UnionRelation, FormsGoWithTheirManager) {
  {
    Cudd first(4);
    union_form_builder builder(&first, {first.bddVar(0)}, {first.bddVar(1)});
    builder.add_line(first.bddVar(1), {0});
    remember_union_form(&first, first.bddVar(1), builder.take());
    EXPECT_NE(recorded_union_form(&first, first.bddVar(1)), nullptr);
  }
  Cudd second(4);
  EXPECT_EQ(recorded_union_form(&second, second.bddVar(1)), nullptr);
  union_form_builder builder(&second, {second.bddVar(0)}, {second.bddVar(1)});
  builder.add_line(!second.bddVar(1), {0});
  remember_union_form(&second, !second.bddVar(1), builder.take());
  EXPECT_NE(recorded_union_form(&second, !second.bddVar(1)), nullptr);
}

TEST(UnionRelation, TheTableKeepsTheFormsUsedLast) {
  std::mt19937 rng(9);
  encoded_network enc(random_network(5, 2, rng));
  Cudd& m = enc.manager;
  std::vector<BDD> parts{m.bddOne(), relation_with_guard(&m, enc.relation[1], enc.v[0])};
  relational_product early(&m, parts, {&enc.pv}), plain(&m, parts, {&enc.pv}, false);
  std::vector<BDD> made;
  for (size_t k = 0; k < 2 * kept_union_forms; ++k) {
    made.push_back(relation_with_guard(&m, enc.relation[1], random_set(enc, rng, 0.5)));
    ASSERT_NE(recorded_union_form(&m, enc.relation[1]), nullptr);  // in use, so kept
  }
  EXPECT_EQ(recorded_union_form(&m, parts[1]), nullptr);
  EXPECT_EQ(recorded_union_form(&m, made.front()), nullptr);
  EXPECT_NE(recorded_union_form(&m, made.back()), nullptr);
  // A product made before its form left the table still has it.
  BDD set = random_set(enc, rng, 0.3).SwapVariables(enc.v, enc.pv);
  EXPECT_EQ(early.apply(set), plain.apply(set));
}
