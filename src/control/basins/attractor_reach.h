#pragma once
// The states that reach each attractor of a run, found when first asked for and read by
// everything that needs a basin: the strong basin of an attractor (the states that reach it and
// no other), the control region of a target (the states that reach it) and the basins report.
// The run makes one reach and hands it to the analyses; each reach is first one plain search over
// the space the analyses ask about (the closure of the restriction). Once such a search outgrows
// its work, the reaches are searched within a trap set instead, then widened over the closure the
// trap set was reduced from and over that space, through the nested trap spaces around the
// attractor (reach_widening.h).
#include <optional>
#include <vector>

#include "control/basins/reach_widening.h"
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
  // The reach of `attractors`, the bottom components of the restriction's forward closure.
  // `reduced`, when given, is a closure within the restriction's reduced to a trap set as the
  // detection made it; otherwise the restriction's closure is reduced when first needed, when the
  // network's moves allow it. Nothing is searched here.
  // `first_turn_work` is the work of the first turn of a strong basin's race (basin_by_race).
  attractor_reach(const dynamics& network, const BDD& restriction, const attractor_list& attractors,
                  const std::optional<reduced_closure>& reduced = std::nullopt,
                  long first_turn_work = plain_search_work);

  const dynamics& network() const { return network_; }
  const BDD& restriction() const { return restriction_; }
  const attractor_list& attractors() const { return attractors_; }

  // The states of the restriction's closure that reach attractor k, the attractor with them.
  const BDD& reach(size_t k);
  // The states of the restriction from which attractor k can be reached through states of the
  // restriction, with the attractor: where a source may usefully be switched to. The reach itself
  // when the restriction is closed.
  const BDD& region(size_t k);
  // The strong basin of attractor k within the restriction: the states of the closure that reach
  // no other attractor, narrowed to the restriction with the attractor kept.
  const BDD& strong_basin(size_t k);
  // The strong basin of every attractor, in attractor order.
  std::vector<BDD> strong_basins();
  // Finds now the reach of each of `targets` and, with `basins`, their strong basins: what a
  // control that places hold variables reads later, found while the variable order may still be
  // fitted. From then on no reordering runs while a reach is widened: the hold variables lie
  // inside the groups of variables that reordering keeps together, which no reordering may run on.
  void find_ahead(const std::vector<size_t>& targets, bool basins);

 private:
  // The closure and the moves of the plain searches, on the first search.
  void prepare();
  // The trap set, and the moves of the searches through it and their widening, once a plain search
  // outgrows its work.
  void prepare_trap();
  // `found` widened by the states of `space` that reach it: one plain search while those end,
  // else through the nested trap spaces around attractor k.
  void widen(size_t k, BDD& found, const BDD& space);
  // Whether the reaches, all found, cover the closure and no attractor lies in another's reach:
  // the attractors are then every bottom component of the closure, and a state reaches no other
  // attractor exactly when it lies in no other reach.
  bool partitioned();
  // Whether the reach of every attractor has been found.
  bool all_found() const;
  // Reads the strong basin of attractor k off the other reaches when all are found and they
  // partition the closure; whether it did.
  bool basin_off_other_reaches(size_t k);
  // Finds the strong basin of attractor k as the states of its reach that reach no state outside
  // it, by roads raced in turns until one ends: the plain search from the states outside over the
  // closure, the search within the reach from its states with a move out, and the other reaches.
  // Each turn gives each search `first_turn_work` doubled once per turn before, and each resumes
  // where it stopped (a search stopped early has found only states that do reach its aim), so
  // that the two cost at most about twice the faster one, whatever the number of attractors.
  // From the turn whose work is that of one first turn per other attractor (what the plain
  // searches of the other reaches would take), each turn also finds one more of the other
  // reaches, and once all are found and partition the closure the basin is read off them: the
  // road that pays when several basins are asked for (they serve every later one) or when the
  // searches of the basin are slow.
  void basin_by_race(size_t k);
  // The reach of attractor k as its searches find it, reordering paused (`paused`), but for the
  // fitting once every reach within the trap set is made.
  BDD searched_reach(size_t k, const reordering_paused& paused);
  // The states of the trap set that reach attractor k, the attractor with them (the attractor
  // alone when it lies outside the trap set).
  const BDD& trap_reach(size_t k);
  // Fits the variable order to the sets found so far when the pacer finds it due, unless the
  // order is kept or, while more than one reach is asked for, some reach within the trap set is
  // still to be made (or no plain search has outgrown its work yet).
  void fit_order();
  // A basin within the closure narrowed to the restriction, attractor k kept.
  BDD narrowed(size_t k, const BDD& basin) const;

  dynamics network_;
  BDD restriction_;
  attractor_list attractors_;
  std::optional<reduced_closure> reduced_;
  bool prepared_ = false, trap_prepared_ = false;
  BDD space_;          // the restriction's forward closure
  dynamics plain_;     // the network's moves as pairs of states, which the plain searches take
  dynamics moves_;     // the moves the searches through the trap set take, as pairs of states
  dynamics widening_;  // the same, their saturations raced
  const network_functions* functions_ = nullptr;  // the network's functions, when known
  std::vector<BDD> reach_;                        // per attractor, once found
  std::vector<BDD> region_;                       // per attractor, once asked for
  std::vector<BDD> basin_;                        // per attractor, once asked for
  std::vector<BDD> in_trap_;                      // per attractor, its reach within the trap set
  size_t trap_made_ = 0;                          // the reaches within the trap set made
  bool all_asked_ = false;                        // more than one reach is asked for
  std::optional<bool> partitioned_;
  long first_turn_work_;
  bool through_spaces_ = false;           // a plain search outgrew its work
  std::vector<std::vector<BDD>> spaces_;  // per attractor, its nested trap spaces, once needed
  bool keep_order_ = false;
  ReorderingPacer pacer_;  // when the order is fitted between the searches
};

// The strong basin of attractor k of the reach within its restriction: over the blocks when
// `by_blocks` and the blocks have relations of their own (strong_basin_by_blocks, tracing at
// `trace_threshold`), else read off the reach. At verbosity 2 and above its search prints its
// title line.
BDD attractor_strong_basin(attractor_reach& reach, size_t k, bool by_blocks, int trace_threshold = 2);

// The control region of attractor k (attractor_reach::region); the first time it is asked for,
// at verbosity 2 and above, with the title line of its search.
BDD attractor_region(attractor_reach& reach, size_t k);
