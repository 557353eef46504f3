#pragma once
// The states that reach each attractor of a run, found when first asked for and read by
// everything that needs a basin: the strong basin of an attractor (the states that reach it and
// no other), the control region of a target (the states that reach it) and the basins report.
// The run makes one reach, told up front what it will read (reach_plan), and hands it to the
// analyses; each reach is first one plain search over the space the analyses ask about (the
// closure of the restriction). Once such a search outgrows its work, the reaches are searched
// within a trap set instead, then widened over the closure the trap set was reduced from and over
// that space, through the nested trap spaces around the attractor (reach_widening.h). Every
// search of a reach can stop within a bound of work and resume, so that a strong basin's race
// gives the other reaches their share of each turn.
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

// What a run reads of its reach, known before the first search: the attractors whose reach it
// reads, whether it reads their strong basins too, and whether the variable order is to stay as it
// is once these are found (a control that places hold variables then). The run builds it from its
// request; the roads of the reaches and the fittings of the order follow from it, not from which
// questions were asked before.
struct reach_plan {
  std::vector<size_t> targets;
  bool basins = false;
  bool keep_order = false;
};

class attractor_reach {
 public:
  // The reach of `attractors`, the bottom components of the restriction's forward closure, for a
  // run that reads what `plan` says. `reduced`, when given, is a closure within the restriction's
  // reduced to a trap set as the detection made it; otherwise the restriction's closure is reduced
  // when first needed, when the network's moves allow it. Nothing is searched here.
  // `first_turn_work` is the work of the first turn of a strong basin's race (basin_by_race), and
  // `plain_work` that of the plain search of a reach.
  attractor_reach(const dynamics& network, const BDD& restriction, const attractor_list& attractors,
                  const std::optional<reduced_closure>& reduced = std::nullopt, const reach_plan& plan = {},
                  long first_turn_work = plain_search_work, long plain_work = plain_search_work);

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
  // Finds now the reach of each target of the plan and, when it asks for them, their strong
  // basins: what a control that places hold variables reads later, found while the variable order
  // may still be fitted. With a plan that keeps the order, no reordering runs from then on while a
  // reach is widened: the hold variables lie inside the groups of variables that reordering keeps
  // together, which no reordering may run on.
  void find_planned();

 private:
  // A reach searched in steps of bounded work (the road of the other reaches in a basin's race),
  // resumed where it stopped: the states found so far and the searches left.
  struct reach_search {
    BDD found;                  // states that reach the attractor, holding it
    long plain_work = 0;        // the work of its plain search so far
    bool through_trap = false;  // searched from the attractor again through the trap set
    std::optional<size_t> leg;  // once widened: the next of `legs`
    std::vector<BDD> legs;      // the sets the widening searches within, in order
  };
  class work_budget;

  // The closure and the moves of the plain searches, on the first search.
  void prepare();
  // The trap set, and the moves of the searches through it and their widening, once a plain search
  // outgrows its work.
  void prepare_trap();
  // Whether the plan asks for more than one reach: then every reach within the trap set is made
  // before any is widened, and the order is fitted only once all of them are made.
  bool several_planned() const { return plan_.targets.size() > 1; }
  // Whether every set the plan asks for is found.
  bool planned_found() const;
  // Whether the reach within the trap set of every attractor is made.
  bool trap_reaches_made() const;
  // Searches the reach of attractor k further, within the work `budget` has left: whether it is
  // found. One plain search over the closure first, while those end within their work; past it,
  // from the attractor again within the trap set, then widened through the nested trap spaces
  // around the attractor over the trap set's closure and the restriction's closure.
  bool search_reach(size_t k, work_budget& budget);
  // The searches of the widening of reach k, once its states within the trap set are known.
  std::vector<BDD> widening_legs(size_t k, BDD& found);
  // The states of the trap set that reach attractor k, the attractor with them (the attractor
  // alone when it lies outside the trap set), searched within the work `budget` has left: whether
  // it is found.
  bool trap_reach(size_t k, work_budget& budget);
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
  // it, by three roads raced in turns until one ends: the plain search from the states outside
  // over the closure, the search within the reach from its states with a move out, and the other
  // reaches, searched in attractor order (once all are found and partition the closure, the basin
  // is read off them). Each turn gives each road `first_turn_work` doubled once per turn before,
  // and each resumes where it stopped (a search stopped early has found only states that do reach
  // its aim), so that the race costs at most about three times its cheapest road, whatever the
  // number of attractors.
  void basin_by_race(size_t k);
  // Whether the variable order may be fitted now: not once the plan keeps the order and its sets
  // are found, nor, while it asks for more than one reach, before every reach within the trap set
  // is made (nor before a plain search has outgrown its work).
  bool may_fit() const;
  // A basin within the closure narrowed to the restriction, attractor k kept.
  BDD narrowed(size_t k, const BDD& basin) const;

  dynamics network_;
  BDD restriction_;
  attractor_list attractors_;
  std::optional<reduced_closure> reduced_;
  reach_plan plan_;
  bool prepared_ = false, trap_prepared_ = false;
  BDD space_;          // the restriction's forward closure
  dynamics plain_;     // the network's moves as pairs of states, which the plain searches take
  dynamics moves_;     // the moves the searches through the trap set take, as pairs of states
  dynamics widening_;  // the same, their saturations raced
  const network_functions* functions_ = nullptr;  // the network's functions, when known
  std::vector<BDD> reach_;                        // per attractor, once found
  std::vector<reach_search> searches_;            // per attractor, while its reach is searched
  std::vector<BDD> region_;                       // per attractor, once asked for
  std::vector<BDD> basin_;                        // per attractor, once asked for
  std::vector<BDD> in_trap_;                      // per attractor, its reach within the trap set
  std::vector<BDD> in_trap_found_;                // per attractor, that reach as searched so far
  std::optional<bool> partitioned_;
  long first_turn_work_;
  long plain_work_;
  // Whether a plain search of a reach outgrew its work: the network's plain searches build sets
  // far larger than the reaches, and every later reach is searched through the trap set at once.
  // The plan's first target is searched first, so this follows from the plan.
  bool plain_outgrown_ = false;
  std::vector<std::vector<BDD>> spaces_;  // per attractor, its nested trap spaces, once needed
  ReorderingPacer pacer_;                 // when the order is fitted between the searches
};

// The strong basin of attractor k of the reach within its restriction: over the blocks when
// `by_blocks` and the blocks have relations of their own (strong_basin_by_blocks, tracing at
// `trace_threshold`), else read off the reach. At verbosity 2 and above its search prints its
// title line.
BDD attractor_strong_basin(attractor_reach& reach, size_t k, bool by_blocks, int trace_threshold = 2);

// The control region of attractor k (attractor_reach::region); the first time it is asked for,
// at verbosity 2 and above, with the title line of its search.
BDD attractor_region(attractor_reach& reach, size_t k);
