// The reduction of a forward-closed set through the network's nested trap spaces.
#include "utilities/detection/reduction/trap_space_reduction.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "utilities/detection/search/move_search.h"
#include "utilities/encoding/network_functions.h"

namespace {

// A subspace: per state bit, its fixed value (0 or 1) or `free_bit`.
using subspace = std::vector<signed char>;
constexpr signed char free_bit = -1;

// Whether every move changes one Boolean bit through a flip function of state bits only.
bool has_node_functions(const network_functions& functions) {
  if (!functions.parameters.IsOne()) return false;
  for (const network_move& move : functions.moves)
    if (!move.changes_one_bit() || move.bits.size() != 1) return false;
  return true;
}

class trap_space_search {
 public:
  trap_space_search(const BDD& closed, const dynamics& network, const trap_space_budget& budget)
      : manager(network.manager()),
        paused(manager),
        value(network.moves.functions()->state_vars),
        free(network.moves.functions()->next_state_vars),
        backward(search_of(network, direction::backward)),
        budget(budget),
        closed(closed),
        kept(manager->bddZero()) {
    const size_t n = value.size();
    // A bit no move changes keeps its value: its function is the bit itself.
    update = value;
    for (size_t b = 0; b < n; ++b) inputs.push_back({b});
    for (const network_move& move : network.moves.functions()->moves) {
      update[move.bits.front()] ^= move.flip;
      inputs[move.bits.front()].assign(move.reads.begin(), move.reads.end());
    }
    readers.resize(n);
    for (size_t b = 0; b < n; ++b) {
      falls.push_back(!update[b]);
      for (size_t c : inputs[b]) readers[c].push_back(b);
    }
    stays.resize(n);
  }

  BDD run() {
    std::vector<size_t> every(value.size());
    for (size_t b = 0; b < every.size(); ++b) every[b] = b;
    const subspace whole = percolated(subspace(value.size(), free_bit), every);
    if (budget.probe_first && budget.spaces > 1) {
      const size_t spaces = budget.spaces;
      budget.spaces = 1;
      visit(whole);
      if (kept == closed) return kept;
      budget.spaces = spaces;
      closed = kept;
      kept = manager->bddZero();
      visited.clear();
    }
    visit(whole);
    return kept;
  }

 private:
  // The pairs (value, free) of the subspaces on which `f`, a function of the state bits `reads`,
  // is true everywhere: each bit it reads, when free, is taken for all its values.
  BDD constant_on_space(BDD f, const std::vector<size_t>& reads) const {
    for (size_t b : reads) {
      const BDD all_values = !((!f).ExistAbstract(value[b]));
      f = (free[b] & all_values) | ((!free[b]) & f);
    }
    return f;
  }

  // The pairs (value, free) of the subspaces on which bit `b` is free or its function keeps
  // its value, made on the first call.
  const BDD& keeping(size_t b) const {
    if (stays[b].getNode() == nullptr)
      stays[b] = free[b] | (value[b] & constant_on_space(update[b], inputs[b])) |
                 ((!value[b]) & constant_on_space(!update[b], inputs[b]));
    return stays[b];
  }

  BDD states_of(const subspace& space) const {
    std::vector<BDD> literals;
    for (size_t b = 0; b < space.size(); ++b)
      if (space[b] != free_bit) literals.push_back(space[b] ? value[b] : !value[b]);
    return conjunction_bottom_up(std::move(literals));
  }

  // The pairs (value, free) of the subspaces of `space`.
  BDD inside(const subspace& space) const {
    std::vector<BDD> literals;
    for (size_t b = 0; b < space.size(); ++b)
      if (space[b] != free_bit) {
        literals.push_back(!free[b]);
        literals.push_back(space[b] ? value[b] : !value[b]);
      }
    return conjunction_bottom_up(std::move(literals));
  }

  // The conjunction of literals of distinct variables, conjoined from the bottom of the variable
  // order up: each conjunction then puts one node above the cube so far. Conjoined in another
  // order (the bits' own, once the order is no longer theirs), each would walk the whole cube,
  // and a subspace fixing thousands of bits would cost the square of their number.
  BDD conjunction_bottom_up(std::vector<BDD> literals) const {
    const auto level = [this](const BDD& literal) {
      return manager->ReadPerm(static_cast<int>(literal.NodeReadIndex()));
    };
    std::sort(literals.begin(), literals.end(),
              [&](const BDD& x, const BDD& y) { return level(x) > level(y); });
    BDD cube = manager->bddOne();
    for (const BDD& literal : literals) cube &= literal;
    return cube;
  }

