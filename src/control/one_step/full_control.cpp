// Full control over sub-blocks: the search for the smallest node sets that move every source
// state into its listed targets, and the target control that runs it once per attractor.
#include "control/one_step/full_control.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "control/common/driver_nodes.h"
#include "utilities/common/clock.h"
#include "utilities/common/stop.h"
#include "utilities/decomposition/decomposition.h"
#include "utilities/model/domains.h"
#include "utilities/model/globals.h"
#include "utilities/model/node_groups.h"
#include "utilities/report/attractor_sources.h"

namespace {

const std::string asterisks(48, '*');
const std::string dashes(48, '-');

// Linear search of one source's target list.
bool is_listed(const std::vector<int>& list, int target) {
  return std::find(list.begin(), list.end(), target) != list.end();
}

// The current-state variable of every node of the set, in set order.
std::vector<BDD> first_bits(const node_set& nodes, const std::vector<BDD>& state_vars) {
  std::vector<BDD> vars;
  // Only the first bit of each node is taken, so a node of several bits is represented by one
  // variable.
  for (basictype* node : nodes) vars.push_back(state_vars[node->get_index_begin()]);
  return vars;
}

// Ends the run on inputs the search cannot take: without these checks a size of 0 never
// finishes cutting the nodes, and an empty target leaves every sub-block without a valid set.
void refuse_unsearchable(const std::vector<BDD>& sources, const std::vector<BDD>& targets,
                         const std::vector<std::vector<int>>& target_lists, bool decomposed, int maxsize) {
  // Checked first, before full_control casts the size to unsigned.
  if (maxsize < 1)
    stop_with_message("Error: full control needs sub-blocks of at least 1 node (-maxsize " +
                      std::to_string(maxsize) + ").");
  // The decomposition supplies the SCCs that are cut into sub-blocks; without it there is nothing
  // to cut.
  if (!decomposed) stop_with_message("Error: full control needs the blocks of -compositional 2.");
  if (target_lists.size() != sources.size())
    stop_with_message("Error: full control needs one target list per source state.");
  for (const std::vector<int>& list : target_lists)
    for (int j : list) {
      // A listed index outside the targets would be read out of range by every matrix.
      if (j < 0 || j >= static_cast<int>(targets.size()))
        stop_with_message("Error: full control lists target " + std::to_string(j) + " of " +
                          std::to_string(targets.size()) + " targets.");
      if (targets[j].IsZero())
        stop_with_message("Error: target " + std::to_string(j) +
                          " of full control is empty; no move reaches it.");
    }
}

// Target numbers ordered by their projection counts on one sub-block: each position in turn
// takes, by exchange, the smallest count found after it (equal counts stay in place).
std::vector<int> exchange_order(std::vector<size_t> counts) {
  std::vector<int> order;
  for (size_t j = 0; j < counts.size(); ++j) order.push_back(static_cast<int>(j));
  // Counts {3, 1, 2}: position 0 takes 1 (order {1, 0, 2}), then position 1 takes 2 (order {1, 2,
  // 0}).
  for (size_t g = 0; g < counts.size(); ++g)
    for (size_t k = g + 1; k < counts.size(); ++k)
      if (counts[k] < counts[g]) {
        std::swap(counts[k], counts[g]);
        std::swap(order[k], order[g]);
      }
  return order;
}

// Owns the levels of the sub-blocks: levels[k][l] holds the valid sets of sub-block k of size
// (size of its level 0) + l.
struct level_table {
  // The inner vectors are owned through raw pointers and freed in the destructor; add takes
  // ownership from a unique_ptr.
  std::vector<std::vector<std::vector<node_set>*>> levels;
  ~level_table() {
    for (auto& block : levels)
      for (std::vector<node_set>* level : block) delete level;
  }
  // The valid sets of sub-block k of the given size.
  static std::unique_ptr<std::vector<node_set>> sets_of_size(full_control_data& data, size_t k, int size) {
    auto level = std::make_unique<std::vector<node_set>>();
    compute_C_A_js(size, data.sub_blocks[k], data.target_lists, data.control_matrices[k],
                   data.target_order[k], level.get());
    return level;
  }
  void add(std::unique_ptr<std::vector<node_set>> level, size_t k) { levels[k].push_back(level.release()); }
  // Reads the first set of level 0, so level 0 must be non-empty; initial_levels sees to that.
  size_t smallest(size_t k) const { return levels[k].front()->front().size(); }
};

// Level 0 of every sub-block: its valid sets of the smallest size that has one (at the latest
// the whole sub-block, which does every move towards a non-empty target). Returns the sum of
// those sizes.
size_t initial_levels(full_control_data& data, level_table* table) {
  size_t total = 0;
  table->levels.resize(data.sub_blocks.size());
  for (size_t k = 0; k < data.sub_blocks.size(); ++k) {
    std::unique_ptr<std::vector<node_set>> level;
    // Sizes are tried from 0 upwards; size 0 yields the empty set, which is valid only when every
    // listed pair already has a move needing no node.
    for (int size = 0; !level || level->empty(); ++size) level = level_table::sets_of_size(data, k, size);
    table->add(std::move(level), k);
    // The sum of the smallest sizes is printed as the initial size.
    total += table->smallest(k);
  }
  return total;
}

// The unions of the choices, one set per sub-block from the levels that the combinations
// name, that do every move.
std::vector<node_set> full_controls_of_step(full_control_data& data, level_table& table, int step) {
  std::vector<node_set> found;
  std::vector<std::vector<int>> combinations;
  // Each combination picks one level index per sub-block, the indices summing to the step.
  compute_step_combinations(step, table.levels, &combinations, 0, {});
  for (const std::vector<int>& combination : combinations) {
    std::vector<std::vector<node_set>*> lists;
    for (size_t k = 0; k < combination.size(); ++k) lists.push_back(table.levels[k][combination[k]]);
    std::vector<std::vector<node_set*>> choices;
    // Every choice of one set per chosen level is formed, so their number is the product of the
    // level sizes.
    compute_C_A_js_unions(lists, 0, {}, &choices);
    for (std::vector<node_set*>& choice : choices) {
      if (!is_full_control(choice, data.control_matrices, data.targets, data.target_lists, data.manager))
        continue;
      node_set control_set;
      // The sets of the choice are merged into one candidate.
      for (node_set* set : choice) control_set.insert(set->begin(), set->end());
      found.push_back(control_set);
    }
  }
  return found;
}

// The step search: step t tries every union whose sub-block sets are t nodes larger in all
// than the smallest ones, and adds the next level to every sub-block that has room after a
// step without result. Every node of every sub-block does every move, so the search ends at
// the latest when the levels are full.
std::vector<node_set> search_control_sets(full_control_data& data, level_table& table, bool verbose) {
  size_t slack = 0;
  // Slack is how many nodes in all can still be added above the smallest sizes: sub-blocks of
  // sizes 3 and 2 with smallest 1 and 2 give slack 2.
  for (size_t k = 0; k < data.sub_blocks.size(); ++k) slack += data.sub_blocks[k].size() - table.smallest(k);
  std::vector<node_set> control_sets;
  for (int step = 0; step <= static_cast<int>(slack); ++step) {
    if (verbose) std::cout << "Step : " << step << std::endl;
    control_sets = full_controls_of_step(data, table, step);
    std::cout << std::endl;
    // The first step with any result stops the search, so only sets of that step are returned.
    if (!control_sets.empty()) break;
    for (size_t k = 0; k < data.sub_blocks.size(); ++k) {
      // After a failed step t, each sub-block gets level t+1: after step 0, a block of 3 with
      // smallest 1 gets its size-2 sets, while a block of 2 with smallest 2 is full and gets none.
      const size_t size = step + 1 + table.smallest(k);
      if (size <= data.sub_blocks[k].size())
        table.add(level_table::sets_of_size(data, k, static_cast<int>(size)), k);
    }
  }
  return control_sets;
}

// The moves of sub-block k: per source and listed target, one per projection of the target,
// with the sub-block's care nodes on which the source differs from it and the projection
// extended to the whole sub-block.
std::unique_ptr<control_matrix> block_matrix(const full_control_data& data, size_t k) {
  auto matrix = std::make_unique<control_matrix>(data.sources.size(),
                                                 std::vector<std::vector<block_move>>(data.targets.size()));
  for (size_t n = 0; n < data.sources.size(); ++n)
    for (int j : data.target_lists[n]) {
      // Don't-care nodes of the target are no candidates, so no move asks to change them.
      const node_set candidates = without(data.sub_blocks[k], data.dont_care_nodes[j]);
      for (const BDD& projection : data.target_projections[j][k])
        (*matrix)[n][j].emplace_back(
            drivers_towards(data.state_projections[n][k], projection, *data.state_vars, 0, candidates),
            projection.PickOneMinterm(data.block_vars[k]));
    }
  return matrix;
}

void print_control_sets(const std::vector<node_set>& control_sets, size_t node_count) {
  // The size shown is that of the first set, or 0 when none was found.
  std::cout << "C_As - size " << (control_sets.empty() ? 0 : control_sets.front().size()) << " / "
            << node_count << std::endl;
  for (size_t c = 0; c < control_sets.size(); ++c) {
    // Sets are numbered from 1; their names, then their first-bit indices, follow, each ending in
    // a comma.
    std::cout << asterisks << "\n#" << c + 1 << std::endl;
    for (basictype* node : control_sets[c]) std::cout << node->get_name() << ",";
    std::cout << std::endl;
    for (basictype* node : control_sets[c]) std::cout << node->get_index_begin() << ",";
    std::cout << std::endl;
  }
  std::cout << asterisks << "\n" << std::endl;
}

}  // namespace

