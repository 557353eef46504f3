// Set operations on the handles: whether two sets meet, balanced unions.
#include "dd/dd.h"

// True exactly when ConjunctionIsZero does not report the conjunction of a and b as zero.
bool meet(const BDD& a, const BDD& b) { return !ConjunctionIsZero({{&a}, {&b}}, 0); }

// Each round ORs neighbours in pairs and carries an odd last set over, and reversing puts that set
// first next round. With five sets, [ab,cd,e] is reversed to [e,cd,ab], then [ecd,ab] is reversed
// to [ab,ecd], then they are joined into one.
BDD balanced_union(Cudd* manager, std::vector<BDD> sets, const union_steps& steps) {
  if (sets.empty()) return manager->bddZero();
  while (sets.size() > 1) {
    std::vector<BDD> joined;
    for (std::size_t k = 0; k + 1 < sets.size(); k += 2) {
      if (steps.joining) steps.joining(k, sets[k], sets[k + 1]);
      joined.push_back(sets[k] | sets[k + 1]);
      if (steps.joined) steps.joined(joined.back());
    }
    if (sets.size() % 2 == 1) {
      if (steps.passed) steps.passed(sets.size() - 1, sets.back());
      joined.push_back(sets.back());
    }
    sets.assign(joined.rbegin(), joined.rend());
  }
  return sets.front();
}
