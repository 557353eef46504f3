// Attractor detection over the SCC blocks of the dependency graph.
#include "utilities/detection/blocks/decomposition_attractor_detection.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include "utilities/common/bdd_utilities.h"
#include "utilities/common/options.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/detection/blocks/block_detection.h"
#include "utilities/detection/blocks/block_moves.h"
#include "utilities/detection/blocks/block_walk.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/encoding/valid_values.h"
#include "utilities/report/attractor_report.h"

namespace {

// One detection over the SCC blocks.
class scc_detection {
 public:
  // Searches the blocks from the states `in_st` and keeps the attractors `initial` reaches.
  scc_detection(const BDD& in_st, const BDD& initial, const dynamics& network, const search_policy& policy)
      : in_st_(in_st),
        initial_(initial),
        network_(network),
        blocks_(network, policy),
        sccs_(network.blocks->sccs()),
        block_lists_(sccs_.size()),
        realised_(sccs_.size(), network_.manager()->bddZero()),
        combined_(network_.manager()->bddOne()),
        from_closure_(in_st != append_variable_BDDs(network.manager(), &network.state_vars(),
                                                    network_.manager()->bddOne())),
        closure_views_(network.manager(), in_st, sccs_.bits()) {
    std::optional<std::vector<union_line>> lines = network_lines(network.moves, network_.state_vars().size());
    if (lines && blocks_.environment_stays()) moves_.emplace(network, std::move(*lines), in_st);
  }

  attractor_list run(const clock_reading& start) {
    block_walk walk;
    walk.order = sccs_.order();
    walk.is_root = [this](int b) { return sccs_.at(b).parents.empty(); };
    walk.enter = [this](int b) { enter(b); };
    walk.driving = [this](int b) { return driving(b); };
    walk.projection = [this](int, const BDD& a) { return block_->driving.states_on(a & in_st_); };
    walk.search = [this](int b, const BDD& start_set, int driver) { search(b, start_set, driver >= 0); };
    walk.leave = [this](int b, double seconds) {
      combined_.add(block_lists_[b], block_->drivers.empty() ? nullptr : &block_->driving);
      print_scc_footer(b, seconds, "");
    };
    walk_blocks(in_st_, walk);
    report_style style;
    style.time_suffix = " seconds";
    return report_attractors(blocks_.reached_from(combined_.all(), initial_), &network_.state_vars(),
                             network_.manager(), style, start);
  }

  // The relation each block was last searched under.
  const std::vector<BDD>& realised_relations() const { return realised_; }

 private:
  void enter(int b) {
    print_scc_header(b, sccs_.at(b).names);
    block_ = &sccs_.at(b);
    count_ = 0;
    moves_entered_ = false;
  }

  // The attractors of the ancestors of b, joined where they agree on the nodes through
  // which one ancestor reads the others.
  attractor_list ancestor_attractors(int b) {
    const std::vector<int> ancestors = sccs_.ancestors(b);
    print_parent_sccs(ancestors);
    attractor_list combined = block_lists_[ancestors[0]];
    std::vector<int> joined{ancestors[0]};
    for (size_t i = 1; i < ancestors.size(); ++i) {
      node_set interface;
      for (const auto& [parent, nodes] : sccs_.at(ancestors[i]).regulators)
        if (std::find(joined.begin(), joined.end(), parent) != joined.end())
          interface.insert(nodes.begin(), nodes.end());
      const state_space on_interface = space_of(interface, block_->space->all);
      combined = join_block(combined, block_lists_[ancestors[i]], &on_interface);
      joined.push_back(ancestors[i]);
    }
    return combined;
  }

  // The parents' attractors; sets, from the block tables' relations, the control nodes' moves.
  attractor_list driving(int b) {
    const std::set<int>& parents = block_->parents;
    const bool one_parent = parents.size() == 1;
    own_values_ = from_closure_ ? closure_views_.on(block_->space->bits) : network_.manager()->bddOne();
    if (!moves_) {
      const BDD parent_moves =
          one_parent ? realised_[*parents.begin()] : blocks_.network_protocol() & block_->so_far;
      control_moves_ = block_->driving.moves_on(parent_moves) & block_->stays;
    }
    return one_parent ? block_lists_[*parents.begin()] : ancestor_attractors(b);
  }

  // A root from the initial states seen on its nodes (a product over the variables, so the
  // blocks' attractors conjoin to the same sets), under its own moves; a driven block from one projection
  // of its parents' attractors onto its control nodes, within the closure's values of its
  // nodes and its control nodes (the parents' attractors leave its own nodes free, and its
  // moves never leave these values), under its own moves and the control nodes' moves inside
  // the projection.
  void search(int b, const BDD& start, bool driven) {
    realise(b, start, driven);
    const BDD from = driven ? start & own_values_ : closure_views_.on(block_->space->bits);
    const attractor_list found = blocks_.search(from, block_->space, from, &count_);
    block_lists_[b].insert(block_lists_[b].end(), found.begin(), found.end());
  }

  // Gives the block's moves to the search. They keep the variable order the walk brings: a
  // reordering set off here, by a collection that happens to fall between the searches, fits
  // the order to the sets of the moment and can leave a worse one for every later block.
  void realise(int b, const BDD& start, bool driven) {
    const reordering_paused paused(network_.manager());
    if (moves_) {
      if (!moves_entered_) moves_->enter(*block_);
      moves_entered_ = true;
      blocks_.realise(moves_->moves(driven ? start : network_.manager()->bddOne()));
    } else {
      blocks_.realise(realised(b, start, driven));
    }
  }

  // The block's relation from the relations of the block tables.
  BDD realised(int b, const BDD& start, bool driven) {
    BDD realised = blocks_.network_protocol() & block_->relation;
    if (driven) {
      const BDD inside = start & start.SwapVariables(network_.state_vars(), network_.next_state_vars());
      realised = blocks_.network_protocol() & (block_->relation | (control_moves_ & inside));
    }
    return realised_[b] = realised;
  }

  BDD in_st_;
  BDD initial_;
  const dynamics& network_;
  block_detection blocks_;
  const decomposition& sccs_;
  std::vector<attractor_list> block_lists_;
  std::vector<BDD> realised_;  // per block, the relation it was last searched under
  joined_attractors combined_;
  int count_ = 0;
  // The block being searched and its control nodes' moves.
  const decomposition_block* block_ = nullptr;
  BDD control_moves_;
  // Whether the blocks are searched from the initial states' closure, not every valid state,
  // and the closure's values of the block being searched and its control nodes.
  bool from_closure_;
  frame_views closure_views_;
  BDD own_values_;
  // The moves taken from the network's lines, when it has them, and whether they are set for
  // the block being searched.
  std::optional<block_moves> moves_;
  bool moves_entered_ = false;
};

}  // namespace

detection_result detect_attractor_asy(const BDD& in_st, const BDD& from, dynamics network,
                                      const search_policy& policy, const clock_reading& start) {
  end_iteration_limits(&network);
  network.blocks =
      network.blocks->as_searched(options["compositional"] > 0 ? std::optional<BDD>(from) : std::nullopt);
  scc_detection detection(from, in_st, network, policy);
  detection_result result{detection.run(start), network};
  result.realised_relations = detection.realised_relations();
  return result;
}
