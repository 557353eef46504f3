#pragma once
// The relational product of a set with the moves of a dynamics (dynamics.h), and the saturated
// searches through them: what every image and reachability operation is built on.
#include <functional>
#include <memory>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// How to form the relational product of a set with a relation vector: the variables to
// quantify, each assigned to the last part whose support holds it, so that every part is
// applied in one conjunction-and-quantification step (`AndAbstract`). When the moves carry
// their lines (union_relation.h) and the quantified variables are all of one side of their
// frame, the product is taken line by line instead.
// Through the network's functions the product is taken move by move: forward when the
// quantified variables hold the current-state ones, else backward; the sets are given and
// returned over the same sides as through the relation.
class relational_product {
 public:
  // `by_lines` false keeps to the parts: the right choice for images of single states, which
  // one pass through the whole relation gives at a fraction of the cost of one pass per line.
  relational_product(Cudd* manager, const transitions& moves,
                     const std::vector<const std::vector<BDD>*>& quantified, bool by_lines = true);
  // (set AND every part) with the quantified variables removed.
  BDD apply(const BDD& set) const;
  // The same AND `care`, a set over the result's variables; cheaper than conjoining after.
  BDD apply(const BDD& set, const BDD& care) const;

  // Whether no move takes a state of `set` out of it, for a product taken line by line that
  // quantifies the current-state variables (a forward one) and a set over those variables and the
  // parameters: tested move by move, a flip move without building its image, and never the
  // image through every move at once.
  bool keeps(const BDD& set) const;

  // Saturated searches, for products taken line by line and sets over current-state variables.
  // True when `set` can be saturated.
  bool saturates(const BDD& set) const;
  // Adds to `found` every state of `within` that reaches it (predecessors when quantifying
  // next values) or is reached from it (successors when quantifying current values) through
  // states of `within`, and returns `found`. The moves are tried from the one whose changed
  // bits lie lowest in the variable order upwards; the first that adds states is applied and
  // the search restarts from the bottom, so most steps work on the small functions near the
  // bottom of the order. A move whose changed bits the set does not depend on adds nothing and
  // is skipped. The result is the least fixpoint, the same set as a search layer by layer.
  // `order` may chain the moves, applied in that order round after round instead, or race both
  // ways at once (saturation_order).
  BDD saturate(BDD found, const BDD& within, const saturation_order& order = {}) const;
  // The same search stopped once its work (nodes made and node tuples tested) passes
  // `work_bound`: whether it got to the fixpoint; stopped early, `found` holds what it found.
  bool saturate_within_work(BDD& found, const BDD& within, long work_bound,
                            const saturation_order& order = {}) const;

  // The moves of the line-by-line product, in the order of the functions or lines given: each a
  // flip function or a line relation (`move_relation`).
  size_t move_count() const { return steps.size(); }
  const BDD& move_relation(size_t move) const { return steps[move].relation; }
  // The given moves from the one whose changed bits lie lowest in the variable order upwards.
  std::vector<size_t> bottom_up(std::vector<size_t> moves) const;
  // One step of a saturated search: adds to `found` the states of `within` that the first move
  // of `order` adding any adds, each move imaged through `guard(move)` (its relation with a
  // restriction folded in); false once no move adds any.
  // `marks` (start a search with it empty) keeps what is known of each move between steps. A
  // move that adds nothing to a set (`idle`) adds nothing to it grown by states that do not
  // depend on the bits the move changes (their images are themselves), nor to its part within
  // a forward-closed set, nor through a smaller guard or within a smaller set; grown by other
  // states D, it adds only what it adds from D. So after each step the idle moves that the new
  // states wake are tested on those states alone, and stay idle or are marked as adding. A
  // flip move not known to add is tested before its image is built.
  // With `closed` (see `closed_search`), only the moves that depend on the move that added
  // states are woken.
  bool saturation_step(BDD& found, const std::vector<size_t>& order,
                       const std::function<const BDD&(size_t)>& guard, const BDD& within,
                       std::vector<char>& marks, bool closed) const;
  // Whether a saturated search from `start`, whose restrictions (`within` and those folded into
  // the guards) are all sets forward closed under the moves, may wake only dependent moves:
  // when every move is a flip and, for a search forward, `start` lies within `within`.
  // Two flip moves depend on each other when one's function reads the bit the other changes.
  // A move m idle on F stays idle once F grows by the states a move k independent of it adds:
  // from a state s of F through k to s', m fires at s' as at s, to a state that k reaches from
  // m's image of s, which lies in F, and that image lies in the forward-closed restrictions
  // because s does.
  bool closed_search(const BDD& start, const BDD& within) const;

