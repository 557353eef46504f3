#pragma once
// The states that reach each attractor of a run, found once and read by everything that needs a
// basin: the strong basin of an attractor (the states that reach it and no other), the control
// region of a target (the states that reach it) and the basins report. Each reach is found when
// first asked for, within the trap set first, then widened over the closure of the restriction,
// through the nested trap spaces around the attractor once a plain search grows too large
// (reach_widening.h).
#include <memory>
#include <optional>
#include <vector>

#include "dd/dd.h"
#include "utilities/detection/reduction/closure_reduction.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

// The moves of the backward searches within `reduced`: the network's functions when each is a flip
// or none reads a variable besides the state bits, so that they are the moves as pairs of states
// (less the self-loops, which no search sees); else the network's moves as pairs of states.
dynamics closure_search_moves(const dynamics& network, const reduced_closure& reduced);

class attractor_reach {
 public:
  // The reach of the attractors (the bottom components of the restriction's forward closure)
  // within the closure. `reduced`, when given, is the closure reduced to a trap set as the
  // detection made it; otherwise it is reduced here when the network's moves allow it. The states
  // of the trap set that reach each attractor are found at once: they must cover the trap set
  // (every state reaches some attractor) and no attractor may reach another, else the reach is not
  // known and the callers search as before. With automatic reordering on, the variable order is
  // fitted between searches (bbm-050: OI's basin in 57 s, against more than 130 s in one order).
  attractor_reach(const dynamics& network, const BDD& restriction, const attractor_list& attractors,
                  const std::optional<reduced_closure>& reduced = std::nullopt);

  // Whether the reach of every attractor can be read.
  bool known() const { return known_; }
  // The closure reduced to a trap set, when it could be.
  const std::optional<reduced_closure>& reduced() const { return reduced_; }
  // The states of the closure that reach attractor k, the attractor with them. Only when known.
  const BDD& reach(size_t k);
  // The strong basin of attractor k within the restriction: the states of the closure that reach
  // no other attractor (every state they reach then reaches some attractor, and it is this one),
  // narrowed to the restriction with the attractor kept. Only when known.
  const BDD& strong_basin(size_t k);
  // The strong basin of every attractor, in attractor order.
  std::vector<BDD> strong_basins();
  // Whether the restriction is its own closure: then the states of the restriction that reach an
  // attractor through states of the restriction are its reach.
  bool restriction_closed() const { return known_ && reduced_->closure == restriction_; }
  // Finds now the reach of each of `targets` and, with `basins`, their strong basins: what a
  // control reads later, found while the variable order may still be fitted. Nothing when the
  // reach is not known.
  void find_ahead(const std::vector<size_t>& targets, bool basins);
  // From now on no reordering runs while a reach is widened: a control that holds nodes places its
  // hold variables inside the groups of variables that reordering keeps together, which then no
  // reordering may run on.
  void keep_order() { keep_order_ = true; }

 private:
  // Fits the variable order to the sets found so far when the searches since the last fitting
  // made enough nodes to pay for it.
  void fit_order(long made_before);
  // A basin within the closure narrowed to the restriction, attractor k kept.
  BDD narrowed(size_t k, const BDD& basin) const;

  dynamics moves_;     // the moves the searches take, as pairs of states
  dynamics widening_;  // the same, their saturations raced
  const network_functions* functions_ = nullptr;
  BDD restriction_;
  attractor_list attractors_;
  std::optional<reduced_closure> reduced_;
  bool known_ = false;
  std::vector<BDD> reach_;                // per attractor: in the trap set, then over the closure
  std::vector<char> widened_;             // per attractor: whether reach_ covers the closure
  std::vector<BDD> basin_;                // per attractor: its strong basin once found, else empty
  bool through_spaces_ = false;           // a plain search over the closure outgrew its work
  std::vector<std::vector<BDD>> spaces_;  // per attractor, its nested trap spaces, once needed
  bool keep_order_ = false;
  bool reorder_ = false;
  Cudd_ReorderingType method_ = CUDD_REORDER_SIFT;
  long searched_ = 0, fitting_ = 0;  // nodes made by the searches since the last fitting, by it
};

// The reach of the run: one value per manager, moves, restriction and attractors, made when first
// asked for (with `reduced` as given then) and kept for the rest of the run.
attractor_reach& run_reach(const dynamics& network, const BDD& restriction, const attractor_list& attractors,
                           const std::optional<reduced_closure>& reduced = std::nullopt);

// The strong basin of attractors[k] within the restriction, read off the run's reach when it is
// known, else found by a search of its own: over the blocks when `by_blocks`, each block through
// its own relation when they have one (strong_basin_by_blocks, tracing at `trace_threshold`).
// At verbosity 2 and above its search prints its title line.
BDD attractor_strong_basin(const dynamics& network, const BDD& restriction, const attractor_list& attractors,
                           size_t k, bool by_blocks, int trace_threshold = 2);

// The states of the restriction from which attractors[k] can be reached through states of the
// restriction, with the attractor: where a source may usefully be switched to. Read off the
// run's reach when the restriction is closed, else found once by a search (control_region).
BDD attractor_region(const dynamics& network, const BDD& restriction, const attractor_list& attractors,
                     size_t k);
