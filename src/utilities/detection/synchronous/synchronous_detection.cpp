// Attractors under synchronous update, found block by block over the decomposition.
#include "utilities/detection/synchronous/synchronous_detection.h"

#include <set>

#include "utilities/common/bdd_utilities.h"
#include "utilities/common/stop.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/detection/blocks/block_walk.h"
#include "utilities/detection/synchronous/synchronous_cycles.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/model/domains.h"
#include "utilities/report/attractor_report.h"

namespace {

// The attractors found for one block (or one combination), each with the realised relation
// under which it was found.
struct attractor_list_with_relations {
  std::vector<BDD> attractors;
  std::vector<BDD> relations;
};

// The frame of the bits of a node set, with the next-state ADD variables of its bits.
struct node_vectors {
  std::shared_ptr<const state_space> frame;
  std::vector<ADD> next_add_vars;
};

// What every search of one detection shares.
struct search_context {
  dynamics network;           // the network's variables (its moves are the relation below)
  std::vector<BDD> relation;  // entry 0 the environment's relation, entry 1 the realised one
};

// The next-state ADD variables paired with the next-state variables.
std::vector<ADD> add_twins(const std::vector<BDD>& next_vars, Cudd* manager) {
  std::vector<ADD> result;
  for (const BDD& var : next_vars) result.push_back(manager->addVar(static_cast<int>(var.NodeReadIndex())));
  return result;
}

node_vectors vectors_of(const state_space& space, Cudd* manager) {
  return {std::make_shared<const state_space>(space), add_twins(space.next, manager)};
}

state_space space_in(const node_set& nodes, const search_context& context) {
  return space_of(nodes, context.network.state_vars(), context.network.next_state_vars());
}

// Searches `set` under the realised relation `rel` over the vectors and appends what it finds
// to `out`: the fixed points split off one state at a time, then the other attractors.
void search(BDD set, BDD rel, node_vectors& vectors, search_context& context,
            attractor_list_with_relations* out) {
  context.relation[1] = rel;
  std::vector<BDD> found;
  const dynamics block = context.network.of_block(vectors.frame, transitions(context.relation));
  BDD fixed = syn_attractors(block, &found, set, &vectors.next_add_vars, set);
  while (!fixed.IsZero()) {
    BDD state = fixed.PickOneMinterm(vectors.frame->current);
    out->attractors.push_back(state);
    out->relations.push_back(rel);
    fixed &= !state;
  }
  for (const BDD& attractor : found) {
    out->attractors.push_back(attractor);
    out->relations.push_back(rel);
  }
}

// Joins the attractor lists of the SCCs, in the given order: every pair of attractors that
// agree on the nodes both cover is searched again under both their relations.
attractor_list_with_relations combine(const std::vector<int>& sccs, const decomposition& decomposed,
                                      const std::vector<attractor_list_with_relations>& blocks,
                                      search_context& context, node_set* nodes) {
  attractor_list_with_relations list = blocks[sccs[0]];
  *nodes = decomposed.at(sccs[0]).own;
  for (size_t i = 1; i < sccs.size(); ++i) {
    const node_set& added = decomposed.at(sccs[i]).own;
    node_set common;
    for (basictype* node : added)
      if (nodes->count(node)) common.insert(node);
    nodes->insert(added.begin(), added.end());
    node_vectors vectors = vectors_of(space_in(*nodes, context), context.network.manager());
    const state_space on_common = space_in(common, context);
    const attractor_list_with_relations& other = blocks[sccs[i]];
    attractor_list_with_relations joined;
    for_agreeing_pairs(list.attractors, other.attractors, &on_common, [&](size_t a, size_t j) {
      search(list.attractors[a] & other.attractors[j], list.relations[a] & other.relations[j], vectors,
             context, &joined);
    });
    list = joined;
  }
  return list;
}

// Searches every block in topological order: a root from the initial states under its own
// moves, a driven block from each distinct attractor of its parents (within the initial
// states) under its own moves and the parents' moves inside that attractor.
std::vector<attractor_list_with_relations> block_attractors(const BDD& in_st, const BDD& protocol,
                                                            const decomposition& decomposed,
                                                            search_context& context) {
  std::vector<attractor_list_with_relations> blocks(decomposed.size());
  // The block being searched: what drives it and the vectors over its nodes and theirs.
  attractor_list_with_relations driving;
  node_vectors vectors;
  block_walk walk;
  walk.order = decomposed.order();
  walk.is_root = [&](int scc) { return decomposed.at(scc).parents.empty(); };
  walk.enter = [&](int scc) {
    print_scc_header(scc, decomposed.at(scc).names);
    vectors = vectors_of(*decomposed.at(scc).space, context.network.manager());
  };
  walk.driving = [&](int scc) {
    const std::set<int>& parents = decomposed.at(scc).parents;
    node_set nodes;
    if (parents.size() == 1) {
      const int parent = *parents.begin();
      driving = blocks[parent];
      nodes = decomposed.at(parent).own;
    } else {
      const std::vector<int> all(parents.begin(), parents.end());
      print_parent_sccs(all);
      driving = combine(all, decomposed, blocks, context, &nodes);
    }
    nodes.insert(decomposed.at(scc).own.begin(), decomposed.at(scc).own.end());
    vectors = vectors_of(space_in(nodes, context), context.network.manager());
    return driving.attractors;
  };
  walk.projection = [&](int, const BDD& attractor) { return attractor & in_st; };
  walk.search = [&](int scc, const BDD& region, int driver) {
    BDD rel = protocol & decomposed.at(scc).relation;
    if (driver >= 0)
      rel &= driving.relations[static_cast<size_t>(driver)] & region &
             region.SwapVariables(context.network.state_vars(), context.network.next_state_vars());
    search(region, rel, vectors, context, &blocks[scc]);
  };
  walk.leave = [](int scc, double seconds) { print_scc_footer(scc, seconds, "."); };
  walk_blocks(in_st, walk);
  return blocks;
}

// The blocks that regulate no other, ascending.
std::vector<int> leaf_sccs(const decomposition& decomposed) {
  std::vector<int> leaves;
  for (size_t i = 0; i < decomposed.size(); ++i)
    if (decomposed.children(static_cast<int>(i)).empty()) leaves.push_back(static_cast<int>(i));
  return leaves;
}

}  // namespace

