// The states that reach an attractor, widened through the nested trap spaces around it.
#include "control/basins/reach_widening.h"

#include <algorithm>

#include "utilities/detection/search/move_search.h"

// Each space in the result is `start` narrowed by one more fixed bit, so spaces[i] fixes i+1 bits
// and lies within spaces[i-1]; the chain is empty when `literal` never names a value.
std::vector<BDD> trap_space_chain(const network_functions& functions, const BDD& start,
                                  const trap_literal& literal) {
  const size_t n = functions.state_vars.size();
  // Per bit, the flip function of its one-bit move; none when a move of several bits changes it.
  std::vector<const BDD*> flip(n, nullptr);
  // Marks bits that some move other than a lone one-bit flip touches; such a bit is never fixed,
  // even when another move flips it alone.
  std::vector<char> shared(n, 0);
  for (const network_move& move : functions.moves)
    for (unsigned bit : move.bits) {
      if (move.changes_one_bit() && move.bits.size() == 1)
        flip[bit] = &move.flip;
      else
        shared[bit] = 1;
    }
  // Sweeps over the bits in order: a bit joins once `literal` names a value for it, which fixing
  // other bits may bring about.
  std::vector<BDD> spaces;
  BDD space = start;
  std::vector<char> fixed(n, 0);
  // Full sweeps repeat until one fixes nothing, because a bit left free early may get a literal
  // once later bits narrow the space; each sweep either fixes a bit or ends the loop, so at most
  // n+1 sweeps run.
  for (bool grown = true; grown;) {
    grown = false;
    for (size_t b = 0; b < n; ++b) {
      if (fixed[b] || flip[b] == nullptr || shared[b]) continue;
      const BDD value = literal(space, functions.state_vars[b], *flip[b]);
      // An empty handle from `literal` leaves the bit free for this sweep only.
      if (value.getNode() == nullptr) continue;
      fixed[b] = 1;
      space &= value;
      spaces.push_back(space);
      grown = true;
    }
  }
  return spaces;
}

BDD trap_space_around(const network_functions& functions, const BDD& set) {
  const std::vector<BDD>& v = functions.state_vars;
  std::vector<char> fixed(v.size(), 0);
  std::vector<BDD> free;
  for (size_t b = 0; b < v.size(); ++b) {
    // A bit counts as fixed when every state of `set` agrees on it; an empty `set` implies both
    // literals, fixes every bit and comes back empty.
    fixed[b] = set.Leq(v[b]) || set.Leq(!v[b]);
    if (!fixed[b]) free.push_back(v[b]);
  }
  // Only state bits are abstracted, so hold and other variables keep the values `set` gives them.
  BDD space = set.ExistAbstractVars(free);
  for (bool freed = true; freed;) {
    freed = false;
    for (const network_move& move : functions.moves) {
      free.clear();
      for (unsigned bit : move.bits)
        if (fixed[bit]) free.push_back(v[bit]);
      // A move matters only if it touches a fixed bit and may fire somewhere in the space (tested
      // by its flip when it changes one bit, else by its relation); all its bits are then freed,
      // and the pass repeats, since a larger space may let other moves fire.
      if (free.empty() || !meet(space, move.changes_one_bit() ? move.flip : move.line.relation)) continue;
      for (unsigned bit : move.bits) fixed[bit] = 0;
      space = space.ExistAbstractVars(free);
      freed = true;
    }
  }
  return space;
}

std::vector<BDD> held_trap_spaces(const network_functions& held, const BDD& control) {
  return trap_space_chain(held, control, [](const BDD& space, const BDD& var, const BDD& flip) {
    // The bit is fixed only when exactly one value traps it: if its move fires from both values,
    // or from neither, the empty handle leaves it free.
    const bool stays_up = !meet(space & var, flip);
    if (stays_up == !meet(space & !var, flip)) return BDD();
    return stays_up ? var : !var;
  });
}

