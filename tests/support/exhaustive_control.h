#pragma once
// The exhaustive answer for controls between two attractors of a small network: which
// switches of the source are valid instantaneous, temporary or permanent controls, a switch
// being a state x that reaches the target with the driver nodes (a mask of the bits on which x
// differs from a source state) switched to x's values, then free, held until the network
// settles, or held for ever.
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "support/held_search.h"
#include "support/random_network.h"

namespace test_networks {

enum class switch_kind { instantaneous, temporary, permanent };

class exhaustive_pair {
 public:
  exhaustive_pair(const boolean_network& net, const state_set& source, const state_set& target);

  // Whether switching to x with the drivers `mask` is a valid control of the kind.
  bool valid(uint32_t x, uint32_t mask, switch_kind kind);
  bool valid(uint32_t x, uint32_t mask, bool temporary) {
    return valid(x, mask, temporary ? switch_kind::temporary : switch_kind::permanent);
  }

  // A control: the driver nodes (a mask) and the values they are switched to.
  using control = std::pair<uint32_t, uint32_t>;

  // The valid controls of the kind at `distance` from the source: those that switch a source
  // state into a region state at that distance from the whole source, every such pair of states
  // counting.
  std::set<control> valid_controls_at(int distance, switch_kind kind);

  // Whether a valid control lies at `distance` from the source.
  bool valid_at(int distance, switch_kind kind);
  bool valid_at(int distance, bool temporary) {
    return valid_at(distance, temporary ? switch_kind::temporary : switch_kind::permanent);
  }

  // The smallest distance of a valid control, -1 when there is none.
  int min_distance(switch_kind kind);

  state_set region;  // the states from which the target can be reached

 private:
  const state_set& held_basin(const state_set& goal, const held_nodes& held);

  const boolean_network& net;
  state_set source, target, basin;
  std::map<std::pair<state_set, std::pair<uint32_t, uint32_t>>, state_set> memo;
};

}  // namespace test_networks
