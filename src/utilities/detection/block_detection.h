#pragma once
// What the two decomposition-based detectors (plain SCC blocks and merged blocks) share:
// the search of one block from a start set, the join of a block's attractors into the
// attractors of the part of the network processed so far, and the final report.
#include <string>
#include <vector>

#include "dd/dd.h"
#include "utilities/report/attractor_order.h"
#include "utilities/detection/bottom_component_search.h"
#include "utilities/common/clock.h"

class block_detection {
 public:
  block_detection(std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars, std::vector<BDD>* action_vars,
                  std::vector<BDD>* transition_parts, std::vector<BDD>* protocols, Cudd* manager);

  // The network agent's protocol; true when the run kept no protocols.
  const BDD& network_protocol() const { return protocol_; }
  // Makes `realised` the block's relation for the next searches.
  void realise(const BDD& realised) { relation_[1] = realised; }

  // Searches the block from every state of `start`, picking states over `pick` (with their
  // next-state twins `next_pick`): a
  // bottom-component search from one state, then the removal of what it settled and of
  // the states of `restriction` that reach it, until nothing remains. Bottom components
  // join `found`, counted in `count`. Starts with nothing settled.
  void search(const BDD& start, std::vector<BDD>* pick, std::vector<BDD>* next_pick, const BDD& restriction,
              int* count, std::vector<BDD>* found);

 private:
  std::vector<BDD>* state_vars_;
  std::vector<BDD>* next_state_vars_;
  std::vector<BDD>* action_vars_;
  Cudd* manager_;
  BDD protocol_;
  std::vector<BDD> relation_;  // the environment's relation and the block's realised relation
  std::vector<BDD> stack_;
  state_numbers numbers_;
};

// The attractors of the processed part joined with those of one block: every non-empty
// conjunction when the block has no interface nodes (`outside` null), otherwise the
// conjunctions of the pairs that agree on the interface (equal once the bits of
// `outside` are quantified), each set once.
attractor_list join_block(const attractor_list& combined, const attractor_list& block,
                          std::vector<BDD>* outside, Cudd* manager);

// Orders, prints and returns the attractors; the time line ends with `time_unit`.
attractor_list report_attractors(const attractor_list& combined, std::vector<BDD>* state_vars, Cudd* manager,
                                 const clock_reading& start, const std::string& time_unit);

// With option `newtoporder` 1, puts the order given on the command line in place of
// `top_order`.
void adopt_new_top_order();
