/*
 * Tests the strongly connected component search over a regulation map of name sets, the child
 * tables built from its components, and the topological order and order check run on parent sets
 * inverted from those tables. The local graph type builds the map that search_sccs reads,
 * components frees the sets the search leaves behind, and parent_sets turns each children table
 * into the parent sets that topological_order and check_component_order take. Fixed cases pin the
 * children-first numbering, random graphs are checked against a transitive closure, a long cycle
 * checks search depth, and a captured trace checks the periodic progress lines.
 */
#include "utilities/decomposition/dependency_graph.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "utilities/common/options.h"

namespace {

// A dependency graph given as edges regulator -> target, with owned sets.
struct graph {
  // Maps each regulator name to the set of names it drives; the map holds raw pointers, so the
  // sets are owned by `owned` and live as long as the graph does.
  regulation_map regulation;
  std::vector<std::unique_ptr<std::set<std::string>>> owned;

  void add(const std::string& from, const std::string& to) {
    // A reference to the map's slot, so storing the new pointer at 226 fills the map entry itself;
    // operator[] creates a null slot for a new regulator, and adding the same edge twice leaves
    // one name in the set.
    std::set<std::string>*& targets = regulation[from];
    if (!targets) {
      owned.emplace_back(new std::set<std::string>);
      targets = owned.back().get();
    }
    targets->insert(to);
  }
};

struct components {
  std::vector<std::set<std::string>*> sccs;
  // Frees every set search_sccs leaves in sccs; they are released with delete, so they must come
  // from new.
  ~components() {
    for (auto* scc : sccs) delete scc;
  }
  std::vector<std::set<std::string>> names() const {
    std::vector<std::set<std::string>> out;
    for (auto* scc : sccs) out.push_back(*scc);
    return out;
  }
};

// Inverts children tables: children[p] maps each child component to names, and each such child
// gets p as a parent. For a -> b -> c, children[1] = {0: ...} and children[2] = {1: ...} give
// parents {1}, {2} and {} for components 0, 1 and 2. The sets live in owned, which must outlive
// the returned pointers.
std::vector<std::set<int>*> parent_sets(const std::vector<std::map<int, std::set<std::string>>>& children,
                                        std::vector<std::unique_ptr<std::set<int>>>* owned) {
  std::vector<std::set<int>*> parents;
  for (size_t i = 0; i < children.size(); ++i) {
    owned->emplace_back(new std::set<int>);
    parents.push_back(owned->back().get());
  }
  for (size_t p = 0; p < children.size(); ++p)
    for (const auto& child : children[p]) parents[child.first]->insert(static_cast<int>(p));
  return parents;
}

}  // namespace

TEST(DependencyGraph, ComponentsOfSmallNetworksAreNumberedChildrenFirst) {
  struct case_t {
    std::string first;
    std::vector<std::pair<std::string, std::string>> edges;
    std::vector<std::set<std::string>> expected;
  };
  const std::vector<case_t> cases = {
      // a -> b -> c, searched from a and from c: the same numbering.
      {"a", {{"a", "b"}, {"b", "c"}}, {{"c"}, {"b"}, {"a"}}},
      {"c", {{"a", "b"}, {"b", "c"}}, {{"c"}, {"b"}, {"a"}}},
      // a <-> b, b -> c.
      {"a", {{"a", "b"}, {"b", "a"}, {"b", "c"}}, {{"c"}, {"a", "b"}}},
      // No edges: one component per node, first node first, then by name.
      {"b", {}, {{"b"}, {"a"}, {"c"}}},
      // A restart skips the names the first search placed: b reaches a, then c is left.
      {"b", {{"b", "a"}}, {{"a"}, {"b"}, {"c"}}},
      // A self-loop changes nothing.
      {"a", {{"a", "a"}, {"a", "b"}}, {{"b"}, {"a"}, {"c"}}},
      // A name read by a condition that is not a node stays out of every component.
      {"a", {{"x", "a"}, {"a", "b"}}, {{"b"}, {"a"}, {"c"}}},
  };
  for (const case_t& c : cases) {
    graph g;
    for (const auto& edge : c.edges) g.add(edge.first, edge.second);
    components found;
    // Component i of the result must equal expected[i]; the 1000 is the progress period tested in
    // the trace test at the end.
    search_sccs(&g.regulation, c.first, {"a", "b", "c"}, 1000, &found.sccs);
    EXPECT_EQ(found.names(), c.expected) << "first node " << c.first;
  }
}

TEST(DependencyGraph, ChainTablesFollowTheRegulation) {
  graph g;
  g.add("a", "b");
  g.add("b", "c");
  components found;
  search_sccs(&g.regulation, "a", {"a", "b", "c"}, 1000, &found.sccs);
  const auto children = component_children(g.regulation, found.sccs);
  ASSERT_EQ(children.size(), 3u);
  EXPECT_TRUE(children[0].empty());
  // Each table maps a child component to the names in this component that drive it: the edge b ->
  // c puts "b" under child 0 ({c}) in the table of component 1 ({b}).
  EXPECT_EQ(children[1], (std::map<int, std::set<std::string>>{{0, {"b"}}}));
  EXPECT_EQ(children[2], (std::map<int, std::set<std::string>>{{1, {"a"}}}));
  std::vector<std::unique_ptr<std::set<int>>> owned;
  // Parents come first, so the order is the reverse of the children-first numbering.
  EXPECT_EQ(topological_order(parent_sets(children, &owned)), (std::vector<int>{2, 1, 0}));
}

