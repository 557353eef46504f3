// Variable vectors of a set of network nodes.
#include "utilities/decomposition/block_variables.h"

#include <algorithm>

#include "utilities/model/domains.h"
#include "utilities/model/globals.h"

namespace {

// Appends the bits in node_set order and each node's bits from its first index to its last,
// inclusive. `current` and `next` grow in step, so entry k of each names the same bit.
void add_bits(const node_set& nodes, const std::vector<BDD>& state_vars,
              const std::vector<BDD>& next_state_vars, std::vector<BDD>* current, std::vector<BDD>* next) {
  for (basictype* node : nodes) {
    for (int k = node->get_index_begin(); k <= node->get_index_end(); ++k) {
      current->push_back(state_vars[k]);
      next->push_back(next_state_vars[k]);
    }
  }
}

// The bit of each variable of `vars` by its index.
std::vector<int> bits_by_index(const std::vector<BDD>& vars) {
  // Maps each variable index to its position in `vars`; the vector grows to the largest index plus
  // one, and unused indices hold -1. For example, indices 4 and 1 at positions 0 and 1 give
  // {-1,1,-1,-1,0}.
  std::vector<int> bits;
  for (size_t k = 0; k < vars.size(); ++k) {
    const unsigned int index = vars[k].NodeReadIndex();
    if (index >= bits.size()) bits.resize(index + 1, -1);
    bits[index] = static_cast<int>(k);
  }
  return bits;
}

// The first `states_count` entries of `vars`: the state bits (a longer vector lists more).
std::vector<BDD> state_part(const std::vector<BDD>& vars) {
  // A vector shorter than states_count is kept whole.
  return {vars.begin(), vars.begin() + std::min(vars.size(), static_cast<size_t>(states_count))};
}

}  // namespace

// The bit maps read current_ and next_ after the moves, which works because those members are
// declared, and so initialised, before the maps.
state_bits::state_bits(std::vector<BDD> current, std::vector<BDD> next)
    : current_(std::move(current)),
      next_(std::move(next)),
      current_bit_(bits_by_index(current_)),
      next_bit_(bits_by_index(next_)) {}

std::vector<int> bit_positions(const node_set& nodes) {
  std::vector<int> bits;
  for (basictype* node : nodes)
    for (int k = node->get_index_begin(); k <= node->get_index_end(); ++k) bits.push_back(k);
  // Sorted because state_space::holds relies on binary search.
  std::sort(bits.begin(), bits.end());
  return bits;
}

bool state_space::holds(int bit) const { return std::binary_search(bits.begin(), bits.end(), bit); }

BDD state_space::states_on(const BDD& set) const {
  // Quantifies only the current-state variables of bits outside the frame. Next-state variables
  // and variables that are not state bits (bit -1) stay.
  return set.ExistAbstractWhere([this](unsigned int index) {
    const int bit = all->current_bit(index);
    return bit >= 0 && !holds(bit);
  });
}

BDD state_space::moves_on(const BDD& relation) const {
  return relation.ExistAbstractWhere([this](unsigned int index) {
    // A variable is at most one of current-state or next-state, so the max picks its bit, or -1
    // for neither, which is kept.
    const int bit = std::max(all->current_bit(index), all->next_bit(index));
    return bit >= 0 && !holds(bit);
  });
}

state_space space_of(const node_set& nodes, std::shared_ptr<const state_bits> all, std::vector<BDD> current,
                     std::vector<BDD> next) {
  // When no `current` is given, the frame's vectors are built from the nodes themselves.
  state_space space{nodes, std::move(current), std::move(next), std::move(all), bit_positions(nodes)};
  if (space.current.empty())
    add_bits(nodes, space.all->current(), space.all->next(), &space.current, &space.next);
  return space;
}

state_space space_of(const node_set& nodes, const std::vector<BDD>& state_vars,
                     const std::vector<BDD>& next_state_vars, std::vector<BDD> current,
                     std::vector<BDD> next) {
  // Builds a new state_bits on each call, so frames made through this overload do not share one.
  return space_of(nodes,
                  std::make_shared<const state_bits>(state_part(state_vars), state_part(next_state_vars)),
                  std::move(current), std::move(next));
}

state_space widened(state_space space, const node_set& more) {
  // Only nodes not already in the frame add bits, appended after its own; `bits` is then
  // recomputed for the widened set.
  add_bits(without(more, space.nodes), space.all->current(), space.all->next(), &space.current, &space.next);
  space.nodes.insert(more.begin(), more.end());
  space.bits = bit_positions(space.nodes);
  return space;
}

frame_views::frame_views(Cudd* manager, const BDD& set, std::shared_ptr<const state_bits> all)
    : manager_(manager),
      all_(std::move(all)),
      set_(set),
      cube_(set.IsCube()),
      value_(all_->current().size(), -1) {
  // Records, for a cube of state bits, the value it gives each bit. A literal on any other
  // variable turns `cube_` off, and every view then falls back to quantifying the whole set.
  if (!cube_) return;
  for (const auto& [index, value] : set.CubeLiterals()) {
    const int bit = all_->current_bit(index);
    cube_ = bit >= 0;  // a literal on another variable stays in every view
    if (!cube_) return;
    value_[static_cast<size_t>(bit)] = value ? 1 : 0;
    fixed_.push_back(bit);
  }
  std::sort(fixed_.begin(), fixed_.end());
}

template <class bits, class keep>
BDD frame_views::view(const bits& listed, keep kept) const {
  if (!cube_) {
    return set_.ExistAbstractWhere([&](unsigned int index) {
      const int bit = all_->current_bit(index);
      return bit >= 0 && !kept(bit);
    });
  }
  // Builds the view from the recorded values of the listed bits that `kept` accepts. For example,
  // the cube x0=1, x2=0 seen on bits {2,3} gives ¬x2, since bit 3 is free.
  std::vector<BDD> vars;
  std::vector<int> phase;
  for (int bit : listed) {
    const signed char value = value_[static_cast<size_t>(bit)];
    if (value < 0 || !kept(bit)) continue;
    vars.push_back(all_->current()[static_cast<size_t>(bit)]);
    phase.push_back(value);
  }
  return manager_->bddComputeCube(vars, phase);
}

BDD frame_views::on(const std::vector<int>& bits) const {
  // `bits` must be ascending, both for the binary search and as the order in which the cube's
  // variables are listed.
  return view(bits, [&bits](int bit) { return std::binary_search(bits.begin(), bits.end(), bit); });
}

BDD frame_views::on_marked(const std::vector<bool>& kept) const {
  // Only the bits the cube fixes are looked up, so `kept` needs an entry for each of them.
  return view(fixed_, [&kept](int bit) { return static_cast<bool>(kept[static_cast<size_t>(bit)]); });
}

void append_node_bits(const node_set& nodes, std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                      std::vector<BDD>* current, std::vector<BDD>* next) {
  add_bits(nodes, *state_vars, *next_state_vars, current, next);
}

void construct_v_pv(node_set nodes, std::vector<BDD>* current, std::vector<BDD>* next,
                    std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars) {
  // Marks the nodes' bits, then appends every unmarked bit in ascending order. For example, with
  // states_count 4 and node bits {1,2}, it appends bits 0 and 3.
  std::vector<bool> inside(states_count, false);
  for (basictype* node : nodes)
    for (int k = node->get_index_begin(); k <= node->get_index_end(); ++k) inside[k] = true;
  for (int k = 0; k < states_count; ++k) {
    if (inside[k]) continue;
    current->push_back((*state_vars)[k]);
    next->push_back((*next_state_vars)[k]);
  }
}