std::vector<BDD> held_family_spaces(Cudd* manager, const dynamics& held, const std::vector<BDD>& controls) {
  const network_functions* functions = held.moves.functions();
  if (functions == nullptr) return {};
  std::vector<std::vector<BDD>> chains;
  // `levels` is the longest chain; a shorter chain repeats its smallest space at the deeper
  // levels, and a control with no chain contributes its whole part at every level.
  size_t levels = 0;
  for (const BDD& control : controls) {
    chains.push_back(held_trap_spaces(*functions, control));
    levels = std::max(levels, chains.back().size());
  }
  std::vector<BDD> spaces;
  for (size_t i = 0; i < levels; ++i) {
    std::vector<BDD> parts;
    for (size_t k = 0; k < chains.size(); ++k)
      parts.push_back(chains[k].empty() ? controls[k] : chains[k][std::min(i, chains[k].size() - 1)]);
    spaces.push_back(balanced_union(manager, std::move(parts)));
  }
  return spaces;
}

std::vector<BDD> nested_trap_spaces(Cudd* manager, const network_functions& functions, const BDD& attractor) {
  // The bit at the attractor's value, once its move cannot fire there.
  return trap_space_chain(functions, manager->bddOne(),
                          [&](const BDD& space, const BDD& var, const BDD& flip) {
                            // A literal exists only when every attractor state gives the bit the
                            // same value.
                            const BDD literal = attractor <= var ? var : attractor <= !var ? !var : BDD();
                            // The bit joins only when its flip cannot fire anywhere in the space
                            // with the bit at that value.
                            if (literal.getNode() == nullptr || !(space & literal & flip).IsZero())
                              return BDD();
                            return literal;
                          });
}

std::vector<BDD> widening_sets(const std::vector<BDD>& spaces, const BDD& allowed, size_t stride) {
  std::vector<BDD> sets;
  // Example: five spaces and stride 2 give level 6→4→2→0, so the sets are spaces[3], spaces[1] and
  // then `allowed`; with no spaces only `allowed` is searched.
  for (size_t level = spaces.size() + 1; level > 0;) {
    level = level > stride ? level - stride : 0;
    sets.push_back(level == 0 ? allowed : spaces[level - 1] & allowed);
  }
  return sets;
}

BDD widened_reach(const dynamics& d, const BDD& reached, const std::vector<BDD>& spaces, const BDD& allowed,
                  size_t stride) {
  BDD found = reached;
  // Each search starts from everything the smaller ones found, so the inner results seed the
  // larger searches.
  for (const BDD& within : widening_sets(spaces, allowed, stride)) found |= reaching(d, found, within);
  return found;
}

bool search_else_widen(const dynamics& plain, const dynamics& widening, BDD& found, const BDD& space,
                       bool plain_first, const std::function<widening_route()>& route) {
  // The plain search runs on a copy: when it stops at its work bound, its partial set is dropped
  // and the widening starts from the original `found`.
  BDD whole = found;
  if (plain_first && reaching_within_work(plain, whole, space, plain_search_work)) {
    found = whole;
    return true;
  }
  // `route()` is called only when widening, so its trap spaces are never built when the plain
  // search ends.
  const widening_route through = route();
  found = widened_reach(widening, found, through.spaces, through.allowed, through.stride);
  return false;
}

size_t widening_stride(const std::vector<BDD>& spaces, size_t state_bits) {
  // The smallest space fixes spaces.size() bits. Example: 100 state bits with 70 spaces leave 30
  // free, 120 > 100, stride 1; with 80 spaces, 20 free, 80 ≤ 100, stride 16.
  const size_t free_bits = state_bits - spaces.size();
  return 4 * free_bits > state_bits ? 1 : 16;
}

BDD unreaching_spaces(Cudd* manager, const std::vector<std::vector<BDD>>& spaces,
                      const std::vector<BDD>& attractors, size_t k, size_t state_bits) {
  BDD left_out = manager->bddZero();
  for (size_t j = 0; j < spaces.size(); ++j) {
    if (j == k) continue;
    // Only the largest of attractor j's spaces that misses attractor k is looked at; `break` stops
    // there whether or not it was small enough to add.
    for (const BDD& space : spaces[j])
      if ((space & attractors[k]).IsZero()) {
        if (4 * space.SupportIndices().size() <= state_bits) left_out |= space;
        break;
      }
  }
  return left_out;
}