  // The value that bit `b`'s function takes on every state of `space`, or `free_bit` when it
  // takes both. Only the fixed bits that the function reads decide it, so the test costs the
  // function's inputs, not the space's fixed bits.
  signed char forced_value(const subspace& space, size_t b) const {
    ++tests;
    BDD inputs_fixed = manager->bddOne();
    for (size_t c : inputs[b])
      if (space[c] != free_bit) inputs_fixed &= space[c] ? value[c] : !value[c];
    if (inputs_fixed <= update[b]) return 1;
    if (inputs_fixed <= falls[b]) return 0;
    return free_bit;
  }

  // The trap space narrowed by fixing, until none is left, every free bit whose function is
  // constant on it; only the bits of `pending`, and those that read a bit fixed on the way,
  // can have become constant.
  subspace percolated(subspace space, std::vector<size_t> pending) const {
    while (!pending.empty()) {
      const size_t b = pending.back();
      pending.pop_back();
      if (space[b] != free_bit) continue;
      space[b] = forced_value(space, b);
      if (space[b] != free_bit) pending.insert(pending.end(), readers[b].begin(), readers[b].end());
    }
    return space;
  }

  // The free bits of `space` grouped by the strongly connected components of the regulation
  // among them (a bit regulates the bits whose functions read it), each group from the bottom
  // of the variable order up; components without a cycle, which no trap space of `space`
  // fixes alone, are left out.
  std::vector<std::vector<size_t>> components(const subspace& space) const {
    // The reach between free bits only, by their position among them: a space that fixes most
    // bits of a large network costs the square of its free bits, not of the network's.
    std::vector<size_t> free_bits, position(space.size(), 0);
    for (size_t b = 0; b < space.size(); ++b)
      if (space[b] == free_bit) {
        position[b] = free_bits.size();
        free_bits.push_back(b);
      }
    const size_t n = free_bits.size();
    std::vector<std::vector<char>> reach(n, std::vector<char>(n, 0));
    for (size_t i = 0; i < n; ++i) {
      std::vector<size_t> open{free_bits[i]};
      while (!open.empty()) {
        const size_t at = open.back();
        open.pop_back();
        for (size_t next : readers[at])
          if (space[next] == free_bit && !reach[i][position[next]]) {
            reach[i][position[next]] = 1;
            open.push_back(next);
          }
      }
    }
    std::vector<std::vector<size_t>> found;
    std::vector<char> placed(n, 0);
    for (size_t i = 0; i < n; ++i) {
      if (placed[i] || !reach[i][i]) continue;
      std::vector<size_t> component;
      for (size_t j = 0; j < n; ++j)
        if (reach[i][j] && reach[j][i]) {
          component.push_back(free_bits[j]);
          placed[j] = 1;
        }
      found.push_back(bottom_up(component));
    }
    return found;
  }

  std::vector<size_t> bottom_up(std::vector<size_t> bits) const {
    std::stable_sort(bits.begin(), bits.end(), [this](size_t x, size_t y) {
      return manager->ReadPerm(static_cast<int>(value[x].NodeReadIndex())) >
             manager->ReadPerm(static_cast<int>(value[y].NodeReadIndex()));
    });
    return bits;
  }

  // The pairs (value, free) in which at most `k` of `bits` (bottom up) are fixed.
  BDD fixing_at_most(const std::vector<size_t>& bits, size_t k) const {
    std::vector<BDD> at_most(k + 1, manager->bddOne());  // entry c: at most c of the bits so far
    for (size_t b : bits)
      for (size_t c = k + 1; c-- > 0;)
        at_most[c] = (free[b] & at_most[c]) | (c > 0 ? (!free[b]) & at_most[c - 1] : manager->bddZero());
    return at_most[k];
  }

  // The trap spaces strictly inside `space` that fix only bits of `component` (bottom up)
  // and as few as any does: at most 1, 2, 4, ... of them, up to the first count that has any
  // or the budget's, or none once a set grows past the budget's nodes.
  BDD fixing_fewest(const subspace& space, const std::vector<size_t>& component) const {
    BDD others = inside(space);
    for (size_t b = 0; b < space.size(); ++b)
      if (space[b] == free_bit) others &= free[b];
    for (size_t b : component) others = others.ExistAbstract(free[b]);
    const size_t most = std::min(component.size(), budget.fixed);
    for (size_t k = 1;; k = std::min(2 * k, most)) {
      BDD traps = others & fixing_at_most(component, k);
      for (size_t b : component) {
        traps &= keeping(b);
        if (traps.IsZero() || traps.storedNodeCount() > budget.nodes) break;
      }
      if (traps.storedNodeCount() > budget.nodes) return manager->bddZero();
      traps -= others & all_free(component);
      if (!traps.IsZero() || k == most) return traps;
    }
  }

