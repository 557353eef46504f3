// The reduction of a forward-closed set to a trap set holding every attractor state of it.
#include "utilities/detection/reduction/trap_set_reduction.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "utilities/detection/reduction/settled_bits.h"
#include "utilities/detection/search/move_search.h"

namespace {

// The states in which a move changes the state: its flip function, or for a line the states
// with a move through it to another state.
BDD firing_states(Cudd* manager, const network_functions& functions, const network_move& move) {
  if (move.changes_one_bit()) return move.flip;
  const union_line& line = move.line;
  const BDD changes = !manager->Xeqy(line.changed, line.changed_next);
  BDD quantified = functions.parameters;
  for (const BDD& var : line.changed_next) quantified &= var;
  return line.relation.AndAbstract(changes, quantified);
}

class trap_reduction {
 public:
  trap_reduction(const BDD& closed, const dynamics& d, const reduction_budget& budget)
      : manager(d.manager()),
        paused(manager),
        functions(*d.moves.functions()),
        post(search_of(d, direction::forward)),
        pre(search_of(d, direction::backward)),
        budget(budget),
        universe(closed) {
    // Brought within U on first use (`guard`): most moves of a network of thousands of nodes may
    // stop firing once the settled bits are fixed, and each conjunction walks U.
    for (const network_move& move : functions.moves) {
      firing.push_back(firing_states(manager, functions, move));
      guards.push_back(post.move_relation(guards.size()));
    }
    stamps.assign(guards.size(), -1);
  }

  trap_set run() {
    fix_settled_bits();
    start_searches();
    trap_set result;
    while (!tasks.empty() && !out_of_budget()) advance();
    result.stopped = !tasks.empty();
    result.states = universe;
    result.moves = active_moves();
    result.steps = steps;
    result.discards = discards;
    result.work = work();
    return result;
  }

 private:
  // A bit whose only move fires in U on one side of each pair of twin states (the bit differing
  // from its function), while every other bit that function reads no longer moves in U, goes
  // to its function's value and never leaves it: the states of U where the move does not fire form a trap set, reached from
  // every state of the rest. (A function constant on U is the case where it reads no bit that
  // still moves.) Fixing such bits, one after another until none is left, costs a conjunction
  // per move and pass, where the searches would take a whole round of saturations to find each
  // (a chain of copies settles bit by bit). Fixing is confluent: a bit that settles in U
  // settles in every trap set of U that holds U's attractors, so the order of the moves
  // decides only how many passes it takes. They are taken from the top of the variable order
  // down, regulators before what they regulate, so a chain settles in one pass whichever way
  // it is written.
  void fix_settled_bits() {
    std::vector<std::vector<size_t>> movers(functions.state_vars.size());
    for (size_t m = 0; m < functions.moves.size(); ++m)
      for (unsigned bit : functions.moves[m].bits) movers[bit].push_back(m);
    std::vector<size_t> candidates;
    for (size_t m = 0; m < functions.moves.size(); ++m)
      if (functions.moves[m].bits.size() == 1 && movers[functions.moves[m].bits.front()].size() == 1)
        candidates.push_back(m);
    candidates = post.bottom_up(candidates);
    std::reverse(candidates.begin(), candidates.end());
    fix_copied_bits(candidates);
    const std::vector<std::vector<size_t>> inputs = moves_read(candidates, movers);
    for (bool fixed = true; fixed;) {
      fixed = false;
      for (size_t c = 0; c < candidates.size(); ++c) {
        const size_t m = candidates[c];
        const BDD& fires = firing_within(m);
        if (fires.IsZero() || fires == universe) continue;
        if (!(still(inputs[c]) && one_sided(m)) && !constant_on_universe(m)) continue;
        discard(fires);
        fixed = true;
      }
    }
  }

  // The bits that settle to functions of bits that no longer move, found on the moves' small
  // functions (settled_bits.h). What this leaves to settle, the loop over U fixes.
  void fix_copied_bits(const std::vector<size_t>& candidates) {
    const std::optional<settled_bits> settled = settle_bits(manager, functions, firing, candidates, universe);
    if (!settled) return;
    narrow_to(settled->states, static_cast<long>(settled->bits.size()));
    // A move that no longer fires in U adds nothing to any search: its relation within U, at most
    // the self-loops of a line, is dropped with its firing states, without a conjunction with U.
    for (size_t m = 0; m < firing.size(); ++m)
      if (settled->still_moves[m]) {
        firing[m] = guards[m] = manager->bddZero();
        stamps[m] = generation;
      }
  }

  // Per candidate: the moves of the other bits its function reads.
  std::vector<std::vector<size_t>> moves_read(const std::vector<size_t>& candidates,
                                              const std::vector<std::vector<size_t>>& movers) const {
    std::vector<std::vector<size_t>> inputs;
    for (size_t m : candidates) {
      const network_move& move = functions.moves[m];
      inputs.emplace_back();
      if (!move.changes_one_bit()) continue;
      for (unsigned bit : move.reads)
        if (bit != move.bits.front())
          inputs.back().insert(inputs.back().end(), movers[bit].begin(), movers[bit].end());
    }
    return inputs;
  }