// Random graphs against mutual reachability: the components partition the nodes, two
// nodes share a component exactly when each reaches the other, and every edge between
// components goes from a larger number to a smaller one.
TEST(DependencyGraph, RandomGraphsMatchMutualReachability) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(random() % 12);
    const double density = (random() % 100) / 300.0;
    std::vector<std::string> names;
    // Starting at 10 keeps every name three digits long, so name order matches index order.
    for (int i = 0; i < n; ++i) names.push_back("n" + std::to_string(10 + i));
    // reach is set only by edges and then the closure, so reach[i][i] holds only when i lies on a
    // cycle; hence the i == j case at 337.
    std::vector<std::vector<bool>> reach(n, std::vector<bool>(n, false));
    graph g;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if ((random() % 1000) / 1000.0 < density) {
          g.add(names[i], names[j]);
          reach[i][j] = true;
        }
    // Floyd–Warshall closure: with k as the outer loop, reach[i][j] ends true exactly when a path
    // of edges leads from i to j.
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          if (reach[i][k] && reach[k][j]) reach[i][j] = true;
    components found;
    // A random start and a period of 1 to 3 vary where restarts happen and how often progress is
    // counted.
    search_sccs(&g.regulation, names[random() % n], std::set<std::string>(names.begin(), names.end()),
                1 + static_cast<int>(random() % 3), &found.sccs);
    std::map<std::string, int> component_of;
    for (size_t c = 0; c < found.sccs.size(); ++c)
      for (const std::string& name : *found.sccs[c]) {
        EXPECT_EQ(component_of.count(name), 0u);
        component_of[name] = static_cast<int>(c);
      }
    // Together with the check at 331 that no name appears twice, the components partition the
    // nodes.
    ASSERT_EQ(component_of.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const bool same = i == j || (reach[i][j] && reach[j][i]);
        EXPECT_EQ(component_of[names[i]] == component_of[names[j]], same);
        if (reach[i][j] && !same) {
          // Reaching a node in another component means depending on a child, which must carry a
          // smaller number.
          EXPECT_GT(component_of[names[i]], component_of[names[j]]);
        }
      }
    const auto children = component_children(g.regulation, found.sccs);
    std::vector<std::unique_ptr<std::set<int>>> owned;
    const auto parents = parent_sets(children, &owned);
    std::vector<int> expected_order;
    // Since every edge between components leads to a smaller number, the descending list puts each
    // parent before its children.
    for (int c = static_cast<int>(found.sccs.size()) - 1; c >= 0; --c) expected_order.push_back(c);
    EXPECT_EQ(topological_order(parents), expected_order);
    EXPECT_EQ(check_component_order(expected_order, parents), "");
  }
}

// A chain long enough to exhaust the call stack of a recursive search.
TEST(DependencyGraph, LongChainIsSearchedWithoutRecursion) {
  graph g;
  std::set<std::string> nodes;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    nodes.insert("v" + std::to_string(i));
    if (i + 1 < n) g.add("v" + std::to_string(i), "v" + std::to_string(i + 1));
  }
  // Closing the chain into one cycle makes all 100000 nodes one component, so the search must hold
  // the whole path at once.
  g.add("v" + std::to_string(n - 1), "v0");  // one big cycle
  components found;
  search_sccs(&g.regulation, "v0", nodes, 1000, &found.sccs);
  ASSERT_EQ(found.sccs.size(), 1u);
  EXPECT_EQ(found.sccs[0]->size(), static_cast<size_t>(n));
}

TEST(DependencyGraph, ComponentOrderChecks) {
  // Chain 2 -> 1 -> 0, and 3 a parent of 0.
  std::set<int> p0{1, 3}, p1{2}, p2, p3;
  const std::vector<std::set<int>*> parents{&p0, &p1, &p2, &p3};
  // An order must list each component once, within range, with parents before children; {2, 1, 0,
  // 3} fails because 3, a parent of 0, comes after it.
  const std::vector<std::pair<std::vector<int>, std::string>> cases = {
      {{3, 2, 1, 0}, ""},
      {{2, 3, 1, 0}, ""},
      {{2, 1, 3, 0}, ""},
      {{2, 1, 0, 3}, "SCC 0 comes before its parent 3"},
      {{3, 2, 1}, "SCC 0 is missing"},
      {{3, 2, 2, 1, 0}, "SCC 2 is listed twice"},
      {{3, 2, 1, 0, 4}, "SCC 4 does not exist (the network has 4 SCCs)"},
      {{-1, 3, 2, 1, 0}, "SCC -1 does not exist (the network has 4 SCCs)"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_component_order(c.first, parents), c.second);
}

TEST(DependencyGraph, TraceAtVerbosityTwoNamesEveryPeriodicNodeAndComponent) {
  graph g;
  g.add("a", "b");
  g.add("b", "c");
  g.add("c", "b");
  // verbosity is a global option read by the search; it is reset at 404 so later tests print
  // nothing.
  options["verbosity"] = 2;
  // Period 1 prints every explored node; period 2 prints only the 1st and 3rd (a and c). The count
  // restarts at 1 for d, which a new search reaches once a, b and c are placed, and components
  // print as found, {b, c} before {a}.
  for (const auto& c : std::vector<std::pair<int, std::string>>{
           {1,
            "exploring 1 state: a ...\nexploring 2 state: b ...\nexploring 3 state: c ...\n"
            "find a scc:   b  c\nfind a scc:   a\nexploring 1 state: d ...\nfind a scc:   d\n"},
           {2,
            "exploring 1 state: a ...\nexploring 3 state: c ...\nfind a scc:   b  c\nfind a scc:   a\n"
            "exploring 1 state: d ...\nfind a scc:   d\n"}}) {
    components found;
    testing::internal::CaptureStdout();
    search_sccs(&g.regulation, "a", {"a", "b", "c", "d"}, c.first, &found.sccs);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.second) << "period " << c.first;
  }
  options["verbosity"] = 0;
}
