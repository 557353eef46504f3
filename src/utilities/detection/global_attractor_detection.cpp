// Attractor detection over the whole asynchronous network.
#include "utilities/detection/global_attractor_detection.h"

#include <iostream>
#include <optional>

#include "utilities/common/bdd_utilities.h"
#include "utilities/detection/bottom_by_sets.h"
#include "utilities/detection/bottom_component_search.h"
#include "utilities/detection/closure_reduction.h"
#include "utilities/detection/initial_reach.h"
#include "utilities/common/clock.h"
#include "utilities/model/globals.h"
#include "utilities/common/options.h"
#include "utilities/detection/reachability.h"
#include "utilities/detection/reachable_states.h"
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
  global_detection(const BDD& initial, const dynamics& network, bool limited)
      : initial(initial),
        v(network.state_vars),
        pv(network.next_state_vars),
        a(network.action_vars),
        network(network),
        functions(network.moves.functions),
        manager(network.manager),
        deferred(manager->bddZero()),
        limited(limited) {}

  detection_result run() {
    clock_reading start = read_clock();
    settled = newly_settled = manager->bddZero();
    // Every attractor the initial states reach lies in their forward closure, and nothing
    // else does: the detection covers that set, so that settling one attractor's basin never
    // takes away the states that lead to another.
    relation = *network.moves.relation;
    relation_lines = network.moves.lines;
    covered = remaining = forward_closure(searched(), initial);
    reduce_covered();
    if (options["selfloop"] == 1 && relation.size() > 1) remove_fixed_points();
    do {
      while (!remaining.IsZero()) iteration();
      if (options["tarjanchoice"] == 0 && !deferred.IsZero()) {
        remaining = deferred & !settled;
        deferred = manager->bddZero();
      }
    } while (!remaining.IsZero());
    return {report_attractors(attractors, v, manager, report_style(), start), network, std::move(reduced)};
  }

 private:
  // What the searches follow: the functions when given, else the detector's relation.
  transitions moves() {
    return functions != nullptr ? transitions(functions) : transitions(relation, relation_lines);
  }

  // The network's dynamics with the moves the searches follow.
  dynamics searched() { return network.with(moves()); }

  // Entry 1 of the detector's relation, with the lines of the whole relation when it has them.
  line_relation own_part() { return network_part(transitions(relation, relation_lines)); }

  double count(const BDD& set) const { return set.CountMinterm(static_cast<int>(v->size())); }

  // Shrinks the covered set to a trap set that holds every attractor of it, before any search:
  // every search, prune and walk from a state of a forward-closed set stays in it, and finds
  // the same attractors there. Through the functions, the searches follow only the moves that
  // still change some state of it; through the relation, the set is reduced through the
  // functions of the relation's lines. Not under -reduceRT, whose printed relation sizes are
  // those of the set searched.
  void reduce_covered() {
    if (options["reduceRT"] > 0) return;
    reduced = reduce_closure(network, covered);
    if (!reduced) return;
    const trap_set& trap = reduced->trap;
    covered = remaining = trap.states;
    if (functions != nullptr) functions = std::make_shared<const network_functions>(trap.moves);
    if (options["verbosity"] > 1)
      std::cout << "Reduced to a trap set of " << count(covered) << " states, " << trap.moves.moves.size()
                << " moves\n";
  }

  void print_remaining() const { std::cout << "Number of remaining states: " << count(remaining) << "\n"; }

  // Removes every self-loop of the network's relation and reports the fixed points among the
  // remaining states as attractors of one state each.
  void remove_fixed_points() {
    if (options["verbosity"] > 0) print_remaining();
    const line_relation looped = relation_without_self_loops(manager, own_part(), *v, *pv);
    network.moves = network.moves.with_network_part(looped);
    relation[1] = looped.relation;
    relation_lines = looped.lines;
    BDD moving = Exists(manager, a, Exists(manager, pv, relation[1]));
    BDD fixed = remaining & !moving;
    std::cout << banner << " find " << count(fixed) << " attractor (selfloops) " << banner << "\n";
    print_set_summary(fixed, static_cast<int>(v->size()));
    for (BDD rest = fixed; !rest.IsZero();) {
      BDD state = rest.PickOneMinterm(*v);
      attractors.push_back(state);
      rest &= !state;
    }
    counter = static_cast<int>(count(fixed));
    remaining &= !fixed;
    settled |= fixed;
    prune(fixed);
    narrow_relation(false);
  }

  // Removes the states that reach `target` from the remaining set and settles them.
  void prune(const BDD& target) {
    BDD reaching = predecessors_by_option(searched(), target, covered & !settled);
    remaining &= !reaching;
    settled |= reaching;
  }

  // Keeps only the moves between states that later searches still visit: the remaining ones
  // and, under strategy 0, the deferred ones, which it searches once no state remains.
  void narrow_relation(bool reorder) {
    if (options["reduceRT"] <= 0 || relation.size() < 2) return;
    const bool deferring = options["tarjanchoice"] == 0;
    const BDD kept = reduce_RT(deferring ? remaining | (deferred & !settled) : remaining, v, pv, a, &relation,
                               &relation_lines, manager, reorder);
    remaining &= kept;
    if (deferring) deferred &= kept;
  }

  // A state of `set` for the next search, or a fresh unlimited search when the set is empty.
  void restart_from(const BDD& set) {
    if (set.IsZero()) {
      fresh = true;
      unlimited = true;
      return;
    }
    start_state = set.PickOneMinterm(*v);
    fresh = false;
  }

  // On networks of more than `small_network_bits` state bits, an unlimited search starts where
  // a walk of ten moves per state bit from the picked state ends, and is skipped when the sets
  // show that state to lie in an attractor. On smaller state spaces the search from the picked
  // state costs little, and the detection keeps to it.
  static constexpr size_t small_network_bits = 16;

  void iteration() {
    if (options["verbosity"] > 2) print_remaining();
    if (options["newtarjan"] == 1) newly_settled = manager->bddZero();
    search_policy policy = global_search_policy(options["dividend"], &counter, &attractors);
    if (unlimited) policy.depth_limit = -1;
    const bool shortcut = fresh && policy.depth_limit < 0 && v->size() > small_network_bits;
    if (fresh) start_state = remaining.PickOneMinterm(*v);
    const BDD settled_before = settled;
    const size_t found_before = attractors.size();
    const dynamics d = searched();
    search_outcome outcome =
        search_from(d, own_bits(d), start_state, remaining, settled, policy, shortcut, walks);
    settled = outcome.settled;
    newly_settled |= outcome.newly_settled;
    unassigned = std::move(outcome.unassigned);
    stop_state = std::move(outcome.stop_state);
    const bool stopped = unassigned || stop_state;
    remaining &= !settled;
    unlimited = false;
    continuation();
    unassigned.reset();
    stop_state.reset();
    // A limited search that settled nothing would be repeated forever: search unlimited instead.
    if (stopped && settled == settled_before && attractors.size() == found_before) {
      fresh = true;
      unlimited = true;
    }
  }

  void continuation() {
    int choice = options["tarjanchoice"];
    if (unassigned && choice == 0) {
      BDD reaching = predecessors_by_option(searched(), *unassigned, (covered & !settled) & !deferred);
      deferred |= *unassigned | reaching;
      remaining &= !deferred;
    } else if (stop_state && choice == 1) {
      check_last_state();
    } else if (unassigned && choice == 2) {
      deferred = fresh ? remaining : deferred & !settled;
      if (num_of_iteration != 0)
        deferred &=
            !predecessors_by_option(searched(), *unassigned, deferred, BDD(),
                                    limited ? iteration_limits_rule::always : iteration_limits_rule::never);
      deferred &= !*unassigned;
      if (deferred.IsZero()) deferred = remaining;
      restart_from(deferred);
    } else if (unassigned && choice == 3) {
      prune(newly_settled);
      deferred = fresh ? remaining : deferred & !settled;
      restart_from(deferred & !*unassigned);
    } else {
      fresh = true;
      if (options["newtarjan"] == 1) {
        prune(newly_settled);
        narrow_relation(false);
      }
    }
  }

  // Decides the fate of the state where a limited search stopped: its backward-reachable
  // states leave the remaining set, and its forward set is an attractor when all of it reaches
  // back.
  void check_last_state() {
    BDD state = *stop_state;
    stop_state.reset();
    bool reorder = options["dao"] != 1;
    if (reorder) enable_reordering(manager);
    BDD forward;
    if (options["reverseRT"] == 1 && relation.size() > 1) {
      const line_relation back = reversed_relation(own_part(), *v, *pv);
      std::vector<BDD> reversed{relation[0].SwapVariables(*v, *pv), back.relation};
      forward =
          predecessors_by_option(network.with(transitions(reversed, back.lines)), state, remaining) | state;
    } else {
      unsigned depth = 1;
      forward = forward_closure(searched(), state, closure_progress{&depth, 1});
    }
    if (reorder) manager->AutodynDisable();
    BDD backward = predecessors_by_option(searched(), state, remaining);
    if (!(forward & backward).IsZero()) {
      backward |= state;
      if ((forward & !backward).IsZero()) {
        ++counter;
        print_attractor_header(report_style(), counter, count(forward));
        print_set_summary(forward, static_cast<int>(v->size()));
        attractors.push_back(forward);
      }
    }
    remaining &= !backward;
    settled |= backward;
    narrow_relation(true);
  }

  BDD initial;
  BDD covered;  // the states the detection covers: the initial states and all they reach
  std::vector<BDD>* v;
  std::vector<BDD>* pv;
  std::vector<BDD>* a;
  dynamics network;  // the network's: entry 1 of its relation loses its self-loops (-selfloop)
  std::shared_ptr<const network_functions> functions;  // when given, followed instead of the relation
  std::optional<reduced_closure> reduced;              // the covered set reduced, with the moves inside it
  std::vector<BDD> relation;  // the detector's own copy, narrowed by reduce_RT, and its lines
  std::shared_ptr<const union_form> relation_lines;
  Cudd* manager;
  BDD remaining;
  BDD settled;                    // never entered again by a search
  BDD newly_settled;              // settled by the searches since the last prune, for the next prune
  std::optional<BDD> unassigned;  // a limited search's states left unassigned
  std::optional<BDD> stop_state;  // the state where a limited search stopped
  BDD deferred;
  BDD start_state;
  bool fresh = true;
  bool unlimited = false;
  int counter = 0;
  attractor_list attractors;
  std::mt19937 walks{1};  // the same walks, and so the same searches, in every run
  bool limited;
};