  BDD all_free(const std::vector<size_t>& bits) const {
    BDD cube = manager->bddOne();
    for (size_t b : bits) cube &= free[b];
    return cube;
  }

  // A trap space strictly inside the one searched, and the ways into it: cubes whose states
  // within the space searched each reach it (at least those of the trap space itself).
  struct entered_space {
    std::vector<BDD> ways;
    subspace space;
  };

  // The percolations of the single free bits of one space fixed either way, and the trap
  // spaces that pairs of them lead to: each distinct space kept once, where its address stays.
  struct literal_percolations {
    std::set<subspace> spaces;
    std::vector<const subspace*> of_literal;  // per literal 2 b + v, its percolation, or none
    const subspace* kept(subspace space) { return &*spaces.insert(std::move(space)).first; }
  };

  // Percolates bit `b` of `space` fixed to `v` into `known` (whose spaces are percolations of
  // other literals of the same space); returns the literals it forced on the way. A literal
  // forced whose own percolation is known lies inside the result with all of it: that
  // percolation joins at once, and when it already holds `b` at `v` it is the result. (Where
  // it fixes `b` the other way, it does not lie inside the result.) On a ring of copies, whose
  // every literal percolates around the whole ring, each literal then costs a test once its
  // neighbour's percolation is known. Each space kept and each joined counts as a test per bit
  // of the network: the budget bounds the memory they take, and a chain of copies, whose
  // literals each percolate to another space, costs what it did.
  std::vector<size_t> percolate_literal(const subspace& space, size_t b, signed char v,
                                        literal_percolations& known) const {
    subspace s = space;
    s[b] = v;
    std::vector<size_t> pending = readers[b], forced;
    const subspace* found = nullptr;
    while (!pending.empty() && found == nullptr) {
      const size_t c = pending.back();
      pending.pop_back();
      if (s[c] != free_bit) continue;
      s[c] = forced_value(s, c);
      if (s[c] == free_bit) continue;
      forced.push_back(c);
      pending.insert(pending.end(), readers[c].begin(), readers[c].end());
      const subspace* joined = known.of_literal[2 * c + static_cast<size_t>(s[c])];
      if (joined == nullptr) continue;
      if ((*joined)[b] == v) {
        found = joined;
      } else if ((*joined)[b] == free_bit) {
        tests += static_cast<long>(s.size());
        for (size_t d = 0; d < s.size(); ++d)
          if (s[d] == free_bit && (*joined)[d] != free_bit) {
            s[d] = (*joined)[d];
            pending.insert(pending.end(), readers[d].begin(), readers[d].end());
          }
      }
    }
    if (found == nullptr) {
      tests += static_cast<long>(s.size());
      found = known.kept(std::move(s));
    }
    known.of_literal[2 * b + static_cast<size_t>(v)] = found;
    return forced;
  }

  // The percolation of bit `b` fixed to `v`, made when missing together with those of the
  // literals it forces, from the last forced back: each of those then finds the percolation of
  // the literal it forces first already known. Those stop once the work since `start` passes
  // the budget.
  const subspace& literal_child(const subspace& space, size_t b, signed char v, literal_percolations& known,
                                long start) const {
    const subspace*& child = known.of_literal[2 * b + static_cast<size_t>(v)];
    if (child != nullptr) return *child;
    const std::vector<size_t> forced = percolate_literal(space, b, v, known);
    for (auto c = forced.rbegin(); c != forced.rend() && work() - start <= budget.percolation_work; ++c) {
      const signed char w = (*child)[*c];
      if (known.of_literal[2 * *c + static_cast<size_t>(w)] == nullptr)
        percolate_literal(space, *c, w, known);
    }
    return *child;
  }

