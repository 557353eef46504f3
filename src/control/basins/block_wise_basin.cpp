// The strong basin of a target, block by block over the decomposition.
#include "control/basins/block_wise_basin.h"

#include <algorithm>
#include <iostream>

#include "utilities/detection/search/strong_basin.h"
#include "utilities/encoding/union_relation.h"
#include "utilities/model/domains.h"

namespace {

const char* const trace_rule = "++++++++++++++++++";

void print_block_start(int block, const node_set& nodes) {
  std::cout << trace_rule << " Start to process block " << block << ": ";
  for (basictype* node : nodes) std::cout << node->get_name() << "  ";
  std::cout << trace_rule << std::endl;
}

void print_block_end(int block) {
  std::cout << trace_rule << " End of processing block " << block << " " << trace_rule << std::endl;
}

// One run of the procedure: the relations stored per block and the basin so far.
class basin_walk {
 public:
  basin_walk(const decomposition& blocks, const dynamics& network, const basin_seed& seed,
             bool free_ancestors)
      : blocks(blocks),
        network(network),
        free_ancestors(free_ancestors),
        stored(seed.stored),
        basin(seed.basin.value_or(network.manager()->bddOne())) {}

  // The frame of block m: its nodes and its ancestors'.
  const ancestral_block& frame(int m) const { return *blocks.at(m).with_ancestors; }

  // The moves of block m's ancestors as their stored relations allow (any move with free
  // ancestors), between states of the basin found for them, projected onto the ancestors'
  // nodes. A stored relation also lets its nodes stay: a descendant moves while its ancestors
  // keep their values, also in a state in which no move of theirs would keep them (an ancestor
  // that always changes, say).
  BDD ancestor_relation(int m) {
    const state_space& ancestors = frame(m).ancestors;
    BDD relation = network.manager()->bddOne();
    if (!free_ancestors)
      for (int a : frame(m).confining) relation &= stored_relation(a);
    relation = ancestors.moves_on(relation);
    const BDD ancestor_basin = ancestors.moves_on(basin);
    return relation & ancestor_basin &
           ancestor_basin.SwapVariables(network.state_vars(), network.next_state_vars());
  }

  // The relation of block m over its nodes and its ancestors' nodes, the nodes of them that
  // `held` fixes kept at its values, with one line per node when it is such a union, so that
  // the basin's searches saturate line by line.
  line_relation block_relation(int m, const BDD& protocol, const BDD& held) {
    const state_space& space = *frame(m).space;
    const bool root = frame(m).confining.empty();
    BDD relation = space.moves_on(own_relation(m));
    if (!(root && free_ancestors)) relation &= protocol;
    const BDD block_held = space.states_on(held);
    if (!block_held.IsOne())
      relation &= block_held & block_held.SwapVariables(network.state_vars(), network.next_state_vars());
    if (!root) relation &= ancestor_relation(m);
    if (!free_ancestors)
      stored[m] = stored_relation(m) | relation | network.manager()->Xeqy(space.current, space.next);
    return {relation, group_lines(network.manager(), relation, space.current, space.next, node_positions(m))};
  }

  // A set projected onto block m's nodes and its ancestors'.
  BDD on_block(int m, const BDD& set) { return frame(m).space->states_on(set); }
  // A relation projected onto the moves of block m's nodes and its ancestors'.
  BDD moves_on_block(int m, const BDD& relation) { return frame(m).space->moves_on(relation); }

  void add_block_basin(const BDD& block_basin) { basin &= block_basin; }
  const BDD& result() const { return basin; }

 private:
  BDD stored_relation(int m) const {
    auto found = stored.find(m);
    return found == stored.end() ? network.manager()->bddZero() : found->second;
  }
  // The encoder's relation of block m; a block the encoder gave none has no moves.
  BDD own_relation(int m) const {
    const BDD& relation = frame(m).relation;
    return relation.getNode() == nullptr ? network.manager()->bddZero() : relation;
  }

