// Attractor detection over the SCC blocks of the dependency graph.
#include "utilities/detection/decomposition_attractor_detection.h"

#include <memory>
#include <optional>
#include <set>

#include "utilities/common/bdd_utilities.h"
#include "utilities/common/options.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/decomposition/decomposition_queries.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/detection/block_detection.h"
#include "utilities/detection/block_moves.h"
#include "utilities/detection/block_walk.h"
#include "utilities/detection/initial_reach.h"
#include "utilities/detection/reachability.h"
#include "utilities/encoding/valid_values.h"
#include "utilities/report/attractor_report.h"

namespace {

// One detection over the SCC blocks.
class scc_detection {
 public:
  // Searches the blocks from the states `in_st` and keeps the attractors `initial` reaches.
  scc_detection(const BDD& in_st, const BDD& initial, const dynamics& network, std::vector<BDD>* protocols)
      : in_st_(in_st),
        initial_(initial),
        state_vars_(network.state_vars),
        next_state_vars_(network.next_state_vars),
        manager_(network.manager),
        blocks_(network, protocols),
        block_lists_(allnodesccs->size()),
        combined_{manager_->bddOne()},
        from_closure_(in_st != append_variable_BDDs(manager_, state_vars_, manager_->bddOne())) {
    vRTsccs->assign(allnodesccs->size(), manager_->bddZero());
    std::optional<std::vector<union_line>> lines = network_lines(network.moves, state_vars_->size());
    if (lines && blocks_.environment_stays()) moves_.emplace(manager_, std::move(*lines), in_st, state_vars_);
  }

  attractor_list run(const clock_reading& start) {
    block_walk walk;
    walk.order = *top_order;
    walk.is_root = [](int b) { return (*rev_topology)[b]->empty(); };
    walk.enter = [this](int b) { enter(b); };
    walk.driving = [this](int b) { return driving(b); };
    walk.projection = [this](int, const BDD& a) { return Exists(manager_, &outside_, a & in_st_); };
    walk.search = [this](int b, const BDD& start_set, int driver) { search(b, start_set, driver >= 0); };
    walk.leave = [this](int b, double seconds) {
      combined_ = join_block(combined_, block_lists_[b], control_.empty() ? nullptr : &outside_, manager_);
      print_scc_footer(b, seconds, "");
    };
    walk_blocks(in_st_, walk);
    report_style style;
    style.time_suffix = " seconds";
    return report_attractors(blocks_.reached_from(combined_, initial_), state_vars_, manager_, style, start);
  }

 private:
  void enter(int b) {
    print_scc_header(b);
    count_ = 0;
    moves_entered_ = false;
    control_.clear();
    outside_.clear();
    pick_ = *(*vsccs)[b];
    next_pick_ = *(*pvsccs)[b];
  }

  // The attractors of the ancestors of b, joined where they agree on the nodes through
  // which one ancestor reads the others.
  attractor_list ancestor_attractors(int b) {
    std::vector<int> ancestors;
    get_parent_sccs(b, &ancestors);
    print_parent_sccs(ancestors);
    attractor_list combined = block_lists_[ancestors[0]];
    std::vector<int> joined{ancestors[0]};
    for (size_t i = 1; i < ancestors.size(); ++i) {
      node_set interface;
      get_parent_nodes(ancestors[i], &joined, &interface);
      std::vector<BDD> outside, next_outside;
      construct_v_pv(interface, &outside, &next_outside, state_vars_, next_state_vars_);
      combined = join_block(combined, block_lists_[ancestors[i]], &outside, manager_);
      joined.push_back(ancestors[i]);
    }
    return combined;
  }