  // Whether none of the moves fires in U.
  bool still(const std::vector<size_t>& moves) {
    return std::all_of(moves.begin(), moves.end(), [this](size_t m) { return firing_within(m).IsZero(); });
  }

  // Whether no state of U where the move fires has its twin (the move's bit flipped) firing:
  // with the bits its function reads still, the bit then stays where the move takes it.
  bool one_sided(size_t m) {
    const network_move& move = functions.moves[m];
    if (!move.changes_one_bit()) return false;
    const BDD& fires = firing_within(m);
    return (fires & fires.Flip(functions.state_vars[move.bits.front()].NodeReadIndex())).IsZero();
  }

  // Whether the move fires in U exactly where its bit has one value.
  bool constant_on_universe(size_t m) {
    const BDD& fires = firing_within(m);
    const BDD& bit = functions.state_vars[functions.moves[m].bits.front()];
    return fires == (fires <= bit ? universe & bit : universe - bit);
  }

  // The four searches of every move that still fires start with the forward one.
  void start_searches() {
    std::vector<size_t> active;
    for (size_t m = 0; m < firing.size(); ++m)
      if (!firing_within(m).IsZero()) active.push_back(m);
    order = post.tried_bottom_up(active);
    for (size_t m : active) tasks.push_back(new_task(m, kind::forward, firing[m]));
  }

  enum class kind { forward, extended, forward_basin, bottom_basin };
  // One search of a move, keeping `seed` for a basin.
  struct task {
    size_t move;
    kind what;
    resumable_search search;
    BDD seed;
    int weight;
    long generation;
  };

  // The search of kind `what` for `move` from `set`, within `bound` for the extended search:
  // forward for the forward search, backward for the others.
  std::unique_ptr<task> new_task(size_t move, kind what, const BDD& set, const BDD& bound = BDD(),
                                 const BDD& seed = BDD()) const {
    const BDD within = what == kind::extended ? bound : BDD();
    // Every move is woken as the searches' states grow, even where U and the bounds are forward
    // closed: the budget counts the wakes' tests, and stops the reduction where it pays.
    resumable_search search(what == kind::forward ? post : pre, set, within, false);
    return std::make_unique<task>(
        task{move, what, std::move(search), seed, set.storedNodeCount(), generation});
  }

  // A basin search ends in a discard: its work is paid for.
  static bool discards_when_done(kind what) {
    return what == kind::forward_basin || what == kind::bottom_basin;
  }

  long work() const {
    return manager->ReadNodesMade() + manager->ReadTestSteps() - made_at_start + traversed;
  }

  bool out_of_budget() const {
    return unpaid > std::max(budget.since_discard * work_at_discard, budget.least_work);
  }

  // One saturation step of the next task; a finished task hands over to the next search of
  // its move, or discards.
  void advance() {
    if (!discards_when_done(tasks.back()->what)) order_tasks();
    in_order = std::min(in_order, tasks.size() - 1);
    task& t = *tasks.back();
    const long before = work();
    bring_within_universe(t);
    ++steps;
    traversed += t.weight;
    const bool grew = t.search.step(order, [this](size_t m) -> const BDD& { return guard(m); });
    if (!discards_when_done(t.what)) unpaid += work() - before;
    if (grew) {
      t.weight = t.search.found().storedNodeCount();
      return;
    }
    std::unique_ptr<task> done = std::move(tasks.back());
    tasks.pop_back();
    finish(*done);
  }

  // The tasks by weight, heaviest first, in the order a stable sort of the whole list gives: the
  // first `in_order` tasks already are, and each of those after them (the task stepped last, the
  // tasks added since) is inserted after every task at least as heavy. A sort of every task at
  // every step would cost more than the steps themselves on thousands of moves.
  void order_tasks() {
    const auto heavier = [](const auto& x, const auto& y) { return x->weight > y->weight; };
    for (; in_order < tasks.size(); ++in_order) {
      const auto next = tasks.begin() + static_cast<std::ptrdiff_t>(in_order);
      std::rotate(std::upper_bound(tasks.begin(), next, *next, heavier), next, next + 1);
    }
  }

  void finish(const task& t) {
    switch (t.what) {
      case kind::forward: {
        const BDD& reached = t.search.found();
        tasks.push_back(new_task(t.move, kind::extended, firing_within(t.move), reached));
        if (reached != universe)
          tasks.push_back(new_task(t.move, kind::forward_basin, reached, BDD(), reached));
        return;
      }
      case kind::extended: {
        const BDD bottom = t.search.within() - t.search.found();
        if (!bottom.IsZero()) tasks.push_back(new_task(t.move, kind::bottom_basin, bottom, BDD(), bottom));
        return;
      }
      case kind::forward_basin:
      case kind::bottom_basin:
        discard(t.search.found() - t.seed);
        return;
    }
  }

  void discard(const BDD& states) {
    if (!states.IsZero()) narrow_to(universe - states, 1);
  }

