// Walks that look for a run leaving a set, against the exhaustive forward closure of random
// networks.
#include "control/basins/escape_walks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/decomposition_fixture.h"
#include "support/random_network.h"
#include "utilities/encoding/network_functions.h"

using test_networks::boolean_network;
using test_networks::state_set;

class EscapeWalks : public decomposition_fixture {};

// From every state of random sets of random networks: a walk leaves the set only when some run
// from the state does (the forward closure of the state leaves it), and the walks find most of
// the runs that leave.
TEST_F(EscapeWalks, LeaveOnlyWhenARunLeaves) {
  std::mt19937 rng(41);
  int leaving = 0, found = 0;
  for (int round = 0; round < 60; ++round) {
    const boolean_network net = with_ordered_names(test_networks::random_network(3 + round % 6, 3, rng));
    load_network(net, {"-compositional", "2", "-basin"});
    ASSERT_FALSE(HasFatalFailure());
    const network_functions functions =
        functions_of_form(&manager(), *network().moves.lines(), manager().bddOne(), v, pv);
    escape_walks walks(&manager(), functions);
    const uint32_t states = 1u << net.size();
    state_set kept;
    for (uint32_t s = 0; s < states; ++s)
      if (rng() % 5 != 0) kept.push_back(s);
    const BddTable table(encode(kept));
    for (uint32_t start : kept) {
      // The forward closure of the start, searched state by state.
      std::vector<char> seen(states, 0);
      std::vector<uint32_t> stack{start};
      seen[start] = 1;
      bool leaves = false;
      while (!stack.empty()) {
        const uint32_t s = stack.back();
        stack.pop_back();
        leaves = leaves || !std::binary_search(kept.begin(), kept.end(), s);
        for (uint32_t next : test_networks::async_successors(net, s))
          if (seen[next] == 0) {
            seen[next] = 1;
            stack.push_back(next);
          }
      }
      const bool left = walks.leave(encode({start}), table);
      EXPECT_TRUE(leaves || !left) << test_networks::to_bnet(net) << "from " << start;
      leaving += leaves ? 1 : 0;
      found += left ? 1 : 0;
    }
    unload();
  }
  EXPECT_GT(leaving, 300);
  EXPECT_GT(found * 10, leaving * 9);
}
