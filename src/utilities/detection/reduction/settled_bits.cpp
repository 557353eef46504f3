// The bits of a forward-closed set that settle to functions of bits that never move.
#include "utilities/detection/reduction/settled_bits.h"

#include <algorithm>

namespace {

class bit_settling {
 public:
  bit_settling(Cudd* manager, const network_functions& functions, const std::vector<BDD>& firing,
               const std::vector<size_t>& candidates)
      : manager(manager),
        functions(functions),
        value(functions.state_vars.size()),
        fires(firing),
        moving(functions.state_vars.size(), 0),
        candidate(functions.moves.size(), 0) {
    for (size_t m : candidates) candidate[m] = 1;
  }

  std::optional<settled_bits> run(const BDD& closed) {
    take_fixed_bits(closed);
    for (size_t m = 0; m < fires.size(); ++m) {
      if (fires[m].IsZero()) continue;
      for (unsigned bit : functions.moves[m].bits) ++moving[bit];
      if (candidate[m]) pending.push_back(m);
    }
    while (!pending.empty()) {
      const size_t m = pending.back();
      pending.pop_back();
      try_to_settle(m);
    }
    if (settled.empty()) return std::nullopt;
    settled_bits result{narrowed(closed), settled, std::vector<char>(fires.size(), 0)};
    for (size_t m = 0; m < fires.size(); ++m) result.still_moves[m] = fires[m].IsZero();
    return result;
  }

 private:
  // When the set is a subspace, the state bits it fixes take their values in every firing
  // function.
  void take_fixed_bits(const BDD& closed) {
    if (!closed.IsCube()) return;
    std::vector<BDD> vars, others;
    for (const auto& [index, fixed_value] : closed.CubeLiterals()) {
      const int bit = functions.bit_of(index);
      if (bit < 0) {
        others.push_back(manager->bddVar(static_cast<int>(index)));
        continue;
      }
      vars.push_back(functions.state_vars[static_cast<size_t>(bit)]);
      value[static_cast<size_t>(bit)] = fixed_value ? manager->bddOne() : manager->bddZero();
    }
    if (vars.empty()) return;
    const BDD bits = manager->bddComputeCube(vars);
    const BDD fixed = closed.ExistAbstract(manager->bddComputeCube(others));
    for (BDD& f : fires) f = f.AndAbstract(fixed, bits);
  }

  // Settles the bit of candidate move `m` when the move fires exactly where the bit differs from
  // a function of bits that no longer move.
  void try_to_settle(size_t m) {
    const unsigned bit = functions.moves[m].bits.front();
    if (value[bit].getNode() != nullptr || fires[m].IsZero()) return;
    const BDD& var = functions.state_vars[bit];
    const BDD settles_to = fires[m] ^ var;
    for (unsigned index : settles_to.SupportIndices()) {
      const int read = functions.bit_of(index);
      if (read == static_cast<int>(bit) || (read >= 0 && moving[static_cast<size_t>(read)] > 0)) return;
    }
    value[bit] = settles_to;
    settled.push_back(bit);
    stop(m);
    const BDD equal = !(var ^ settles_to);
    for (size_t r : functions.readers[bit]) {
      if (fires[r].IsZero()) continue;
      fires[r] = fires[r].AndAbstract(equal, var);
      if (fires[r].IsZero()) stop(r);
      if (candidate[r]) pending.push_back(r);
    }
  }

  // Move `m` no longer fires: a bit it alone still moved no longer moves, which may let the
  // candidates that read that bit settle.
  void stop(size_t m) {
    fires[m] = manager->bddZero();
    for (unsigned bit : functions.moves[m].bits)
      if (--moving[bit] == 0)
        for (size_t r : functions.readers[bit])
          if (candidate[r]) pending.push_back(r);
  }

  // The set with every settled bit equal to its function: the equalities conjoined from the
  // bottom of the variable order up, in pairs, then pairs of pairs, so that no conjunction walks
  // a set as large as the result for every bit (on copies of a bit at the bottom of the order, a
  // conjunction one bit after another would).
  BDD narrowed(const BDD& closed) const {
    std::vector<unsigned> bits = settled;
    auto level = [this](unsigned bit) {
      return manager->ReadPerm(static_cast<int>(functions.state_vars[bit].NodeReadIndex()));
    };
    std::sort(bits.begin(), bits.end(), [&](unsigned x, unsigned y) { return level(x) > level(y); });
    std::vector<BDD> parts;
    for (unsigned bit : bits) parts.push_back(!(functions.state_vars[bit] ^ value[bit]));
    parts.push_back(closed);
    while (parts.size() > 1) {
      std::vector<BDD> paired;
      for (size_t k = 0; k + 1 < parts.size(); k += 2) paired.push_back(parts[k] & parts[k + 1]);
      if (parts.size() % 2 == 1) paired.push_back(parts.back());
      parts = std::move(paired);
    }
    return parts.front();
  }

  Cudd* manager;
  const network_functions& functions;
  std::vector<BDD> value;       // per bit settled or fixed by the subspace, its function
  std::vector<BDD> fires;       // per move, its firing states as a function of the free bits
  std::vector<int> moving;      // per bit, the moves changing it that still fire
  std::vector<char> candidate;  // per move, whether its bit may settle
  std::vector<size_t> pending;  // candidates to try again
  std::vector<unsigned> settled;
};

}  // namespace

std::optional<settled_bits> settle_bits(Cudd* manager, const network_functions& functions,
                                        const std::vector<BDD>& firing, const std::vector<size_t>& candidates,
                                        const BDD& closed) {
  return bit_settling(manager, functions, firing, candidates).run(closed);
}
