#include <algorithm>
#include <iostream>
#include <string>

#include "utilities/common/bdd_utilities.h"
#include "utilities/detection/block_detection.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/detection/decomposition_attractor_detection.h"
#include "utilities/decomposition/decomposition_queries.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/common/options.h"

namespace {

// One detection over the SCC blocks.
class scc_detection {
 public:
  scc_detection(const BDD& in_st, std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                std::vector<BDD>* action_vars, std::vector<BDD>* transition_parts, std::vector<BDD>* protocols,
                Cudd* manager)
      : in_st_(in_st),
        state_vars_(state_vars),
        next_state_vars_(next_state_vars),
        manager_(manager),
        blocks_(state_vars, next_state_vars, action_vars, transition_parts, protocols, manager),
        block_lists_(allnodesccs->size()),
        combined_{manager->bddOne()} {
    vRTsccs->assign(allnodesccs->size(), manager->bddZero());
  }

  attractor_list run(const clock_reading& start) {
    for (int b : *top_order) process(b);
    return report_attractors(combined_, state_vars_, manager_, start, " seconds");
  }

 private:
  void process(int b) {
    const bool verbose = options["verbosity"] > 0;
    const clock_reading block_start = read_clock();
    count_ = 0;
    const std::string rule(38, '+');
    if (verbose) {
      std::cout << rule << " Processing scc " << b << ": ";
      for (const std::string& name : *(*allnodesccs)[b]) std::cout << name << "  ";
      std::cout << rule << std::endl;
    }
    node_set control;
    if ((*rev_topology)[b]->empty())
      search_root(b);
    else
      search_driven(b, &control);
    join(b, control);
    if (verbose)
      std::cout << std::string(39, ' ') << "End of processing scc " << b << ": " << seconds_since(block_start)
                << " seconds" << std::endl;
  }

  void search_root(int b) {
    const BDD realised = blocks_.network_protocol() & (*scc_bdd)[b];
    blocks_.realise(realised);
    (*vRTsccs)[b] = realised;
    blocks_.search(in_st_, (*vsccs)[b], (*pvsccs)[b], in_st_, &count_, &block_lists_[b]);
  }

  // The attractors of the ancestors of b, joined where they agree on the nodes through
  // which one ancestor reads the others.
  attractor_list ancestor_attractors(int b) {
    std::vector<int> ancestors;
    get_parent_sccs(b, &ancestors);
    if (options["verbosity"] > 0) {
      std::cout << "   parent sccs: ";
      for (int a : ancestors) std::cout << a << "  ";
      std::cout << std::endl;
    }
    attractor_list combined = block_lists_[ancestors[0]];
    std::vector<int> joined{ancestors[0]};
    for (size_t i = 1; i < ancestors.size(); ++i) {
      node_set interface;
      get_parent_nodes(ancestors[i], &joined, &interface);
      std::vector<BDD> outside, next_outside;
      construct_v_pv(interface, &outside, &next_outside, state_vars_, next_state_vars_);
      attractor_list next;
      for (const BDD& a : combined)
        for (const BDD& other : block_lists_[ancestors[i]])
          if (Exists(manager_, &outside, other) == Exists(manager_, &outside, a)) next.push_back(a & other);
      combined = next;
      joined.push_back(ancestors[i]);
    }
    return combined;
  }

  // Searches b once for every distinct projection of its parents' attractors onto its
  // control nodes, under its own moves and the control nodes' moves inside the projection.
  void search_driven(int b, node_set* control) {
    const std::set<int>& parents = *(*rev_topology)[b];
    attractor_list parent_attractors;
    BDD parent_moves;
    if (parents.size() == 1) {
      const int p = *parents.begin();
      parent_attractors = block_lists_[p];
      *control = *(*topology)[p]->at(b);
      parent_moves = (*vRTsccs)[p];
    } else {
      parent_attractors = ancestor_attractors(b);
      for (int p : parents) control->insert((*topology)[p]->at(b)->begin(), (*topology)[p]->at(b)->end());
      parent_moves = blocks_.network_protocol() & partial_scc_evol->at(b);
    }
    std::vector<BDD> pick = *(*vsccs)[b];
    std::vector<BDD> next_pick = *(*pvsccs)[b];
    append_node_bits(*control, state_vars_, next_state_vars_, &pick, &next_pick);
    std::vector<BDD> outside, next_outside;
    construct_v_pv(*control, &outside, &next_outside, state_vars_, next_state_vars_);
    BDD control_moves = Exists(manager_, &next_outside, Exists(manager_, &outside, parent_moves));
    control_moves &= (*scc_xeqy_bdd)[b];
    std::vector<BDD> seen;
    for (const BDD& a : parent_attractors) {
      const BDD projection = Exists(manager_, &outside, a & in_st_);
      if (std::find(seen.begin(), seen.end(), projection) != seen.end()) continue;
      seen.push_back(projection);
      const BDD inside = projection & projection.SwapVariables(*state_vars_, *next_state_vars_);
      const BDD realised = blocks_.network_protocol() & ((*scc_bdd)[b] | (control_moves & inside));
      blocks_.realise(realised);
      (*vRTsccs)[b] = realised;
      blocks_.search(projection, &pick, &next_pick, projection, &count_, &block_lists_[b]);
    }
  }

  void join(int b, const node_set& control) {
    if (control.empty()) {
      combined_ = join_block(combined_, block_lists_[b], nullptr, manager_);
      return;
    }
    std::vector<BDD> outside, next_outside;
    construct_v_pv(control, &outside, &next_outside, state_vars_, next_state_vars_);
    combined_ = join_block(combined_, block_lists_[b], &outside, manager_);
  }

  BDD in_st_;
  std::vector<BDD>* state_vars_;
  std::vector<BDD>* next_state_vars_;
  Cudd* manager_;
  block_detection blocks_;
  std::vector<attractor_list> block_lists_;
  attractor_list combined_;
  int count_ = 0;
};

}  // namespace

attractor_list detect_attractor_asy(BDD in_st, std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                                    std::vector<BDD>* action_vars, std::vector<BDD>* transition_parts,
                                    std::vector<BDD>* protocols, Cudd* manager) {
  options["enableLimit"] = 0;
  const clock_reading start = read_clock();
  if (options["compositional"] > 0) project_in_st_2_scc(in_st, state_vars, manager);
  scc_detection detection(in_st, state_vars, next_state_vars, action_vars, transition_parts, protocols, manager);
  adopt_new_top_order();
  return detection.run(start);
}
