/*
 * Builds an encoded_network straight from truth tables. Each node's function becomes a BDD over
 * its true rows. Its line says the next value equals that function, and the full move relation
 * adds the frame where every other node keeps its value. The union form gets the line before the
 * frame is added. State helpers convert bit-packed states (bit k is node k) to and from cubes.
 */
#include "support/network_relation.h"

#include <algorithm>

#include "support/global_state.h"
#include "utilities/encoding/union_relation.h"

namespace test_networks {

encoded_network::encoded_network(const boolean_network& net) : manager(2 * net.size()), n(net.size()) {
  for (int k = 0; k < n; ++k) {
    v.push_back(manager.bddVar(2 * k));
    pv.push_back(manager.bddVar(2 * k + 1));
  }
  BDD moves = manager.bddZero();
  union_form_builder lines(&manager, v, pv);
  for (int i = 0; i < n; ++i) {
    BDD function = manager.bddZero();
    const std::vector<int>& regs = net.regulators[i];
    for (size_t row = 0; row < net.tables[i].size(); ++row) {
      if (!net.tables[i][row]) continue;
      BDD term = manager.bddOne();
      // Row bit j is regulator j's value: row 5 (binary 101) over regulators (x, y, z) gives x &
      // !y & z.
      for (size_t j = 0; j < regs.size(); ++j) term &= (row >> j & 1u) ? v[regs[j]] : !v[regs[j]];
      function |= term;
    }
    // The line holds when the next value equals the function, whatever the other nodes do.
    BDD move = (pv[i] & function) | (~pv[i] & ~function);
    lines.add_line(move, {static_cast<size_t>(i)});
    for (int j = 0; j < n; ++j)
      if (j != i) move &= manager.Xeqy({v[j]}, {pv[j]});
    moves |= move;
  }
  // Entry 0 is the environment, true here; entry 1 is the network's moves.
  relation = {manager.bddOne(), moves};
  this->lines = std::make_shared<const union_form>(lines.take());
}

encoded_network::~encoded_network() { test_globals::release_manager_state(); }

BDD encoded_network::state(uint32_t s) const {
  BDD cube = manager.bddOne();
  for (int k = 0; k < n; ++k) cube &= (s >> k & 1u) ? v[k] : !v[k];
  return cube;
}

BDD encoded_network::states(const state_set& s) const {
  BDD set = manager.bddZero();
  for (uint32_t x : s) set |= state(x);
  return set;
}

state_set encoded_network::decode(const BDD& set) const {
  state_set out;
  // Tries all 2^n states, keeping each whose cube lies in the set; this suits only small n.
  for (uint32_t s = 0; s < (1u << n); ++s)
    if (state(s) <= set) out.push_back(s);
  return out;
}

std::vector<state_set> decode_all(const encoded_network& enc, const std::vector<BDD>& sets) {
  std::vector<state_set> out;
  for (const BDD& set : sets) out.push_back(enc.decode(set));
  std::sort(out.begin(), out.end());
  return out;
}

BDD expanded_union_form(Cudd& manager, const union_form& form) {
  // The stay part, with every variable keeping its value.
  BDD result = form.stay & manager.Xeqy(form.from, form.to);
  for (const union_line& line : form.lines) {
    // Variables the line changes are left out of the frame; all the others must keep their values.
    std::vector<BDD> kept_from, kept_to;
    for (size_t k = 0; k < form.from.size(); ++k) {
      bool changed = false;
      for (const BDD& var : line.changed) changed = changed || var == form.from[k];
      if (!changed) {
        kept_from.push_back(form.from[k]);
        kept_to.push_back(form.to[k]);
      }
    }
    result |= line.relation & manager.Xeqy(kept_from, kept_to);
  }
  return result;
}

}  // namespace test_networks
