/*
 * Builds random Boolean networks as truth tables, writes them as bnet lines, and answers attractor
 * and basin questions by enumerating every state. A state is a uint32_t bit mask, so the 1u << n
 * state counts need n below 32. async_successors defines the graph. bottom_components finds its
 * bottom strongly connected components with an iterative Tarjan search, and random_model.cpp also
 * runs it over its own graph. The basins are backward searches from the attractors the caller
 * passes in.
 */
#include "support/random_network.h"

#include <algorithm>
#include <functional>

namespace test_networks {

// Row bit j is regulator j's value. With regulators {3, 0} and state 0b1000, node 3 is 1 and node
// 0 is 0, so row is 1.
bool boolean_network::next_value(int i, uint32_t state) const {
  const std::vector<int>& regs = regulators[i];
  uint32_t row = 0;
  for (size_t j = 0; j < regs.size(); ++j)
    if (state >> regs[j] & 1u) row |= 1u << j;
  return tables[i][row];
}

boolean_network random_network(int n, int max_inputs, std::mt19937& rng) {
  boolean_network net;
  std::uniform_int_distribution<int> node(0, n - 1);
  // Each node reads at least one regulator and at most n, so the draw loop below can always find k
  // distinct nodes and function_text always has a first regulator.
  std::uniform_int_distribution<int> inputs(1, std::max(1, std::min(max_inputs, n)));
  std::bernoulli_distribution coin(0.5);
  for (int i = 0; i < n; ++i) {
    net.names.push_back("n" + std::to_string(i));
    std::vector<int> regs;
    for (int k = inputs(rng); static_cast<int>(regs.size()) < k;) {
      int r = node(rng);
      if (std::find(regs.begin(), regs.end(), r) == regs.end()) regs.push_back(r);
    }
    std::vector<bool> table(size_t{1} << regs.size());
    for (size_t row = 0; row < table.size(); ++row) table[row] = coin(rng);
    net.regulators.push_back(regs);
    net.tables.push_back(table);
  }
  return net;
}

namespace {

// Node i's function: a disjunction of its table's true rows.
std::string function_text(const boolean_network& net, int i) {
  const std::vector<int>& regs = net.regulators[i];
  std::string function;
  // Each true row becomes a conjunction that negates regulator j when bit j of the row is 0.
  // Regulators {n1, n2} and row 2 give (!n1 & n2).
  for (size_t row = 0; row < net.tables[i].size(); ++row) {
    if (!net.tables[i][row]) continue;
    std::string term;
    for (size_t j = 0; j < regs.size(); ++j) {
      if (!term.empty()) term += " & ";
      term += (row >> j & 1u ? "" : "!") + net.names[regs[j]];
    }
    function += (function.empty() ? "(" : " | (") + term + ")";
  }
  const std::string& r = net.names[regs[0]];
  // An all-false table would give an empty expression, so it is written as the contradiction r &
  // !r, which is false yet still reads a regulator.
  if (function.empty()) function = r + " & !" + r;
  return function;
}

std::string bnet_text(const boolean_network& net, bool constants) {
  std::string text = "targets, factors\n";
  for (int i = 0; i < net.size(); ++i) {
    const bool constant = constants && is_constant(net.tables[i]);
    text += net.names[i] + ", " + (constant ? (net.tables[i][0] ? "1" : "0") : function_text(net, i)) + "\n";
  }
  return text;
}

}  // namespace

std::string to_bnet(const boolean_network& net) { return bnet_text(net, false); }

bool is_constant(const std::vector<bool>& table) {
  // Compares every row with row 0. The lambda never runs on an empty table, so table[0] is read
  // only when it exists.
  return std::all_of(table.begin(), table.end(), [&](bool v) { return v == table[0]; });
}

std::string to_bnet_with_constants(const boolean_network& net) { return bnet_text(net, true); }

std::vector<uint32_t> async_successors(const boolean_network& net, uint32_t s) {
  std::vector<uint32_t> out;
  for (int i = 0; i < net.size(); ++i) {
    uint32_t bit = 1u << i;
    // Each node yields exactly one successor, the state itself when the node already holds its
    // value. Fixed points therefore have self-loops, and a state may list itself several times.
    out.push_back(net.next_value(i, s) ? (s | bit) : (s & ~bit));
  }
  return out;
}

std::vector<state_set> bottom_components(uint32_t count,
                                         const std::function<std::vector<uint32_t>(uint32_t)>& successors,
                                         const std::vector<bool>& included) {
  const uint32_t none = UINT32_MAX;
  std::vector<uint32_t> index(count, none), low(count, 0), component(count, none);
  std::vector<uint32_t> stack;
  std::vector<bool> on_stack(count, false);
  std::vector<std::vector<uint32_t>> components;
  uint32_t next_index = 0;
  // Iterative Tarjan: each frame is a state and the position of its next successor.
  for (uint32_t root = 0; root < count; ++root) {
    // Excluded states never start a search, but a successor outside `included` would still be
    // visited; hence the closure rule on `included`.
    if (index[root] != none || (!included.empty() && !included[root])) continue;
    std::vector<std::pair<uint32_t, size_t>> path{{root, 0}};
    index[root] = low[root] = next_index++;
    stack.push_back(root);
    on_stack[root] = true;
    while (!path.empty()) {
      uint32_t v = path.back().first;
      // Successors are recomputed each time a frame resumes, and k indexes into this list, so
      // `successors` must return the same list on every call.
      std::vector<uint32_t> succ = successors(v);
      size_t& k = path.back().second;
      if (k < succ.size()) {
        uint32_t w = succ[k++];
        if (index[w] == none) {
          index[w] = low[w] = next_index++;
          stack.push_back(w);
          on_stack[w] = true;
          path.push_back({w, 0});
        } else if (on_stack[w]) {
          // A successor still on the stack belongs to the current candidate component, so v's low
          // link drops to its index. Successors in finished components are off the stack and
          // ignored.
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      path.pop_back();
      // After v finishes, its low link passes to its parent frame before v is tested as a
      // component root.
      if (!path.empty()) low[path.back().first] = std::min(low[path.back().first], low[v]);
      // v is a root when nothing below it reaches higher. Its component is the stack down to and
      // including v.
      if (low[v] != index[v]) continue;
      std::vector<uint32_t> members;
      uint32_t w;
      do {
        w = stack.back();
        stack.pop_back();
        on_stack[w] = false;
        component[w] = static_cast<uint32_t>(components.size());
        members.push_back(w);
      } while (w != v);
      components.push_back(members);
    }
  }
  std::vector<state_set> attractors;
  for (uint32_t c = 0; c < components.size(); ++c) {
    bool bottom = true;
    // A component is bottom when every successor of every member has the same component id, as
    // recorded while popping.
    for (uint32_t s : components[c])
      for (uint32_t t : successors(s)) bottom = bottom && component[t] == c;
    if (!bottom) continue;
    state_set members = components[c];
    std::sort(members.begin(), members.end());
    attractors.push_back(members);
  }
  // Components are disjoint and each is sorted, so the lexicographic sort orders attractors by
  // their smallest state.
  std::sort(attractors.begin(), attractors.end());
  return attractors;
}

std::vector<state_set> exhaustive_attractors(const boolean_network& net) {
  return bottom_components(1u << net.size(), [&](uint32_t s) { return async_successors(net, s); });
}

std::vector<state_set> exhaustive_weak_basins(const boolean_network& net,
                                              const std::vector<state_set>& attractors) {
  const uint32_t count = 1u << net.size();
  std::vector<std::vector<uint32_t>> predecessors(count);
  for (uint32_t s = 0; s < count; ++s)
    for (uint32_t t : async_successors(net, s)) predecessors[t].push_back(s);
  std::vector<state_set> basins;
  for (const state_set& attractor : attractors) {
    std::vector<bool> seen(count, false);
    // Searches backward from the attractor over the precomputed predecessor lists, marking each
    // state from which some run reaches it.
    std::vector<uint32_t> work(attractor.begin(), attractor.end());
    for (uint32_t s : work) seen[s] = true;
    while (!work.empty()) {
      const uint32_t t = work.back();
      work.pop_back();
      for (uint32_t s : predecessors[t])
        if (!seen[s]) {
          seen[s] = true;
          work.push_back(s);
        }
    }
    state_set basin;
    for (uint32_t s = 0; s < count; ++s)
      if (seen[s]) basin.push_back(s);
    basins.push_back(basin);
  }
  return basins;
}

std::vector<state_set> exhaustive_strong_basins(const boolean_network& net,
                                                const std::vector<state_set>& attractors) {
  const std::vector<state_set> weak = exhaustive_weak_basins(net, attractors);
  // Counts how many of the given weak basins hold each state. A count of 1 means the state reaches
  // only that one of the given attractors.
  std::vector<int> reached(1u << net.size(), 0);
  for (const state_set& basin : weak)
    for (uint32_t s : basin) ++reached[s];
  std::vector<state_set> strong;
  for (const state_set& basin : weak) {
    state_set only;
    for (uint32_t s : basin)
      if (reached[s] == 1) only.push_back(s);
    strong.push_back(only);
  }
  return strong;
}

}  // namespace test_networks
