// Attractor detection over the whole asynchronous network.
#include "utilities/detection/global/global_attractor_detection.h"

#include <iostream>
#include <optional>

#include "utilities/common/bdd_utilities.h"
#include "utilities/detection/bottom_components/bottom_by_sets.h"
#include "utilities/detection/bottom_components/bottom_component_search.h"
#include "utilities/detection/settle/settle.h"
#include "utilities/detection/reduction/closure_reduction.h"
#include "utilities/detection/reduction/initial_reach.h"
#include "utilities/common/clock.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/detection/search/move_search.h"
#include "utilities/detection/search/reachable_states.h"
#include "utilities/detection/reduction/trap_space_reduction.h"
#include "utilities/report/attractor_report.h"
#include "utilities/report/set_cover.h"

namespace {

const char* const banner = "========================";

void enable_reordering(Cudd* manager) {
  manager->AutodynEnable(static_cast<Cudd_ReorderingType>(REORDERING));
}

// The state of one detection.
class global_detection {
 public:
  // `limited`: whether the backward search of strategy 2 stops at the iteration limits.
  // `trap_spaces`: the bounds of the narrowing by trap spaces; `style`: how the attractors are
  // reported.
  global_detection(const BDD& initial, bool closed, const dynamics& network, const search_policy& policy,
                   bool limited, const trap_space_budget& trap_spaces, const report_style& style)
      : initial(initial),
        closed(closed),
        network(network),
        moves(network.moves),
        policy(global_search_policy(policy)),
        deferred(network.manager()->bddZero()),
        limited(limited),
        trap_spaces(trap_spaces),
        style(style) {}

  detection_result run(const clock_reading& start) {
    settlement searches;
    searches.settled = searches.newly_settled = network.manager()->bddZero();
    // Every attractor the initial states reach lies in their forward closure, and nothing
    // else does: the detection covers that set, so that settling one attractor's basin never
    // takes away the states that lead to another.
    searches.moves = searched();
    searches.restriction = searches.remaining = closed ? initial : forward_closure(searches.moves, initial);
    reduce_covered(searches);
    narrow_by_trap_spaces(searches);
    if (options["selfloop"] == 1 && has_network_part()) remove_fixed_points(searches);
    const attractor_list found = settle(std::move(searches), nullptr, policy, strategy(), &walks).found;
    attractors.insert(attractors.end(), found.begin(), found.end());
    return {report_attractors(attractors, &network.state_vars(), network.manager(), style, start), network,
            std::move(reduced)};
  }

 private:
  // The network's dynamics with the moves the searches follow.
  dynamics searched() { return network.with(moves); }

  // Whether the searches follow a relation with the network's part (entry 1).
  bool has_network_part() const { return moves.has_relation() && moves.relation().size() > 1; }

  double count(const BDD& set) const {
    return set.CountMinterm(static_cast<int>(network.state_vars().size()));
  }

  // Shrinks the covered set to a trap set that holds every attractor of it, before any search:
  // every search, prune and walk from a state of a forward-closed set stays in it, and finds
  // the same attractors there. Through the functions, the searches follow only the moves that
  // still change some state of it; through the relation, the set is reduced through the
  // functions of the relation's lines. Not under -reduceRT, whose printed relation sizes are
  // those of the set searched.
  void reduce_covered(settlement& s) {
    if (options["reduceRT"] > 0) return;
    reduced = reduce_closure(network, s.restriction);
    if (!reduced) return;
    const trap_set& trap = reduced->trap;
    s.restriction = s.remaining = trap.states;
    if (moves.functions() != nullptr) {
      moves = transitions(std::make_shared<const network_functions>(trap.moves));
      s.moves = searched();
    }
    if (options["verbosity"] > 1)
      std::cout << "Reduced to a trap set of " << count(s.restriction) << " states, "
                << trap.moves.moves.size() << " moves\n";
  }

  // Narrows the covered set to the states that the network's trap spaces leave to search
  // (trap_space_reduction.h), when the searches follow the functions.
  void narrow_by_trap_spaces(settlement& s) {
    if (moves.functions() == nullptr) return;
    const std::optional<BDD> kept = reduce_by_trap_spaces(s.restriction, s.moves, trap_spaces);
    if (!kept || *kept == s.restriction) return;
    s.restriction = s.remaining = *kept;
    if (options["verbosity"] > 1) std::cout << "Trap spaces leave " << count(s.restriction) << " states\n";
  }

  void print_remaining(const settlement& s) const {
    std::cout << "Number of remaining states: " << count(s.remaining) << "\n";
  }