  // The trap spaces strictly inside `space` that fixing `seeds` (1 or 2) free bits leads to:
  // the bits fixed and the space percolated, a trap space when each fixed bit's function then
  // keeps its value. Each state with the bits fixed reaches it: the percolated bits move one by
  // one while the fixed ones wait. A pair is tried only where its first bit alone percolates
  // to a space on which that bit's function takes both values: where it keeps the bit's value,
  // the bit alone leads to a trap space; where it takes the other, no more fixed bits can
  // change that. Each trap space is listed once, where it is first found, with every way in.
  // None when the percolations' work passes the budget: each may test every free bit, so on
  // long rings of copies the bits together cost the square of their number, but for the
  // percolations of the literals they force (percolate_literal).
  std::optional<std::vector<entered_space>> sustained_seeds(const subspace& space, int seeds) const {
    literal_percolations known;
    known.of_literal.assign(2 * space.size(), nullptr);
    std::vector<const subspace*> found;  // the trap spaces, in the order found
    std::map<const subspace*, size_t> found_at;
    std::vector<std::vector<BDD>> ways;  // per trap space found: the literals or pairs into it
    const auto add = [&](const subspace* child, BDD way) {
      const auto [at, added] = found_at.try_emplace(child, found.size());
      if (added) {
        found.push_back(child);
        ways.emplace_back();
      }
      ways[at->second].push_back(std::move(way));
    };
    const long start = work();
    for (size_t b = 0; b < space.size(); ++b) {
      if (space[b] != free_bit) continue;
      for (signed char v : {0, 1}) {
        if (work() - start > budget.percolation_work) return std::nullopt;
        const subspace& child = literal_child(space, b, v, known, start);
        const signed char kept = forced_value(child, b);
        if (seeds == 1 && kept == v) add(&child, literal_of(b, v));
        if (seeds == 1 || kept != free_bit) continue;
        for (size_t c = b + 1; c < space.size(); ++c) {
          if (child[c] != free_bit) continue;
          if (work() - start > budget.percolation_work) return std::nullopt;
          for (signed char w : {0, 1}) {
            subspace joint = child;
            joint[c] = w;
            joint = percolated(std::move(joint), readers[c]);
            if (forced_value(joint, b) == v && forced_value(joint, c) == w)
              add(known.kept(std::move(joint)), literal_of(b, v) & literal_of(c, w));
          }
        }
      }
    }
    std::vector<entered_space> entered;
    for (size_t k = 0; k < found.size(); ++k) entered.push_back({std::move(ways[k]), *found[k]});
    return entered;
  }

  BDD literal_of(size_t b, signed char v) const { return v ? value[b] : !value[b]; }

  // The union of `ways`: of single literals through a conjunction from the bottom up, in time
  // of their number.
  BDD any_of(std::vector<BDD> ways) const {
    for (BDD& way : ways) way = !way;
    if (std::all_of(ways.begin(), ways.end(), [](const BDD& way) { return way.storedNodeCount() == 1; }))
      return !conjunction_bottom_up(std::move(ways));
    BDD none = manager->bddOne();
    for (const BDD& way : ways) none &= way;
    return !none;
  }

  // The largest trap spaces found in each component, each entered from itself and percolated.
  std::vector<entered_space> fewest_fixed(const subspace& space) const {
    std::vector<entered_space> found;
    for (const std::vector<size_t>& component : components(space)) {
      BDD traps = fixing_fewest(space, component);
      const BDD whole = all_free(component);
      while (!traps.IsZero()) {
        int distance = 0;
        const BDD cube = Cudd_bddClosestCube(manager->getManager(), traps, whole, &distance);
        subspace child = space;
        std::vector<size_t> reading;
        std::vector<BDD> literals;
        for (size_t b : component) {
          if (cube <= free[b]) continue;
          child[b] = cube <= value[b] ? 1 : 0;
          literals.push_back(literal_of(b, child[b]));
          reading.insert(reading.end(), readers[b].begin(), readers[b].end());
        }
        traps -= inside(child);
        found.push_back({{conjunction_bottom_up(std::move(literals))}, percolated(child, reading)});
      }
    }
    return found;
  }

  // Whether `inner` lies inside `outer`.
  static bool lies_inside(const subspace& inner, const subspace& outer) {
    for (size_t b = 0; b < inner.size(); ++b)
      if (outer[b] != free_bit && inner[b] != outer[b]) return false;
    return true;
  }

  // What the search of a trap space goes on with: trap spaces strictly inside it, none inside
  // another, and the states from which one of them is certainly reached.
  struct descent {
    std::vector<subspace> children;
    BDD entrances;
  };