detection_result synchronous_attractors(const BDD& in_st, dynamics network,
                                        const std::vector<BDD>& transition_parts,
                                        const std::vector<BDD>& protocols) {
  if (!network.blocks)
    stop_with_message(
        "Error: synchronous attractor detection works on the decomposition of the network "
        "(-compositional 2).");
  if (protocols.size() < 2)
    stop_with_message("Error: synchronous attractor detection needs the protocol of the network agent.");
  Cudd* manager = network.manager();
  network.blocks = network.blocks->as_searched(in_st);
  search_context context{network.with({}), {transition_parts[0], manager->bddOne()}};
  const decomposition& decomposed = network.blocks->sccs();
  const std::vector<attractor_list_with_relations> found =
      block_attractors(in_st, protocols[1], decomposed, context);
  std::vector<int> leaves = leaf_sccs(decomposed);
  if (leaves.empty())
    stop_with_message("Error: the decomposition has no block whose attractors could be joined.");
  node_set nodes;
  report_style style;
  style.rule_width = 26;
  style.headers_follow_verbosity = false;
  style.count_prefix = "  ";
  style.time_line = false;
  return {report_attractors(combine(leaves, decomposed, found, context, &nodes).attractors,
                            &network.state_vars(), manager, style, clock_reading()),
          network};
}

std::vector<BDD> detect_attractor_syn(BDD in_st, std::vector<BDD>* state_vars,
                                      std::vector<BDD>* next_state_vars, std::vector<ADD>*,
                                      std::vector<BDD>* action_vars, std::vector<BDD>* transition_parts,
                                      std::vector<BDD>* protocols, Cudd* manager) {
  const dynamics network = entry_dynamics(manager, *state_vars, *next_state_vars, {}, *action_vars);
  return synchronous_attractors(in_st, network, *transition_parts, *protocols).attractors;
}