  // Removes every self-loop of the network's relation and reports the fixed points among the
  // remaining states as attractors of one state each.
  void remove_fixed_points(settlement& s) {
    if (options["verbosity"] > 0) print_remaining(s);
    const line_relation looped = relation_without_self_loops(network.manager(), network_part(moves),
                                                             network.state_vars(), network.next_state_vars());
    network.moves = network.moves.with_network_part(looped);
    moves = moves.with_network_part(looped);
    s.moves = searched();
    BDD moving = Exists(network.manager(), &network.action_vars(),
                        Exists(network.manager(), &network.next_state_vars(), looped.relation));
    BDD fixed = s.remaining & !moving;
    std::cout << banner << " find " << count(fixed) << " attractor (selfloops) " << banner << "\n";
    print_set_summary(fixed, static_cast<int>(network.state_vars().size()));
    for (BDD rest = fixed; !rest.IsZero();) {
      BDD state = rest.PickOneMinterm(network.state_vars());
      attractors.push_back(state);
      rest &= !state;
    }
    s.remaining &= !fixed;
    s.settled |= fixed;
    prune(s, fixed, true);
    narrow_relation(s, false);
  }

  // Keeps only the moves between states that later searches still visit: the remaining ones
  // and, under strategy 0, the deferred ones, which it searches once no state remains.
  void narrow_relation(settlement& s, bool reorder) {
    if (options["reduceRT"] <= 0 || !has_network_part()) return;
    const bool deferring = policy.restart == 0;
    const BDD kept =
        reduce_RT(deferring ? s.remaining | (deferred & !s.settled) : s.remaining, &network.state_vars(),
                  &network.next_state_vars(), &network.action_vars(), &moves, network.manager(), reorder);
    s.moves = searched();
    s.remaining &= kept;
    if (deferring) deferred &= kept;
  }

  // A state of `set` for the next search, or a fresh unlimited search when the set is empty.
  static void restart_from(settlement& s, const BDD& set) {
    if (set.IsZero()) {
      s.fresh = true;
      s.unlimited = true;
      return;
    }
    s.start = set.PickOneMinterm(s.moves.state_vars());
    s.fresh = false;
  }

  // What follows each search: a search that ran to its end (or its first attractor) is
  // followed by a fresh one, after the prune; one the depth limit stopped by the restart
  // strategy of option `tarjanchoice`.
  continuation strategy() {
    continuation then;
    then.keeps_state = true;
    if (options["verbosity"] > 2) then.before = [this](const settlement& s) { print_remaining(s); };
    then.completed = [this](settlement& s) {
      s.fresh = true;
      if (policy.stop_at_attractor) {
        prune(s, s.newly_settled, true);
        narrow_relation(s, false);
      }
    };
    switch (policy.restart) {
      case 0:  // set aside what the search left unassigned and what reaches it, for later
        then.stopped = [this](settlement& s) {
          const BDD reaching =
              predecessors_by_settings(s.moves, *s.unassigned, (s.restriction & !s.settled) & !deferred);
          deferred |= *s.unassigned | reaching;
          s.remaining &= !deferred;
        };
        then.refill = [this](settlement& s) {
          if (deferred.IsZero()) return;
          s.remaining = deferred & !s.settled;
          deferred = network.manager()->bddZero();
        };
        break;
      case 1:  // decide the stop state by its forward and backward sets
        then.stopped = [this](settlement& s) { check_last_state(s); };
        break;
      case 2:  // go on from a state that does not reach what the search left unassigned
        then.stopped = [this](settlement& s) {
          deferred = s.fresh ? s.remaining : deferred & !s.settled;
          if (num_of_iteration != 0)
            deferred &= !predecessors_by_settings(
                s.moves, *s.unassigned, deferred, BDD(),
                limited ? iteration_limits_rule::always : iteration_limits_rule::never);
          deferred &= !*s.unassigned;
          if (deferred.IsZero()) deferred = s.remaining;
          restart_from(s, deferred);
        };
        break;
      case 3:  // prune, then go on from a state the search did not reach
        then.stopped = [this](settlement& s) {
          prune(s, s.newly_settled, true);
          deferred = s.fresh ? s.remaining : deferred & !s.settled;
          restart_from(s, deferred & !*s.unassigned);
        };
        break;
      default:
        break;
    }
    return then;
  }

  // Decides the fate of the state where a limited search stopped: its backward-reachable
  // states leave the remaining set, and its forward set is an attractor when all of it reaches
  // back.
  void check_last_state(settlement& s) {
    BDD state = *s.stop_state;
    s.stop_state.reset();
    bool reorder = options["dao"] != 1;
    if (reorder) enable_reordering(network.manager());
    BDD forward;
    if (options["reverseRT"] == 1 && has_network_part()) {
      const line_relation back =
          reversed_relation(network_part(moves), network.state_vars(), network.next_state_vars());
      std::vector<BDD> reversed{moves.part(0).SwapVariables(network.state_vars(), network.next_state_vars()),
                                back.relation};
      forward =
          predecessors_by_settings(network.with(transitions(reversed, back.lines)), state, s.remaining) |
          state;
    } else {
      unsigned depth = 1;
      forward = forward_closure(s.moves, state, closure_progress{&depth, 1});
    }
    if (reorder) network.manager()->AutodynDisable();
    BDD backward = predecessors_by_settings(s.moves, state, s.remaining);
    if (!(forward & backward).IsZero()) {
      backward |= state;
      if ((forward & !backward).IsZero()) {
        s.found.push_back(forward);
        print_attractor_header(style, static_cast<int>(attractors.size() + s.found.size()), count(forward));
        print_set_summary(forward, static_cast<int>(network.state_vars().size()));
      }
    }
    s.remaining &= !backward;
    s.settled |= backward;
    narrow_relation(s, true);
  }