  // The trap spaces that fixing a single bit leads to or, when there are none, those that
  // fixing two bits leads to, or the largest ones the components give within the budget; at most the budget's number of them. Every trap
  // space found is entered from its entrance, and lies inside one of those kept.
  descent children(const subspace& space) const {
    descent next{{}, manager->bddZero()};
    std::optional<std::vector<entered_space>> literals = sustained_seeds(space, 1);
    if (!literals) return next;
    std::vector<entered_space> candidates = std::move(*literals);
    if (candidates.empty()) candidates = sustained_seeds(space, 2).value_or(std::vector<entered_space>());
    if (candidates.empty()) candidates = fewest_fixed(space);
    for (const entered_space& candidate : candidates) {
      bool inside_other = false;
      for (const entered_space& other : candidates)
        inside_other =
            inside_other || (other.space != candidate.space && lies_inside(candidate.space, other.space));
      for (const subspace& kept_child : next.children)
        inside_other = inside_other || kept_child == candidate.space;
      if (inside_other) continue;
      if (next.children.size() == budget.children) break;
      next.children.push_back(candidate.space);
    }
    const BDD states = states_of(space);
    for (const entered_space& candidate : candidates)
      if (std::any_of(next.children.begin(), next.children.end(),
                      [&](const subspace& child) { return lies_inside(candidate.space, child); }))
        next.entrances |= states & any_of(candidate.ways);
    return next;
  }

  // The states of `within` that reach `target`, or none when the budget ends first. The search
  // first runs in the order it starts from, within a 64th of its budget: most end there. One
  // that outgrows it goes on from what it reached with reordering let run, within the whole
  // budget: on large networks the order it starts from can make its sets grow far past the
  // other sets of the trap space search, and past any budget. The order it then leaves fits its
  // own sets, not those of the searches after it, so the order it started from is put back.
  std::optional<BDD> reaching(BDD target, const BDD& within) const {
    if (backward.saturate_within_work(target, within, budget.search_work / 64)) return target;
    const std::vector<int> start = variable_order();
    std::optional<BDD> reached;
    {
      const reordering_resumed resumed(paused);
      if (backward.saturate_within_work(target, within, budget.search_work)) reached = target;
    }
    std::vector<int> order = start;
    if (variable_order() != start) manager->ShuffleHeap(order.data());
    return reached;
  }

  // Per level, the variable there.
  std::vector<int> variable_order() const {
    std::vector<int> order;
    for (int level = 0; level < manager->ReadSize(); ++level) order.push_back(manager->ReadInvPerm(level));
    return order;
  }

  // The share of the whole space that the subspaces hold together: overlapping ones count
  // their common states once.
  double share_of(const std::vector<subspace>& spaces) const {
    BDD states = manager->bddZero();
    for (const subspace& space : spaces) states |= states_of(space);
    const int bits = static_cast<int>(value.size());
    return std::ldexp(states.CountMinterm(bits), -bits);
  }

  long work() const { return manager->ReadNodesMade() + manager->ReadTestSteps() + tests; }

  void visit(const subspace& space) {
    if (!visited.insert(space).second) return;
    const BDD states = states_of(space) & closed;
    if (states.IsZero()) return;
    if (visited.size() > budget.spaces ||
        states.CountMinterm(static_cast<int>(value.size())) <= budget.states) {
      kept |= states;
      return;
    }
    const descent below = children(space);
    if (share_of(below.children) > budget.children_share) {
      kept |= states;
      return;
    }
    const BDD entered = below.entrances & states;
    const std::optional<BDD> leading = entered.IsZero() ? manager->bddZero() : reaching(entered, states);
    if (!leading) {
      kept |= states;
      return;
    }
    kept |= states - *leading;
    for (const subspace& child : below.children) visit(child);
  }

  Cudd* manager;
  reordering_paused paused;       // but for the backward searches
  const std::vector<BDD>& value;  // per bit, its value in a subspace
  const std::vector<BDD>& free;   // per bit, whether a subspace leaves it free
  const move_search& backward;
  trap_space_budget budget;
  BDD closed;
  BDD kept;
  std::vector<BDD> update, falls;            // per bit, its function and the function's negation
  std::vector<std::vector<size_t>> readers;  // per bit, the bits whose functions read it
  std::vector<std::vector<size_t>> inputs;   // per bit, the bits its function reads
  mutable std::vector<BDD>
      stays;  // per bit, once asked: the subspaces on which it is free or its function keeps it
  std::set<subspace> visited;
  mutable long tests = 0;  // the bits percolation tested, and those of the spaces it kept or joined
};

}  // namespace

std::optional<BDD> reduce_by_trap_spaces(const BDD& closed, const dynamics& network,
                                         const trap_space_budget& budget) {
  const network_functions* functions = network.moves.functions();
  if (functions == nullptr || !has_node_functions(*functions)) return std::nullopt;
  return trap_space_search(closed, network, budget).run();
}

std::optional<BDD> reduce_by_first_trap_spaces(const BDD& closed, const dynamics& network,
                                               trap_space_budget budget) {
  budget.spaces = 1;
  return reduce_by_trap_spaces(closed, network, budget);
}
