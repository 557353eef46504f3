#pragma once
// Random walks that look for a run leaving a set. A state whose runs may leave the states that
// reach a target lies outside the target's strong basin; a search that shows it builds the set
// of every such state, which on a large network can outgrow the memory, while a short walk from
// the state often finds such a run in a few hundred moves. A walk that stays shows nothing.
#include <random>
#include <vector>

#include "dd/dd.h"
#include "utilities/detection/search/explicit_moves.h"
#include "utilities/encoding/network_functions.h"

class escape_walks {
 public:
  // Walks through the moves of `functions` (which must outlive the walks), when each flips one
  // bit; with a move of several bits no walk is taken.
  escape_walks(Cudd* manager, const network_functions& functions);

  // Whether a walk from `start` left `set`: true only when some run from `start` does. `start`
  // is a single state over the variables the moves read (the state bits and, for held moves,
  // the hold variables); each walk picks every move uniformly among the moves that fire.
  bool leave(const BDD& start, const BddTable& set);

 private:
  explicit_moves moves_;
  std::vector<unsigned> flipped_;  // per move, the variable index of its bit
  std::mt19937 rng_{1};            // the same walks in every run
};