  // The parents' attractors; sets the control nodes that drive b, the pick vectors over b
  // and them and, from the block tables, the control nodes' moves.
  attractor_list driving(int b) {
    const std::set<int>& parents = *(*rev_topology)[b];
    const bool one_parent = parents.size() == 1;
    for (int p : parents) control_.insert((*topology)[p]->at(b)->begin(), (*topology)[p]->at(b)->end());
    append_node_bits(control_, state_vars_, next_state_vars_, &pick_, &next_pick_);
    std::vector<BDD> next_outside;
    construct_v_pv(control_, &outside_, &next_outside, state_vars_, next_state_vars_);
    own_values_ = from_closure_ ? closure_values(b) : manager_->bddOne();
    if (!moves_) {
      const BDD parent_moves =
          one_parent ? (*vRTsccs)[*parents.begin()] : blocks_.network_protocol() & partial_scc_evol->at(b);
      control_moves_ = Exists(manager_, &next_outside, Exists(manager_, &outside_, parent_moves));
      control_moves_ &= (*scc_xeqy_bdd)[b];
    }
    return one_parent ? block_lists_[*parents.begin()] : ancestor_attractors(b);
  }

  // The values the closure the blocks are searched from gives b's nodes and its control nodes:
  // the parents' attractors leave b's own nodes free, and b's moves never leave these values.
  BDD closure_values(int b) const {
    node_set kept = control_;
    kept.insert((*alltypesccs)[b]->begin(), (*alltypesccs)[b]->end());
    std::vector<BDD> beyond, next_beyond;
    construct_v_pv(kept, &beyond, &next_beyond, state_vars_, next_state_vars_);
    return Exists(manager_, &beyond, in_st_);
  }

  // A root from the initial states under its own moves; a driven block from one projection
  // of its parents' attractors onto its control nodes, within the closure's values of its
  // nodes, under its own moves and the control nodes' moves inside the projection.
  void search(int b, const BDD& start, bool driven) {
    if (moves_) {
      if (!moves_entered_) moves_->enter(pick_, next_pick_, (*vsccs)[b]->size());
      moves_entered_ = true;
      blocks_.realise(moves_->moves(driven ? start : manager_->bddOne()));
    } else {
      blocks_.realise(realised(b, start, driven));
    }
    const BDD from = driven ? start & own_values_ : start;
    blocks_.search(from, &pick_, &next_pick_, from, &count_, &block_lists_[b]);
  }

  // The block's relation from the relations of the block tables.
  BDD realised(int b, const BDD& start, bool driven) {
    BDD realised = blocks_.network_protocol() & (*scc_bdd)[b];
    if (driven) {
      const BDD inside = start & start.SwapVariables(*state_vars_, *next_state_vars_);
      realised = blocks_.network_protocol() & ((*scc_bdd)[b] | (control_moves_ & inside));
    }
    return (*vRTsccs)[b] = realised;
  }

  BDD in_st_;
  BDD initial_;
  std::vector<BDD>* state_vars_;
  std::vector<BDD>* next_state_vars_;
  Cudd* manager_;
  block_detection blocks_;
  std::vector<attractor_list> block_lists_;
  attractor_list combined_;
  int count_ = 0;
  // The block being searched: its control nodes, the bits outside them, its pick vectors
  // and the control nodes' moves.
  node_set control_;
  std::vector<BDD> outside_;
  std::vector<BDD> pick_, next_pick_;
  BDD control_moves_;
  // Whether the blocks are searched from the initial states' closure, not every valid state,
  // and the closure's values of the block being searched and its control nodes.
  bool from_closure_;
  BDD own_values_;
  // The moves taken from the network's lines, when it has them, and whether they are set for
  // the block being searched.
  std::optional<block_moves> moves_;
  bool moves_entered_ = false;
};

}  // namespace

detection_result detect_attractor_asy(const BDD& in_st, const dynamics& network,
                                      std::vector<BDD>* protocols) {
  end_iteration_limits();
  const clock_reading start = read_clock();
  // The blocks are searched as for all states unless the initial states are a closed cube:
  // searching from the projections of other sets would cut each block's moves to them. The
  // attractors the initial states reach are kept at the end.
  const BDD all = block_search_states(in_st, network.state_vars, network.next_state_vars, network.action_vars,
                                      network.moves, network.manager);
  if (options["compositional"] > 0) project_in_st_2_scc(all, network.state_vars, network.manager);
  scc_detection detection(all, in_st, network, protocols);
  adopt_new_top_order();
  return {detection.run(start), network, std::nullopt};
}