  // Per node of block m's frame, the positions of its bits in the frame's variable vector.
  std::vector<std::vector<size_t>> node_positions(int m) const {
    const state_space& space = *frame(m).space;
    std::vector<std::vector<size_t>> positions;
    for (basictype* node : space.nodes) {
      positions.emplace_back();
      for (int bit = node->get_index_begin(); bit <= node->get_index_end(); ++bit)
        positions.back().push_back(
            std::find(space.current.begin(), space.current.end(), (network.state_vars())[bit]) -
            space.current.begin());
    }
    return positions;
  }

  const decomposition& blocks;
  const dynamics& network;
  bool free_ancestors;
  std::map<int, BDD> stored;
  BDD basin;
};

}  // namespace

const decomposition& plain_basin_blocks(const dynamics& network) { return network.blocks->sccs(); }

bool plain_block_relations_built(const dynamics& network) {
  return network.moves.has_relation() && !network.moves.relation().empty() && network.blocks &&
         network.blocks->sccs().with_ancestors();
}

std::optional<decomposition> merged_basin_blocks(const std::vector<std::vector<int>>* groups,
                                                 const dynamics& network) {
  const decomposition none;
  const decomposition& blocks = network.blocks ? network.blocks->merged() : none;
  bool complete = groups && groups->size() == blocks.size() && blocks.with_ancestors();
  for (int g : blocks.order())
    for (int parent : blocks.at(g).parents) complete = complete && parent >= 0 && parent < g;
  if (complete) return blocks;
  std::cout << "Error: the merged-block tables do not describe every merged block." << std::endl;
  return std::nullopt;
}

BDD block_wise_basin(const dynamics& network, const BDD& target, const decomposition& blocks,
                     int trace_threshold, const BDD& restriction, const BDD& held, const basin_seed& seed,
                     const basin_walk_variant& variant) {
  const bool trace = network.settings.verbosity >= trace_threshold;
  Cudd* manager = network.manager();
  // Runs may leave the restriction: every block searches the space of the states it reaches,
  // which no move leaves, and the basin is narrowed to the restriction at the end.
  const BDD space = basin_space(with_state_moves(network), restriction);
  basin_walk walk(blocks, network, seed, variant.free_ancestors);
  const BDD& environment = network.moves.part(0);
  const BDD protocol = network.network_protocol();
  std::vector<BDD> relation{environment, manager->bddOne()};
  for (int m : blocks.order()) {
    if (variant.settled) {
      if (const std::optional<BDD> factor = variant.settled(m)) {
        walk.add_block_basin(*factor);
        continue;
      }
    }
    const BDD block_target = walk.on_block(m, target);
    const BDD block_space = variant.projected_restriction ? walk.on_block(m, space) : space;
    if (trace && variant.start_lines) print_block_start(m, walk.frame(m).space->nodes);
    // The environment's relation holds its own variables (which have blocks of their own): a
    // block's basin sees it on the block's nodes only, as it sees its own relation.
    relation[0] = walk.moves_on_block(m, environment);
    line_relation block = walk.block_relation(m, protocol, held);
    relation[1] = block.relation;
    const transitions own_moves(relation, relation[0].IsOne() ? block.lines : nullptr);
    const dynamics own =
        network.of_block(walk.frame(m).space, with_state_moves(network.with(own_moves)).moves);
    walk.add_block_basin(basin_within_closed_space(own, block_target, block_space));
    if (trace) print_block_end(m);
  }
  return space == restriction ? walk.result() : (walk.result() & restriction) | target;
}

BDD block_wise_basin(const dynamics& network, const BDD& target, const decomposition& blocks,
                     int trace_threshold, const BDD& restriction, const basin_seed& seed) {
  return block_wise_basin(network, target, blocks, trace_threshold, restriction, network.manager()->bddOne(),
                          seed);
}