full_control_data::full_control_data(std::vector<BDD>* state_vars, Cudd* manager, std::vector<BDD>& sources,
                                     std::vector<BDD>& targets, std::vector<std::vector<int>>& target_lists,
                                     std::vector<node_set> blocks)
    : state_vars(state_vars),
      manager(manager),
      sources(sources),
      targets(targets),
      target_lists(target_lists),
      sub_blocks(std::move(blocks)) {
  // The steps run in this order because block_matrix reads the don't-care nodes, block variables,
  // target projections and source projections built before it.
  for (const node_set& block : sub_blocks) all_nodes.insert(block.begin(), block.end());
  // Don't-care nodes are found over all nodes of all sub-blocks, one set per target.
  for (BDD& target : targets) dont_care_nodes.push_back(compute_Dontcare(manager, all_nodes, target));
  for (const node_set& block : sub_blocks) block_vars.push_back(first_bits(block, *state_vars));
  care_vars.resize(targets.size());
  target_projections.resize(targets.size());
  for (size_t j = 0; j < targets.size(); ++j)
    for (const node_set& block : sub_blocks) {
      // care_vars[j][k] holds the first bits of sub-block k that target j depends on, and the
      // projections are taken over those bits only.
      care_vars[j].push_back(first_bits(without(block, dont_care_nodes[j]), *state_vars));
      target_projections[j].emplace_back();
      compute_proj_of(targets[j], care_vars[j].back(), &target_projections[j].back(), manager);
    }
  for (const BDD& source : sources) {
    state_projections.emplace_back();
    for (const std::vector<BDD>& vars : block_vars)
      state_projections.back().push_back(source.PickOneMinterm(vars));
  }
  for (size_t k = 0; k < sub_blocks.size(); ++k) {
    std::vector<size_t> counts;
    for (size_t j = 0; j < targets.size(); ++j) counts.push_back(target_projections[j][k].size());
    target_order.push_back(exchange_order(counts));
    auto matrix = block_matrix(*this, k);
    control_matrices.push_back(matrix.get());
    // matrices owns each matrix, and control_matrices keeps the raw pointers that the search
    // functions take; they stay valid because the objects live on the heap.
    matrices.push_back(std::move(matrix));
  }
}