// The states of `states` without any move under the whole relation (the conjunction of its
// parts): each is an attractor of its own, whether or not a move leads to it. Builds no node
// when there is no such state and the parts other than the network's are true.
BDD states_without_moves(const BDD& states, const std::vector<BDD>& relation, std::vector<BDD>* pv,
                         std::vector<BDD>* a, Cudd* manager) {
  BDD whole = manager->bddOne();
  for (const BDD& part : relation) whole &= part;
  const BDD moving = Exists(manager, a, Exists(manager, pv, whole));
  return states <= moving ? manager->bddZero() : states & !moving;
}

}  // namespace

detection_result detect_attractor_asy_global(const BDD& initial_states, const dynamics& network) {
  const bool limited = end_iteration_limits();
  return global_detection(initial_states, network, limited).run();
}

bool global_detection_reads_relation() {
  return options["selfloop"] == 1 || options["reduceRT"] > 0 || options["reverseRT"] == 1;
}

BDD reduce_RT(BDD remaining, std::vector<BDD>* v, std::vector<BDD>* pv, std::vector<BDD>* a,
              std::vector<BDD>* relation, std::shared_ptr<const union_form>* lines, Cudd* manager,
              bool reorder) {
  const BDD& part = (*relation)[1];
  // Entry 1 and the lines narrowed together.
  auto narrow = [&](const line_relation& narrowed) {
    (*relation)[1] = narrowed.relation;
    *lines = narrowed.lines;
  };
  const int pair_vars = 2 * static_cast<int>(v->size());
  std::cout << "Reducing transition relation from " << part.CountMinterm(pair_vars) << " to " << std::flush;
  clock_reading start = read_clock();
  narrow(relation_within(network_part(transitions(*relation, *lines)), remaining, *v, *pv));
  std::cout << part.CountMinterm(pair_vars) << "\n";
  if (options["reduceRT"] == 1) return remaining;
  bool trimmed = false;
  BDD targets;
  const BDD stuck = states_without_moves(remaining, *relation, pv, a, manager);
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
    narrow(relation_with_guard(network_part(transitions(*relation, *lines)), !sources));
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