  // U becomes `states`, a smaller trap set, after `count` discards.
  void narrow_to(const BDD& states, long count) {
    universe = states;
    ++generation;
    discards += count;
    work_at_discard = work();
    unpaid = 0;
  }

  // A task's sets, when U shrank since its last step, intersected with it.
  void bring_within_universe(task& t) {
    if (t.generation == generation) return;
    t.search.narrow(universe);
    if (t.seed.getNode() != nullptr) t.seed &= universe;
    t.weight = t.search.found().storedNodeCount();
    t.generation = generation;
  }

  // A move's relation and firing states within U, brought up to date on use.
  const BDD& guard(size_t m) {
    if (stamps[m] != generation) {
      if (fires_in_no_listed_state(m)) {
        guards[m] = firing[m] = manager->bddZero();
      } else {
        guards[m] &= universe;
        firing[m] &= universe;
      }
      stamps[m] = generation;
    }
    return guards[m];
  }

  // While U holds at most `few_states` assignments of the state bits and the other variables it
  // reads, a flip move whose function reads only those variables is tested on them by
  // evaluation, from the `listed_after`th move brought within this generation of U on (the
  // earlier ones by a conjunction): of a U of a few states over thousands of bits (the fixed
  // points the trap spaces leave), most moves fire in none, and a conjunction with U for each
  // would walk U as many times as there are moves. Below some hundreds of moves, the
  // conjunctions cost less than the listing.
  bool fires_in_no_listed_state(size_t m) {
    const network_move& move = functions.moves[m];
    if (!move.changes_one_bit()) return false;
    if (listing.generation != generation) listing = states_listing{generation};
    if (!listing.states && (++listing.refreshed != listed_after || !list_states())) return false;
    const std::vector<unsigned> reads = move.flip.SupportIndices();
    const auto given = [this](unsigned index) {
      return functions.bit_of(index) >= 0 ||
             std::binary_search(listing.others.begin(), listing.others.end(), index);
    };
    if (!std::all_of(reads.begin(), reads.end(), given)) return false;
    return std::none_of(listing.states->begin(), listing.states->end(),
                        [&](const std::vector<char>& state) { return move.flip.Eval(state); });
  }
  static constexpr double few_states = 64;
  static constexpr long listed_after = move_search::many_moves;

  // Lists U's states, when it holds few: whether it did.
  bool list_states() {
    // Counted over the state bits, U holds no fewer assignments of them and the others it reads.
    if (universe.CountMinterm(static_cast<int>(functions.state_vars.size())) > few_states) return false;
    std::vector<BDD> vars = functions.state_vars;
    listing.others.clear();
    for (unsigned index : universe.SupportIndices())
      if (functions.bit_of(index) < 0) {
        listing.others.push_back(index);
        vars.push_back(manager->bddVar(static_cast<int>(index)));
      }
    if (universe.CountMinterm(static_cast<int>(vars.size())) > few_states) return false;
    listing.states.emplace();
    for (BDD rest = universe; !rest.IsZero();) {
      const BDD state = rest.PickOneMinterm(vars);
      std::vector<char> values(static_cast<size_t>(manager->ReadSize()), 0);
      for (const auto& [index, value] : state.CubeLiterals()) values[index] = value;
      listing.states->push_back(std::move(values));
      rest -= state;
    }
    return true;
  }

  const BDD& firing_within(size_t m) {
    guard(m);
    return firing[m];
  }

  network_functions active_moves() {
    std::vector<size_t> kept;
    for (size_t m = 0; m < functions.moves.size(); ++m)
      if (!firing_within(m).IsZero()) kept.push_back(m);
    return functions_only(functions, kept);
  }

  Cudd* manager;
  reordering_paused paused;
  const network_functions& functions;
  const move_search &post, &pre;
  reduction_budget budget;
  BDD universe;
  std::vector<BDD> firing, guards;  // per move: where it fires, and its relation, within U
  std::vector<long> stamps;         // per move: the generation of U its sets were brought to
  // The states of one generation of U, listed once they pay (fires_in_no_listed_state).
  struct states_listing {
    long generation = -1;
    long refreshed = 0;            // the flip moves brought within it by a conjunction
    std::vector<unsigned> others;  // the variables U reads other than state bits, ascending
    std::optional<std::vector<std::vector<char>>> states;  // each as values of every variable
  };
  states_listing listing;
  move_search::move_order order;  // the moves that fire once the settled bits are fixed, bottom up
  std::vector<std::unique_ptr<task>> tasks;
  size_t in_order = 0;  // the leading tasks known to be in order (order_tasks)
  long generation = 0, steps = 0, discards = 0;
  const long made_at_start = manager->ReadNodesMade() + manager->ReadTestSteps();
  long work_at_discard = 0, traversed = 0;
  long unpaid = 0;  // the work of the searches other than basins since the last discard
};

}  // namespace

trap_set reduce_to_trap_set(const BDD& closed, const dynamics& moves, const reduction_budget& budget) {
  return trap_reduction(closed, moves, budget).run();
}