void target_full_control(std::vector<BDD>* state_vars, Cudd* manager, attractor_list attractors,
                         std::vector<BDD> targets, const full_control_limits& limits) {
  // Each attractor needs its own target set; an empty or mismatched list ends the run.
  if (targets.empty() || targets.size() != attractors.size())
    stop_with_message("Error: target control needs one target set per attractor (" +
                      std::to_string(attractors.size()) + " attractors, " + std::to_string(targets.size()) +
                      " target sets).");
  std::cout << "\n====== INSTANTANEOUS TARGET CONTROL(DECOMP) ======\n" << std::endl;
  const clock_reading start = read_clock();
  for (size_t i = 0; i < attractors.size(); ++i) {
    std::cout << dashes << "\nThe target attractor: " << i + 1 << "\n" << dashes << "\n" << std::endl;
    std::vector<int> no_sources, other_targets;
    // Every other attractor index is passed on together with an empty list, and the chosen sources
    // and target lists feed one full-control search.
    for (size_t j = 0; j < attractors.size(); ++j)
      if (j != i) other_targets.push_back(static_cast<int>(j));
    std::vector<BDD> sources;
    std::vector<std::vector<int>> target_lists;
    choose_attractor_sources(manager, state_vars, no_sources, other_targets, attractors, targets, &sources,
                             &target_lists);
    full_control(state_vars, manager, sources, targets, target_lists, limits);
  }
  // The time covers all rounds, one per attractor.
  std::cout << "total time cost for target control = " << seconds_since(start) << "\n" << std::endl;
}

