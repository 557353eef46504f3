#pragma once
// The exhaustive answer for one-step controls between two attractors of a random TOVL model: a
// control switches some of agent M's variables of a source state to new values (the
// Environment's keep theirs), and is instantaneous (the state reached lies in the target's strong
// basin), temporary (the switched variables held until the network settles in that basin) or
// permanent (held for ever, the target showing them at their switched values). Moves are those of
// state_space_of, under every action the protocol allows. Every basin is taken within the initial
// states: the initial states every run from which (runs may leave them) ends in the goal, with
// the goal's own states. A temporary or permanent control switches only to a state of the
// target's control region: the target, and the initial states with a path into it through
// initial states.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/random_model.h"

namespace test_models {

enum class control_kind { instantaneous, temporary, permanent };

// A control as the reports print it: each switched variable's name and its value (a Boolean's
// as 1 or 0, any other's as the model writes it).
using control_setting = std::map<std::string, std::string>;

class model_controls {
 public:
  explicit model_controls(const random_model& model);

  // Every valid control of the kind from the source attractor to the target at the least
  // distance (the number of variables switched), from any source state, switching to a state at
  // that distance from the whole source; the distance goes to *distance, -1 when there is none.
  std::set<control_setting> least(const attractor_text& source, const attractor_text& target,
                                  control_kind kind, int* distance);

 private:
  using index_set = std::vector<int>;  // sorted state indices
  // Variables held at the values of one state: a mask over the variables and that state.
  struct held {
    std::vector<bool> variables;
    int values;
  };
  bool admits(const held& h, int s) const;
  index_set indices(const attractor_text& states) const;
  // The strong basin of `goal` under the moves that keep the held variables (none held: the
  // free dynamics).
  const index_set& basin(const index_set& goal, const held& h);
  bool valid(int x, const held& h, const index_set& target, control_kind kind);
  // The target's control region, as a mark per state.
  const std::vector<bool>& region(const index_set& target);

  const random_model& model;
  model_state_space space;
  std::map<state_text, int> index_of;
  std::map<std::pair<index_set, std::vector<int>>, index_set> basins;
  std::map<index_set, std::vector<bool>> regions;
};

}  // namespace test_models
