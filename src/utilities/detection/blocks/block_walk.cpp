// The walk over the decomposition's blocks and the join of agreeing attractor lists.
#include "utilities/detection/blocks/block_walk.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "utilities/common/clock.h"
#include "utilities/common/options.h"

void walk_blocks(const BDD& initial, const block_walk& walk) {
  for (int block : walk.order) {
    // The clock starts before `enter`, so the seconds given to `leave` include the header and
    // preparation as well as the searches.
    const clock_reading start = read_clock();
    if (walk.enter) walk.enter(block);
    if (walk.is_root(block)) {
      walk.search(block, initial, -1);
    } else {
      const attractor_list driving = walk.driving(block);
      std::vector<BDD> seen;
      for (size_t i = 0; i < driving.size(); ++i) {
        const BDD start_set = walk.projection(block, driving[i]);
        // Equal sets give equal BDDs, so a projection already searched is skipped. `i` is then the
        // first driving attractor giving that start, and the check is linear in the projections
        // seen.
        if (std::find(seen.begin(), seen.end(), start_set) != seen.end()) continue;
        seen.push_back(start_set);
        walk.search(block, start_set, static_cast<int>(i));
      }
    }
    if (walk.leave) walk.leave(block, seconds_since(start));
  }
}

void for_agreeing_pairs(const attractor_list& first, const attractor_list& second, const state_space* between,
                        const std::function<void(size_t i, size_t j)>& meet) {
  // The projections are computed once per list before the pair loop, not once per pair.
  auto projected = [&](const attractor_list& list) {
    attractor_list result;
    for (const BDD& attractor : list) result.push_back(between->states_on(attractor));
    return result;
  };
  const attractor_list first_seen = between ? projected(first) : attractor_list();
  const attractor_list second_seen = between ? projected(second) : attractor_list();
  for (size_t i = 0; i < first.size(); ++i)
    for (size_t j = 0; j < second.size(); ++j) {
      const bool agree = between ? first_seen[i] == second_seen[j] : !(first[i] & second[j]).IsZero();
      if (agree) meet(i, j);
    }
}

attractor_list join_block(const attractor_list& first, const attractor_list& second,
                          const state_space* between) {
  attractor_list joined;
  for_agreeing_pairs(first, second, between, [&](size_t i, size_t j) {
    const BDD both = first[i] & second[j];
    // Only with `between` are repeated conjunctions dropped; without it each agreeing pair adds
    // one set, even a repeated one.
    if (!between || std::find(joined.begin(), joined.end(), both) == joined.end()) joined.push_back(both);
  });
  return joined;
}

void joined_attractors::add(const attractor_list& list, const state_space* between) {
  // A list without drivers only waits; a list with drivers first calls `all()`, so every waiting
  // list is folded in before the join.
  if (between == nullptr)
    waiting_.push_back(list);
  else
    combined_ = join_block(all(), list, between);
}

const attractor_list& joined_attractors::all() {
  // `combined_` leads and the waiting lists follow in the order added. Five lists C,A,B,D,E pair
  // as CA, BD, E, then CABD, E, then CABDE, with an odd list carried unpaired to the next round.
  if (waiting_.empty()) return combined_;
  std::vector<attractor_list> lists{combined_};
  lists.insert(lists.end(), waiting_.begin(), waiting_.end());
  waiting_.clear();
  while (lists.size() > 1) {
    std::vector<attractor_list> paired;
    for (size_t k = 0; k + 1 < lists.size(); k += 2)
      paired.push_back(join_block(lists[k], lists[k + 1], nullptr));
    if (lists.size() % 2 == 1) paired.push_back(lists.back());
    lists = std::move(paired);
  }
  // Initially `combined_` holds only the constant one, and one ∧ x = x, so the first join returns
  // each non-empty attractor of the other list.
  combined_ = std::move(lists.front());
  return combined_;
}

void print_scc_header(int block, const std::set<std::string>& names) {
  // The option is read on each call, so a change to verbosity affects the next header.
  if (options["verbosity"] <= 0) return;
  const std::string rule(38, '+');
  std::cout << rule << " Processing scc " << block << ": ";
  for (const std::string& name : names) std::cout << name << "  ";
  std::cout << rule << std::endl;
}

void print_scc_footer(int block, double seconds, const char* suffix) {
  if (options["verbosity"] <= 0) return;
  std::cout << std::string(39, ' ') << "End of processing scc " << block << ": " << seconds << " seconds"
            << suffix << std::endl;
}

void print_parent_sccs(const std::vector<int>& blocks) {
  if (options["verbosity"] <= 0) return;
  std::cout << "   parent sccs: ";
  for (int block : blocks) std::cout << block << "  ";
  std::cout << std::endl;
}