void full_control(std::vector<BDD>* state_vars, Cudd* manager, std::vector<BDD>& attractor_states,
                  std::vector<BDD>& targets, std::vector<std::vector<int>>& target_lists,
                  const full_control_limits& limits) {
  const std::optional<decomposition> decomposed = decomposition::plain_nodes();
  // The checks run before the decomposition is dereferenced below.
  refuse_unsearchable(attractor_states, targets, target_lists, decomposed.has_value(), limits.maxsize);
  std::cout << "\n====== INSTANTANEOUS FULL CONTROL(DECOMP) ======\n" << std::endl;
  const unsigned maxsize = static_cast<unsigned>(limits.maxsize);
  std::cout << "The maximum size of a block is: " << maxsize << std::endl;
  std::vector<node_set> sccs, sub_blocks;
  // Only each SCC's own nodes go into the cutting.
  for (size_t scc = 0; scc < decomposed->size(); ++scc)
    sccs.push_back(decomposed->at(static_cast<int>(scc)).own);
  std::vector<node_set*> scc_list;
  for (node_set& nodes : sccs) scc_list.push_back(&nodes);
  random_sub_blocks(maxsize, &scc_list, &sub_blocks);
  const bool verbose = limits.trace > 0;
  if (verbose) std::cout << "\n========= Start full control =========" << std::endl;
  const clock_reading start = read_clock();
  // The projections of a source take one minterm per sub-block, so a source must be exactly one
  // state.
  for (const BDD& source : attractor_states)
    if (source.CountMinterm(states_count) != 1)
      stop_with_message("ERROR in full_control : input attractor_states has to contain only single states.");
  if (verbose) std::cout << "Computing projections .. " << std::endl;
  node_set all_nodes;
  for (const node_set& block : sub_blocks) all_nodes.insert(block.begin(), block.end());
  // Compares the number of state variables with the number of nodes in all sub-blocks.
  if (state_vars->size() != all_nodes.size())
    stop_with_message("ERROR in full control : not enough nodes given by sub_blocks");
  full_control_data data(state_vars, manager, attractor_states, targets, target_lists, sub_blocks);
  if (verbose) std::cout << "Filling matrices ..\nComputing initial C_A_js .." << std::endl;
  level_table table;
  // Level 0 of every sub-block must exist before the step search reads the smallest sizes.
  const size_t initial_size = initial_levels(data, &table);
  if (verbose) std::cout << "Initial size : " << initial_size << std::endl;
  const std::vector<node_set> control_sets = search_control_sets(data, table, verbose);
  std::cout << "time for control = " << seconds_since(start) << "\n" << std::endl;
  print_control_sets(control_sets, data.all_nodes.size());
  if (verbose) std::cout << "\n=========  End full control  =========\n" << std::endl;
}

// In the default variable order the current value of state bit k is variable 2k.
node_set compute_Dontcare(Cudd*, node_set& nodes, BDD& target) {
  // An empty target gives no free nodes.
  if (target.IsZero()) return {};
  const std::vector<unsigned int> support = target.SupportIndices();
  node_set free_nodes;
  for (basictype* node : nodes) {
    // A node whose first bit is 3 is looked up as variable 6, and it is free when that variable is
    // outside the target's support.
    const unsigned int index = 2 * static_cast<unsigned int>(node->get_index_begin());
    if (!std::binary_search(support.begin(), support.end(), index)) free_nodes.insert(node);
  }
  return free_nodes;
}

void compute_proj_of(BDD set, std::vector<BDD>& vars, std::vector<BDD>* out, Cudd*) {
  // Each pick is a full assignment of `vars`, and subtracting it removes every state of the set
  // with that assignment, so each assignment found in the set comes out once and the loop ends.
  while (!set.IsZero()) {
    const BDD minterm = set.PickOneMinterm(vars);
    out->push_back(minterm);
    set -= minterm;
  }
}

