// Bottom components carried from one region into another.
#include "utilities/detection/bottom_components/carried_component.h"

#include <algorithm>
#include <utility>

namespace {

// The moves of `functions` that read a bit on which the cubes `from` and `to` differ, ascending;
// false when such a bit is no state bit of the functions.
bool readers_of_differences(const network_functions& functions, const BDD& from, const BDD& to,
                            std::vector<size_t>& moves) {
  // The literals of both cubes are compared index by index, so `from` and `to` must list the same
  // variables in the same order; a literal whose sign differs marks a bit on which the two regions
  // disagree.
  const std::vector<std::pair<unsigned, bool>> a = from.CubeLiterals(), b = to.CubeLiterals();
  for (size_t j = 0; j < a.size(); ++j) {
    if (a[j].second == b[j].second) continue;
    const int bit = functions.bit_of(a[j].first);
    // A differing bit that is not a state bit of the functions makes the whole check fail, so
    // `fires_alike` answers false.
    if (bit < 0) return false;
    const std::vector<size_t>& readers = functions.readers[static_cast<size_t>(bit)];
    moves.insert(moves.end(), readers.begin(), readers.end());
  }
  // Sorting and removing duplicates checks each move once: for example, readers {3,1} and {1,5}
  // become {1,3,5}.
  std::sort(moves.begin(), moves.end());
  moves.erase(std::unique(moves.begin(), moves.end()), moves.end());
  return true;
}

}  // namespace

bool fires_alike(const network_functions& functions, const BDD& shape, const BDD& from, const BDD& to,
                 const BDD& bits) {
  std::vector<size_t> moves;
  if (!readers_of_differences(functions, from, to, moves)) return false;
  return std::all_of(moves.begin(), moves.end(), [&](size_t m) {
    const network_move& move = functions.moves[m];
    // A move passes only if it flips one bit and its flip relation, conjoined with each region's
    // values and those bits quantified away, agrees inside `shape`.
    return move.changes_one_bit() &&
           (shape & move.flip.AndAbstract(from, bits)) == (shape & move.flip.AndAbstract(to, bits));
  });
}

carried_components::carried_components(Cudd* manager, std::shared_ptr<const network_functions> functions,
                                       std::vector<BDD> unchanged)
    : functions_(std::move(functions)),
      unchanged_(std::move(unchanged)),
      bits_(manager->bddComputeCube(unchanged_)) {}

void carried_components::add(const BDD& component, const BDD& region) {
  // With the unchanged bits quantified out, the shape fits any region by conjoining that region's
  // cube.
  components_.push_back({component.ExistAbstract(bits_), region});
}

std::vector<BDD> carried_components::into(const BDD& region, const BDD& room) const {
  std::vector<BDD> carried;
  if (components_.empty()) return carried;
  BDD free_room = room.AndAbstract(region, bits_);
  for (const known& c : components_) {
    if (!(c.shape <= free_room) || !fires_alike(*functions_, c.shape, c.region, region, bits_)) continue;
    carried.push_back(c.shape & region);
    // Each carried shape is taken out of the free room, so later overlapping components are
    // skipped and the results are disjoint.
    free_room &= !c.shape;
  }
  return carried;
}
