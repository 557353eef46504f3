/*
 * Finds the attractors of the network under synchronous update by walking the blocks of a
 * decomposition held in global tables, in topological order. Each block is searched through
 * search, which overwrites entry 1 of the shared relation vector with the realised relation and
 * hands the work to compute_syn_attractors. A root block is searched from the initial states, and
 * a child block once for each distinct region that a parent attractor leaves inside the initial
 * states. A block with several parents first has its parents' lists joined by combine, which pairs
 * only attractors that agree on shared nodes. After every block is done, the leaf blocks' lists
 * are joined the same way, sorted and printed.
 */
#include "utilities/detection/synchronous_detection.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "utilities/report/attractor_order.h"
#include "utilities/common/bdd_utilities.h"
#include "utilities/common/clock.h"
#include "utilities/detection/block_detection.h"
#include "utilities/decomposition/block_variables.h"
#include "utilities/decomposition/decomposition_queries.h"
#include "utilities/decomposition/decomposition_tables.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/report/state_text.h"
#include "utilities/common/stop.h"
#include "utilities/detection/synchronous_cycles.h"

namespace {

// The attractors found for one block (or one combination), each with the realised relation
// under which it was found.
struct attractor_list_with_relations {
  // Parallel to relations: entry i of one belongs with entry i of the other.
  std::vector<BDD> attractors;
  std::vector<BDD> relations;
};

// The current-state, next-state and next-state ADD variables of the bits of a node set.
struct node_vectors {
  // Entry k of vars, next_vars and next_add_vars describe the same bit.
  std::vector<BDD> vars;
  std::vector<BDD> next_vars;
  std::vector<ADD> next_add_vars;
};

// What every search of one detection shares.
struct search_context {
  // These are borrowed from the caller, which must keep them alive for the whole detection.
  std::vector<BDD>* state_vars;
  std::vector<BDD>* next_state_vars;
  std::vector<BDD>* action_vars;
  std::vector<BDD> relation;  // entry 0 the environment's relation, entry 1 the realised one
  Cudd* manager;
};

// The next-state ADD variables paired with the next-state variables.
std::vector<ADD> add_twins(const std::vector<BDD>& next_vars, Cudd* manager) {
  std::vector<ADD> result;
  // Each next-state entry is taken as a single variable, whose only support index names its ADD
  // twin.
  for (const BDD& var : next_vars) result.push_back(manager->addVar(var.SupportIndices()[0]));
  return result;
}

node_vectors vectors_of(const node_set& nodes, const search_context& context) {
  node_vectors result;
  append_node_bits(nodes, context.state_vars, context.next_state_vars, &result.vars,
                   &result.next_vars);
  result.next_add_vars = add_twins(result.next_vars, context.manager);
  return result;
}

// The current-state variables of every state bit outside the nodes of the set.
std::vector<BDD> complement_vars(const node_set& nodes, const search_context& context) {
  std::vector<BDD> current, next;
  construct_v_pv(nodes, &current, &next, context.state_vars, context.next_state_vars);
  // The next-state vector filled alongside is not needed and is dropped.
  return current;
}

// Searches `set` under the realised relation `rel` over the vectors and appends what it finds
// to `out`: the fixed points split off one state at a time, then the other attractors.
void search(BDD set, BDD rel, node_vectors& vectors, search_context& context,
            attractor_list_with_relations* out) {
  // Overwriting entry 1 keeps the environment's relation in entry 0 and discards the relation of
  // the previous search.
  context.relation[1] = rel;
  std::vector<BDD> found;
  // The set is also passed as the restriction, so backward searches never leave it.
  BDD fixed = compute_syn_attractors(&found, set, &vectors.vars, &vectors.next_vars,
                                     context.action_vars, &context.relation,
                                     &vectors.next_add_vars, context.manager, set);
  // Each fixed point is an attractor of its own, so the set is split into single minterms over the
  // block's bits.
  while (!fixed.IsZero()) {
    BDD state = fixed.PickOneMinterm(vectors.vars);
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
attractor_list_with_relations combine(const std::vector<int>& sccs,
                                      const std::vector<attractor_list_with_relations>& blocks,
                                      search_context& context, node_set* nodes) {
  // sccs must not be empty; its first list is the starting point of the join.
  attractor_list_with_relations list = blocks[sccs[0]];
  *nodes = *(*alltypesccs)[sccs[0]];
  for (size_t i = 1; i < sccs.size(); ++i) {
    const node_set& added = *(*alltypesccs)[sccs[i]];
    // The nodes that are already covered and that the added block also owns are the ones on which
    // two attractors must agree.
    node_set common;
    for (basictype* node : added)
      if (nodes->count(node)) common.insert(node);
    nodes->insert(added.begin(), added.end());
    node_vectors vectors = vectors_of(*nodes, context);
    std::vector<BDD> outside_common = complement_vars(common, context);
    const attractor_list_with_relations& other = blocks[sccs[i]];
    attractor_list_with_relations joined;
    for (size_t a = 0; a < list.attractors.size(); ++a)
      for (size_t j = 0; j < other.attractors.size(); ++j) {
        const BDD& first = list.attractors[a];
        const BDD& second = other.attractors[j];
        // Quantifying every bit outside the common nodes projects both attractors onto those
        // nodes. Pairs whose projections differ cannot hold together and are skipped, so the
        // joined list may end empty.
        if (Exists(context.manager, &outside_common, first) !=
            Exists(context.manager, &outside_common, second))
          continue;
        // The intersection is the start set, and conjoining both relations applies the moves that
        // each attractor was found under.
        BDD set = first & second;
        search(set, list.relations[a] & other.relations[j], vectors, context, &joined);
      }
    // The joined list replaces the running one, so the next block joins against the combination
    // built so far.
    list = joined;
  }
  return list;
}

void print_block_header(int scc) {
  std::cout << std::string(38, '+') << " Processing scc " << scc << ": ";
  for (const std::string& name : *(*allnodesccs)[scc]) std::cout << name << "  ";
  std::cout << std::string(38, '+') << std::endl;
}

// The attractors of one block, from the initial states or from each distinct attractor of its
// parents.
attractor_list_with_relations block_attractors(
    int scc, BDD in_st, const std::vector<attractor_list_with_relations>& blocks, BDD protocol,
    search_context& context) {
  attractor_list_with_relations result;
  const std::set<int>& parents = *(*rev_topology)[scc];
  BDD own = protocol & (*scc_bdd)[scc];
  // A root is searched over its own bits, from every initial state, under its block relation
  // alone.
  if (parents.empty()) {
    node_vectors vectors{*(*vsccs)[scc], *(*pvsccs)[scc],
                         add_twins(*(*pvsccs)[scc], context.manager)};
    search(in_st, own, vectors, context, &result);
    return result;
  }
  attractor_list_with_relations driving;
  node_set nodes;
  // With one parent, its list is used as it stands; with more, they are joined first, which also
  // collects their nodes.
  if (parents.size() == 1) {
    int parent = *parents.begin();
    driving = blocks[parent];
    nodes = *(*alltypesccs)[parent];
  } else {
    if (options["verbosity"] > 0) {
      std::cout << "   parent sccs: ";
      for (int parent : parents) std::cout << parent << "  ";
      std::cout << std::endl;
    }
    driving = combine(std::vector<int>(parents.begin(), parents.end()), blocks, context, &nodes);
  }
  // The search runs over the parents' nodes together with the block's own.
  nodes.insert((*alltypesccs)[scc]->begin(), (*alltypesccs)[scc]->end());
  node_vectors vectors = vectors_of(nodes, context);
  std::vector<BDD> seen;
  for (size_t a = 0; a < driving.attractors.size(); ++a) {
    BDD region = driving.attractors[a] & in_st;
    // A region already searched is skipped, so only the first parent attractor that gives a region
    // is searched, under that attractor's relation.
    if (std::find(seen.begin(), seen.end(), region) != seen.end()) continue;
    seen.push_back(region);
    // The block's own update, with the parents' moves kept inside this parent attractor.
    BDD rel = own & driving.relations[a] & region &
              region.SwapVariables(*context.state_vars, *context.next_state_vars);
    search(region, rel, vectors, context, &result);
  }
  return result;
}

std::vector<int> leaf_sccs() {
  std::vector<int> leaves;
  // A block with no entry in topology, a null entry or no children counts as a leaf.
  for (size_t i = 0; i < top_order->size(); ++i)
    if (i >= topology->size() || (*topology)[i] == nullptr || (*topology)[i]->empty())
      leaves.push_back(static_cast<int>(i));
  return leaves;
}

void print_attractors(const std::vector<BDD>& attractors, std::vector<BDD>* state_vars,
                      Cudd* manager) {
  std::string bar(26, '=');
  for (size_t i = 0; i < attractors.size(); ++i) {
    std::cout << bar << " find attractor #" << i + 1 << " : "
              << attractors[i].CountMinterm(state_vars->size()) << " states " << bar << std::endl;
    attractors[i].print(states_count, 2);
    // Option printloops 1 also prints each attractor as an expression over the state variables.
    if (options["printloops"] == 1)
      std::cout << states_to_expression(attractors[i], *state_vars, manager) << std::endl;
  }
  std::cout << "  number of attractors = " << attractors.size() << std::endl;
}

}  // namespace

// Walking in topological order, each block gains its parents' nodes. When top_order lists parents
// first, those parents already carry their own ancestors, so each block ends up holding all of
// them.
void add_ancestor_nodes_to_sccs() {
  for (int scc : *top_order)
    for (int parent : *(*rev_topology)[scc])
      (*alltypesccs)[scc]->insert((*alltypesccs)[parent]->begin(), (*alltypesccs)[parent]->end());
}

std::vector<BDD> detect_attractor_syn(BDD in_st, std::vector<BDD>* state_vars,
                                      std::vector<BDD>* next_state_vars, std::vector<ADD>*,
                                      std::vector<BDD>* action_vars,
                                      std::vector<BDD>* transition_parts,
                                      std::vector<BDD>* protocols, Cudd* manager) {
  if (allnodesccs == nullptr || scc_bdd == nullptr)
    stop_with_message(
        "Error: synchronous attractor detection works on the decomposition of the network "
        "(-compositional 2).");
  if (protocols->size() < 2)
    stop_with_message(
        "Error: synchronous attractor detection needs the protocol of the network agent.");
  project_in_st_2_scc(in_st, state_vars, manager);
  // Entry 1 starts as true and is replaced by each search.
  search_context context{state_vars, next_state_vars, action_vars,
                         {(*transition_parts)[0], manager->bddOne()}, manager};
  std::vector<attractor_list_with_relations> blocks(allnodesccs->size());
  // The order is adopted before the loop reads top_order.
  adopt_new_top_order();
  int verbosity = options["verbosity"];
  // Reading blocks[parent] in block_attractors relies on this order putting each parent before its
  // children.
  for (int scc : *top_order) {
    clock_reading start = read_clock();
    if (verbosity > 0) print_block_header(scc);
    blocks[scc] = block_attractors(scc, in_st, blocks, (*protocols)[1], context);
    if (verbosity > 0)
      std::cout << std::string(39, ' ') << "End of processing scc " << scc << ": "
                << seconds_since(start) << " seconds." << std::endl;
  }
  std::vector<int> leaves = leaf_sccs();
  if (leaves.empty())
    stop_with_message("Error: the decomposition has no block whose attractors could be joined.");
  node_set nodes;
  // The leaf lists are joined the same way as the parents' lists, then sorted before printing and
  // returning.
  std::vector<BDD> result =
      sort_attractors(combine(leaves, blocks, context, &nodes).attractors, state_vars, manager);
  print_attractors(result, state_vars, manager);
  return result;
}