 private:
  // One move of the line-by-line product: a flip function (`flip_index` its bit's variable)
  // or a line relation with the variables its image quantifies.
  struct step {
    BDD relation;
    bool is_flip = false;
    unsigned flip_index = 0;
    std::vector<BDD> changed, changed_next;
    BDD cube;
    std::vector<unsigned> changed_indices;
  };
  void take_form(const union_form& form, const std::vector<char>& is_quantified);
  void take_functions(const network_functions& functions,
                      const std::vector<const std::vector<BDD>*>& quantified);
  // The product through the moves, or an empty handle when the set reads a variable the
  // moves cannot take (a next value when quantifying current ones, or the reverse).
  BDD apply_by_lines(const BDD& set, const BDD& care) const;
  // The image of a set over the frame's current variables through one move, restricted by
  // `relation` (the move's own, or one with a restriction folded in).
  BDD image(const step& s, const BDD& relation, const BDD& source) const;
  bool reads_none_of(const BDD& set, const std::vector<unsigned>& vars) const;
  // True when a flip move, through `relation`, certainly adds no state of `within` to `found`
  // from `source`: tested without building its image, which most moves tried in a saturation
  // do not add to.
  bool adds_nothing(const step& s, const BDD& relation, const BDD& source, const BDD& found,
                    const BDD& within) const;
  // One step of a chained search: applies the move at `position` of `order` (then moves on to
  // the next, round after round); `idle` counts the moves in a row that added nothing. False
  // once every move adds nothing.
  bool chained_step(BDD& found, const std::vector<size_t>& order, const std::vector<BDD>& guarded,
                    size_t& position, size_t& idle) const;
  // The fixpoint from `found` by both ways of saturating, in turn, the chained way joining once
  // the other has done `raced_after` work (saturation_order::raced_after).
  // Stops once the work passes `work_bound` when it is not negative, with `ended` false and the
  // states both ways found.
  BDD raced_saturation(const BDD& found, const std::vector<size_t>& order, const std::vector<BDD>& guarded,
                       long raced_after, long work_bound, bool closed, bool& ended) const;
  long work() const { return manager->ReadNodesMade() + manager->ReadTestSteps(); }
  // Per move, whether `set` depends on a bit the move changes.
  std::vector<char> reads(const BDD& set) const;
  // Whether the restriction `within` is forward closed under every move, all of them flips.
  bool closed_under_flips(const BDD& within) const;
  // Fills `dependent`, once.
  void link_dependent_flips() const;
  // What a saturated search knows of a move (saturation_step).
  enum mark : char { unknown = 0, idle = 1, adds = 2 };
  // The cube of the values `set` gives to every never-changing bit it fixes.
  BDD fixed_subspace(const BDD& set) const;

  Cudd* manager;
  std::vector<BDD> parts;  // the relation parts, in vector order
  std::vector<BDD> cubes;  // per part, the variables quantified in its step
  BDD leading;             // the quantified variables that no part mentions

  // The line-by-line product: whether it runs from current to next values (else from next to
  // current), the frame, the moves, the states that stay and the parameters quantified.
  bool by_moves = false;
  bool forward = true;
  std::vector<BDD> from, to;
  std::vector<step> steps;
  BDD stay;
  BDD parameters;
  std::vector<unsigned> from_indices, to_indices;      // the frame's variables (sorted)
  std::vector<BDD> never_changing;                     // through the functions: the bits no move changes
  std::shared_ptr<const network_functions> functions;  // the functions, when the moves are kept so
  // Per flip move, the other flip moves that depend on it: made by the first closed search.
  mutable std::vector<std::vector<size_t>> dependent;
};
