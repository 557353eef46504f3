#pragma once
// Variable vectors of a set of network nodes: the frame a block's sets live over.
#include <memory>
#include <vector>

#include "dd/dd.h"
#include "utilities/model/node_set.h"

// Every state bit of the network, its current-state variable and next-state twin, with the bit
// each of those variables stands for: the one value the frames over the network share, so that
// a frame lists its own bits only.
class state_bits {
 public:
  state_bits(std::vector<BDD> current, std::vector<BDD> next);

  const std::vector<BDD>& current() const { return current_; }
  const std::vector<BDD>& next() const { return next_; }
  // The bit whose current-state variable, or next-state variable, has the index; -1 for none.
  int current_bit(unsigned int index) const { return bit_at(current_bit_, index); }
  int next_bit(unsigned int index) const { return bit_at(next_bit_, index); }

 private:
  static int bit_at(const std::vector<int>& bits, unsigned int index) {
    return index < bits.size() ? bits[index] : -1;
  }
  std::vector<BDD> current_, next_;
  std::vector<int> current_bit_, next_bit_;  // by variable index
};

// The bits of a set of nodes as a frame: their current-state variables and next-state twins,
// paired entry by entry. Every other state bit of `all` lies outside it: a projection onto the
// nodes quantifies those.
struct state_space {
  node_set nodes;
  std::vector<BDD> current, next;
  std::shared_ptr<const state_bits> all;
  std::vector<int> bits;  // the positions in `all` of the frame's bits, ascending

  // Whether the frame holds the bit at that position of `all`.
  bool holds(int bit) const;
  // A set of states, or a relation, seen on the nodes only.
  BDD states_on(const BDD& set) const;
  BDD moves_on(const BDD& relation) const;
};

// The space of `nodes` over every bit of `all`, its bits in the set's order, each node's from its
// first bit to its last; or, when `current` is given, those bits in its order (`next` their
// twins).
state_space space_of(const node_set& nodes, std::shared_ptr<const state_bits> all,
                     std::vector<BDD> current = {}, std::vector<BDD> next = {});
// The same over the state bits `state_vars`, twins `next_state_vars`, read anew.
state_space space_of(const node_set& nodes, const std::vector<BDD>& state_vars,
                     const std::vector<BDD>& next_state_vars, std::vector<BDD> current = {},
                     std::vector<BDD> next = {});

// `space` with the bits of the nodes of `more` outside it after its own, in the set's order.
state_space widened(state_space space, const node_set& more);

// The positions of the bits of the nodes, ascending.
std::vector<int> bit_positions(const node_set& nodes);

// A set seen on many frames, each view at the cost of its frame when the set is a cube (as the
// initial states often are), at the cost of the set otherwise.
class frame_views {
 public:
  frame_views(Cudd* manager, const BDD& set, std::shared_ptr<const state_bits> all);
  // The set seen on the bits at the positions `bits` of `all` (ascending): every other state
  // bit quantified (state_space::states_on).
  BDD on(const std::vector<int>& bits) const;
  // The same on the bits marked in `kept` (by position).
  BDD on_marked(const std::vector<bool>& kept) const;
  // Whether the set is a cube of state bits.
  bool cube() const { return cube_; }

 private:
  // The view on the bits that `kept` accepts, a cube's from the bits `listed`.
  template <class bits, class keep>
  BDD view(const bits& listed, keep kept) const;

  Cudd* manager_;
  std::shared_ptr<const state_bits> all_;
  BDD set_;
  bool cube_;
  std::vector<signed char> value_;  // a cube's value of each bit (-1 where it leaves it free)
  std::vector<int> fixed_;          // the bits a cube fixes, ascending
};

// Appends the current-state and next-state variables of every bit of the nodes, in
// the set's order and, per node, from its first bit to its last.
void append_node_bits(const node_set& nodes, std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                      std::vector<BDD>* current, std::vector<BDD>* next);

// Appends the current-state and next-state variables of every state bit, in ascending
// order, that belongs to no node of the set: the variables to quantify to keep the nodes.
void construct_v_pv(node_set nodes, std::vector<BDD>* current, std::vector<BDD>* next,
                    std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars);