void compute_C_A_js(int size, node_set& block_nodes, std::vector<std::vector<int>>& target_lists,
                    control_matrix* block_matrix, std::vector<int>& order, std::vector<node_set>* out) {
  std::vector<basictype*> nodes(block_nodes.begin(), block_nodes.end());
  std::vector<node_set> subsets;
  record_subsets_of_size(static_cast<unsigned>(size), nodes, &subsets, 0, {});
  // A subset is valid when every source, for every listed target, has at least one move whose
  // nodes all lie in the subset.
  auto valid = [&](node_set& subset) {
    for (size_t i = 0; i < block_matrix->size(); ++i)
      for (int j : order) {
        if (!is_listed(target_lists[i], j)) continue;
        std::vector<block_move>& moves = (*block_matrix)[i][j];
        if (std::none_of(moves.begin(), moves.end(),
                         [&](block_move& m) { return is_included(&m.first, &subset); }))
          return false;
      }
    return true;
  };
  for (node_set& subset : subsets)
    if (valid(subset)) out->push_back(subset);
}

void record_subsets_of_size(unsigned size, std::vector<basictype*>& nodes, std::vector<node_set>* out,
                            unsigned position, node_set current) {
  // The size check comes first, so a finished set is recorded even at the end of the nodes.
  if (current.size() == size) {
    out->push_back(current);
    return;
  }
  // Prunes when too few nodes remain, which also keeps the index below in range. Nodes a, b, c
  // with size 2 give {b,c}, {a,c}, {a,b} in that order.
  if (nodes.size() - position < size - current.size()) return;
  // Leaving the node out is explored before taking it in.
  record_subsets_of_size(size, nodes, out, position + 1, current);
  current.insert(nodes[position]);
  record_subsets_of_size(size, nodes, out, position + 1, current);
}

bool is_included(const node_set* a, const node_set* b) {
  // A subset test that needs both sets ordered by node_order.
  return std::includes(b->begin(), b->end(), a->begin(), a->end(), node_order());
}

void compute_step_combinations(int budget, std::vector<std::vector<std::vector<node_set>*>>& levels,
                               std::vector<std::vector<int>>* out, int block, std::vector<int> current) {
  const int last = static_cast<int>(levels.size()) - 1;
  // With no sub-blocks at all, last is -1 and this stops the run.
  if (block > last) stop_with_message("ERROR in compute_step_combinations");
  const int top = static_cast<int>(levels[block].size()) - 1;
  if (block == last) {
    // The last sub-block takes the remaining budget if it has that level: tops 1 and 0 with budget
    // 1 give only (1, 0).
    if (top >= budget) {
      current.push_back(budget);
      out->push_back(current);
    }
    return;
  }
  // l runs up to the smaller of the budget left and the block's top level.
  for (int l = 0; l <= std::min(budget, top); ++l) {
    std::vector<int> next = current;
    next.push_back(l);
    compute_step_combinations(budget - l, levels, out, block + 1, next);
  }
}

void compute_C_A_js_unions(std::vector<std::vector<node_set>*>& lists, int block,
                           std::vector<node_set*> current, std::vector<std::vector<node_set*>>* out) {
  const int count = static_cast<int>(lists.size());
  if (block > count) stop_with_message("ERROR : compute_C_A_js_unions");
  if (block == count) {
    out->push_back(current);
    return;
  }
  // The result holds pointers into the level vectors, not copies.
  for (node_set& set : *lists[block]) {
    std::vector<node_set*> next = current;
    next.push_back(&set);
    compute_C_A_js_unions(lists, block + 1, next, out);
  }
}

BDD reachable_part(const std::vector<control_matrix*>& control_matrices, const std::vector<BDD>& targets,
                   int source, int target, const std::vector<node_set*>& sets, Cudd* manager) {
  // Starting from the target set, each sub-block intersects it with the states its allowed moves
  // lead to; the loop stops early once nothing is left.
  BDD reached = targets[target];
  for (size_t k = 0; k < control_matrices.size() && !reached.IsZero(); ++k) {
    BDD block_states = manager->bddZero();
    for (block_move& move : (*control_matrices[k])[source][target])
      if (is_included(&move.first, sets[k])) block_states |= move.second;
    reached &= block_states;
  }
  return reached;
}

bool is_full_control(std::vector<node_set*>& choice, std::vector<control_matrix*>& control_matrices,
                     std::vector<BDD>& targets, std::vector<std::vector<int>>& target_lists, Cudd* manager) {
  for (size_t i = 0; i < target_lists.size(); ++i)
    for (int j : target_lists[i])
      if (reachable_part(control_matrices, targets, static_cast<int>(i), j, choice, manager).IsZero())
        return false;
  return true;
}
