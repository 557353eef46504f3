/*
 * Brute-force enumeration of all 2^k assignments of k listed state bits, handing each assignment's
 * cube and full value vector to a visitor.
 */
#include "support/assignments.h"

void for_each_assignment(encoding_fixture& space, const std::vector<int>& bits,
                         const std::function<void(const BDD& cube, const std::vector<bool>& values)>& visit) {
  std::vector<bool> values(space.v().size(), false);
  for (unsigned long pattern = 0; pattern < (1UL << bits.size()); ++pattern) {
    BDD cube = space.manager().bddOne();
    for (size_t i = 0; i < bits.size(); ++i) {
      // The first listed bit takes the pattern's highest bit: with bits {2,5}, pattern 1 sets bit
      // 5 only.
      bool bit = (pattern >> (bits.size() - 1 - i)) & 1;
      values[bits[i]] = bit;
      cube &= bit ? space.v()[bits[i]] : !space.v()[bits[i]];
    }
    visit(cube, values);
  }
}

std::vector<int> bit_range(int first, int last) {
  std::vector<int> bits;
  for (int k = first; k <= last; ++k) bits.push_back(k);
  return bits;
}
