#pragma once
// Images and reachability over a relation given as a vector of parts whose conjunction is
// the transition relation. Every operation renames and quantifies only the two variable
// vectors it is given (so the same code serves the whole network and one block), adds only
// states of the restriction, and takes the excluded set out of the first image when option
// `split` is 1.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "dd/dd.h"

struct network_functions;

// The moves a product or a search follows: the relation parts, or the network's functions
// (network_functions.h), which hold no self-loop. Products through the functions serve the
// detectors' searches only, where a self-loop never adds a state.
struct transitions {
  transitions(std::vector<BDD>* relation) : relation(relation) {}  // NOLINT: a vector converts
  transitions(const network_functions* functions) : functions(functions) {}  // NOLINT
  std::vector<BDD>* relation = nullptr;
  const network_functions* functions = nullptr;
};

// How to form the relational product of a set with a relation vector: the variables to
// quantify, each assigned to the last part whose support holds it, so that every part is
// applied in one conjunction-and-quantification step (`AndAbstract`). When the vector's only
// part other than true has a recorded union form (union_relation.h) and the quantified
// variables are all of one side of its frame, the product is taken line by line instead.
// Through the network's functions the product is taken move by move: forward when the
// quantified variables hold the current-state ones, else backward; the sets are given and
// returned over the same sides as through the relation.
class relational_product {
 public:
  // `by_lines` false keeps to the parts: the right choice for images of single states, which
  // one pass through the whole relation gives at a fraction of the cost of one pass per line.
  relational_product(Cudd* manager, const std::vector<BDD>& relation,
                     const std::vector<const std::vector<BDD>*>& quantified,
                     bool by_lines = true);
  relational_product(Cudd* manager, const transitions& moves,
                     const std::vector<const std::vector<BDD>*>& quantified,
                     bool by_lines = true);
  // (set AND every part) with the quantified variables removed.
  BDD apply(const BDD& set) const;
  // The same AND `care`, a set over the result's variables; cheaper than conjoining after.
  BDD apply(const BDD& set, const BDD& care) const;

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
  BDD saturate(BDD found, const BDD& within) const;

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
  void take_form(const std::vector<char>& is_quantified);
  void take_functions(const network_functions& functions,
                      const std::vector<const std::vector<BDD>*>& quantified);
  // The product through the moves, or an empty handle when the set reads a variable the
  // moves cannot take (a next value when quantifying current ones, or the reverse).
  BDD apply_by_lines(const BDD& set, const BDD& care) const;
  // The image of a set over the frame's current variables through one move, restricted by
  // `relation` (the move's own, or one with a restriction folded in).
  BDD image(const step& s, const BDD& relation, const BDD& source) const;
  bool reads_none_of(const BDD& set, const std::vector<unsigned>& vars) const;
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
  std::vector<unsigned> from_indices, to_indices;  // the frame's variables (sorted)
  std::vector<BDD> never_changing;  // through the functions: the bits no move changes
};

BDD compute_onestep_predecessors(BDD target, BDD excluded, std::vector<BDD>* v,
                                 std::vector<BDD>* pv, std::vector<BDD>* relation, Cudd* manager,
                                 BDD restriction);
BDD compute_onestep_successors_new(BDD source, BDD excluded, std::vector<BDD>* v,
                                   std::vector<BDD>* pv, std::vector<BDD>* relation,
                                   Cudd* manager, BDD restriction);
// The states of the restriction that reach the target in one or more moves through states
// of the restriction; the target's own states join only through a move into an earlier layer.
BDD compute_predecessors_new(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                             std::vector<BDD>* relation, Cudd* manager, BDD restriction);
// The forward twin: states reached from the source in one or more moves.
BDD compute_successors_new(BDD source, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                           std::vector<BDD>* relation, Cudd* manager, BDD restriction);
// How a layered backward search runs and reports.
struct backward_search {
  // The older loop: each pre-image whole, then restricted.
  bool quantify_first = false;
  // Layers never take a target state back, and the result holds none.
  bool target_stays_out = false;
  // Honours the iteration limits of option `enableLimit`.
  bool limited = true;
  // A search for a caller's own check: no messages and no limits.
  bool quiet = false;
  // The title, printed at verbosity above `title_level` (the seconds above 2), and the step
  // lines of every layer at verbosity above `step_level`.
  const char* title = "    New computing predecessors ............ ";
  int title_level = 1;
  int step_level = 3;
  // Receives every layer, in order, ending with the empty one that stopped the search.
  std::vector<BDD>* layers = nullptr;
  // Called with a frontier whose pre-image took -timelimit seconds or more: returns the part
  // to go on with and queues the others, searched after it.
  std::function<BDD(const BDD& frontier, std::deque<BDD>* queue)> split;
};

// The layered backward search behind the functions below: the states of the restriction
// that reach the target, layer by layer, each layer the pre-image of the one before outside
// what was found (the first outside the target and, with option `split` 1, the excluded set).
BDD layered_predecessors(const BDD& target, const BDD& excluded, std::vector<BDD>* v,
                         std::vector<BDD>* pv, const transitions& relation, Cudd* manager,
                         const BDD& restriction, const backward_search& how);

// compute_predecessors_new without messages and limits, for the detectors' own checks.
BDD reaching(const BDD& target, std::vector<BDD>* v, std::vector<BDD>* pv,
             const transitions& relation, Cudd* manager, const BDD& restriction);
// The states reached from `source` in one or more moves, anywhere, with the action variables
// quantified as well.
BDD reached_from(const BDD& source, std::vector<BDD>* v, std::vector<BDD>* pv,
                 std::vector<BDD>* a, const transitions& relation, Cudd* manager);
// compute_predecessors_new, or with option `newpred` other than 1 the older loop that
// quantifies before restricting; the action vector is not used.
BDD compute_predecessors(BDD target, BDD excluded, std::vector<BDD>* v, std::vector<BDD>* pv,
                         std::vector<BDD>* a, const transitions& relation, Cudd* manager,
                         BDD restriction);