  BDD initial;
  bool closed;       // the initial states are forward closed
  dynamics network;  // the network's: entry 1 of its relation loses its self-loops (-selfloop)
  // The moves the searches follow: the network's, reduced to the trap set through the functions,
  // narrowed by reduce_RT through the relation.
  transitions moves;
  std::optional<reduced_closure> reduced;  // the covered set reduced, with the moves inside it
  // The attractors: the fixed points that removing the self-loops finds, then the searches'.
  attractor_list attractors;
  search_policy policy;   // the options' policy with this detection's reports
  BDD deferred;           // the states a restart strategy set aside
  std::mt19937 walks{1};  // the same walks, and so the same searches, in every run
  bool limited;
  trap_space_budget trap_spaces;
  report_style style;
};

// The states of `states` without any move under the whole relation (the conjunction of its
// parts): each is an attractor of its own, whether or not a move leads to it. Builds no node
// when there is no such state and the parts other than the network's are true.
BDD states_without_moves(const BDD& states, const std::vector<BDD>& relation, const std::vector<BDD>& pv,
                         const std::vector<BDD>& a, Cudd* manager) {
  BDD whole = manager->bddOne();
  for (const BDD& part : relation) whole &= part;
  const BDD moving = whole.ExistAbstractVars(pv).ExistAbstractVars(a);
  return states <= moving ? manager->bddZero() : states & !moving;
}

}  // namespace

detection_result detect_attractor_asy_global(const BDD& initial_states, dynamics network,
                                             const search_policy& policy,
                                             const trap_space_budget& trap_spaces) {
  const bool limited = end_iteration_limits(&network);
  const clock_reading start = read_clock();
  return global_detection(initial_states, false, network, policy, limited, trap_spaces, report_style())
      .run(start);
}

detection_result detect_attractor_asy_within(const BDD& states, bool closed, dynamics network,
                                             const search_policy& policy, const report_style& style,
                                             const clock_reading& start) {
  const bool limited = end_iteration_limits(&network);
  return global_detection(states, closed, network, policy, limited, trap_space_budget(), style).run(start);
}

bool global_detection_reads_relation() {
  return options["selfloop"] == 1 || options["reduceRT"] > 0 || options["reverseRT"] == 1;
}

BDD reduce_RT(BDD remaining, const std::vector<BDD>* v, const std::vector<BDD>* pv, const std::vector<BDD>* a,
              transitions* moves, Cudd* manager, bool reorder) {
  BDD part = moves->part(1);
  // Entry 1 and the lines narrowed together.
  auto narrow = [&](const transitions& narrowed) {
    *moves = narrowed;
    part = moves->part(1);
  };
  const int pair_vars = 2 * static_cast<int>(v->size());
  std::cout << "Reducing transition relation from " << part.CountMinterm(pair_vars) << " to " << std::flush;
  clock_reading start = read_clock();
  narrow(moves->within(remaining, *v, *pv));
  std::cout << part.CountMinterm(pair_vars) << "\n";
  if (options["reduceRT"] == 1) return remaining;
  bool trimmed = false;
  BDD targets;
  const BDD stuck = states_without_moves(remaining, moves->relation(), *pv, *a, manager);
  for (;;) {
    BDD moving = Exists(manager, a, Exists(manager, pv, part));
    targets = Exists(manager, a, Exists(manager, v, part)).SwapVariables(*v, *pv);
    BDD sources = moving & !targets;
    if (sources.IsZero()) break;
    if (!trimmed) {
      std::cout << "Reducing transition relation from " << part.CountMinterm(pair_vars) << " to"
                << std::flush;
      enable_reordering(manager);
      trimmed = true;
    }
    narrow(moves->guarded(!sources));
    std::cout << " " << part.CountMinterm(pair_vars) << std::flush;
  }
  if (trimmed) {
    std::cout << "\n";
    manager->AutodynDisable();
  } else if (reorder) {
    manager->ReduceHeap(static_cast<Cudd_ReorderingType>(REORDERING), 10);
  }
  std::cout << "It took " << seconds_since(start) << " seconds to reduce the transition relation."
            << std::endl;
  return targets | stuck;
}
