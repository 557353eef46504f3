#pragma once
// The search through the moves of a dynamics (dynamics.h) in one direction: its steps, the
// relational product of a set with the moves, and every loop built on them, in one place: the
// one-step images, the saturated searches (to their end, within a bound of work, or stepped by
// their caller in turn with other searches), the layered searches and the closure test. One is
// made for the moves, frame and direction it searches at the first search, and kept with the
// moves (transitions::derived): every later search through the same moves finds it. Every
// operation adds only states of its restriction, and takes the excluded set out of the first
// image when the searches of its dynamics split (search_settings.h).
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "dd/dd.h"
#include "utilities/detection/search/search_trace.h"
#include "utilities/encoding/dynamics.h"

// Which way a search follows the moves: to the states with a move into a set (quantifying the
// next-state bits), or to the states a set moves to (quantifying the current-state bits).
enum class direction { backward, forward };

class move_search {
 public:
  // The search of the moves of `d` over its frame in direction `way`, quantifying the action bits
  // as well when `any_action` (a move is then a pair of states, whatever the agents chose): made
  // once, through search_of.
  move_search(const dynamics& d, direction way, bool any_action);

  // The states of `care` with a move into `set` (backward) or reached from `set` in one move
  // (forward); sets over the frame's current bits and parameters. Through the network's functions,
  // or a relation kept as its lines, the product is taken move by move (and `set` must read no
  // next-state bit); through the relation parts otherwise, each part applied in one
  // conjunction-and-quantification step that quantifies the variables no later part reads.
  BDD image(const BDD& set, const BDD& care) const;
  BDD image(const BDD& set) const;
  // The image of a single state, through the relation parts in one pass when the moves are a
  // relation, which gives it at a fraction of the cost of one pass per line; move by move else.
  BDD image_of_state(const BDD& state) const;

  // Whether no move leaves `set` (a forward search): move by move when `set` can be saturated, a
  // flip move tested without building its image, and never the image through every move at once;
  // otherwise through the image of the whole set.
  bool keeps(const BDD& set) const;

  // Saturated searches, through moves taken one by one, over sets of current-state bits and
  // parameters. True when `set` can be saturated.
  bool saturates(const BDD& set) const;
  // Adds to `found` every state of `within` that reaches it (backward) or is reached from it
  // (forward) through states of `within`, and returns `found`. The moves are tried from the one
  // whose changed bits lie lowest in the variable order upwards; the first that adds states is
  // applied and the search restarts from the bottom, so most steps work on the small functions
  // near the bottom of the order. The result is the least fixpoint, the same set as a search
  // layer by layer. `order` may chain the moves, applied in that order round after round
  // instead, or race both ways at once (saturation_order).
  BDD saturate(BDD found, const BDD& within, const saturation_order& order = {}) const;
  // The same search stopped once its work (nodes made and node tuples tested) passes
  // `work_bound`: whether it got to the fixpoint; stopped early, `found` holds what it found.
  bool saturate_within_work(BDD& found, const BDD& within, long work_bound,
                            const saturation_order& order = {}) const;
  // Whether a saturated search from `start`, whose restrictions (`within` and those folded into
  // its moves) are all sets forward closed under the moves, may wake only dependent moves: when
  // every move is a flip and, for a search forward, `start` lies within `within`. `within` is
  // tested here; `within_closed` vouches for it instead.
  // Two flip moves depend on each other when one's function reads the bit the other changes.
  // A move m idle on F stays idle once F grows by the states a move k independent of it adds:
  // from a state s of F through k to s', m fires at s' as at s, to a state that k reaches from
  // m's image of s, which lies in F, and that image lies in the forward-closed restrictions
  // because s does.
  bool closed_search(const BDD& start, const BDD& within, bool within_closed = false) const;

  // From this many moves on, a pass over every move for each image or each set that changed
  // costs more than finding the few that matter: below some hundreds of moves, the passes are
  // cheaper than the bookkeeping.
  static constexpr size_t many_moves = 512;

  // The moves of a search move by move, in the order of the functions or lines: each a flip
  // function or a line relation.
  size_t move_count() const { return steps.size(); }
  const BDD& move_relation(size_t move) const { return steps[move].relation; }
  // The given moves from the one whose changed bits lie lowest in the variable order upwards.
  std::vector<size_t> bottom_up(std::vector<size_t> moves) const;
  // The moves a saturated search tries, bottom up, with a key per move of the search: its place
  // among them or, for a move it does not try, a key after all of theirs.
  struct move_order {
    std::vector<size_t> moves;
    std::vector<size_t> keys;
  };
  move_order tried_bottom_up(const std::vector<size_t>& moves) const;

 private:
  friend class resumable_search;

  // One move: a flip function (`flip_index` its bit's variable) or a line relation with the
  // variables its image quantifies.
  struct step {
    BDD relation;
    bool is_flip = false;
    unsigned flip_index = 0;
    std::vector<BDD> changed, changed_next;
    BDD cube;
    std::vector<unsigned> changed_indices;
  };
  // The literals of the ends of the moves' images that are cubes, per variable index of the
  // frame (-1: none), the current-state end first: the states a move leaves (where its relation
  // is read) and the states it enters. Kept between images, set and cleared literal by literal.
  struct implied_ends {
    std::vector<signed char> leaves, enters;
    // The state left, as far as the ends fix it (the entering end's value where only it fixes
    // a bit), where a flip's relation is read.
    std::vector<signed char> left;
    std::vector<unsigned> fixed;  // the indices set, once per end that fixes them
    size_t clashes = 0;           // the variables both ends fix, to different values
    // Takes the literals of both ends over the frame's variables (sorted), the arrays made as
    // long as `variables`.
    void take(const BDD& leaving, const BDD& entering, const std::vector<unsigned>& frame, size_t variables);
    void clear();
  };
  void take_form(const union_form& form, const std::vector<char>& is_quantified);
  void take_functions(const network_functions& functions);
  // The product through the relation parts of a set over the frame's current bits.
  BDD image_through_parts(const BDD& set, const BDD& care) const;
  BDD product_of_parts(const BDD& set) const;
  // The product move by move, both ways collected over the current bits. Where `set` or `care`
  // is a cube (a single state, a subspace) and the moves are many, only the moves that its
  // literals leave a way through are imaged (may_join): most moves join no state of a fixed
  // point to the others.
  BDD image_by_moves(const BDD& set, const BDD& care) const;
  // Whether a set is a cube other than every state: its literals may rule out moves.
  static bool fixes_bits(const BDD& set);
  // Whether a move may join a state of one end to a state of the other (`ends`, taken): no
  // variable it leaves alone is fixed to different values by the ends, nor the bit a flip
  // changes to the same value, and a flip's relation, read along the state left as far as the
  // ends fix it, is not false there.
  bool may_join(const step& s) const;
  // The image of a set over the frame's current variables through one move, restricted by
  // `relation` (the move's own, or one with a restriction folded in).
  BDD image(const step& s, const BDD& relation, const BDD& source) const;
  bool reads_none_of(const BDD& set, const std::vector<unsigned>& vars) const;
  // True when a flip move, through `relation`, certainly adds no state of `within` to `found`
  // from `source`: tested without building its image, which most moves tried in a saturation
  // do not add to.
  bool adds_nothing(const step& s, const BDD& relation, const BDD& source, const BDD& found,
                    const BDD& within) const;
  // What a saturated search knows of its moves between steps: the moves not known to be idle, by
  // their keys in its order, each unknown or known to add. Only those are kept: thousands of
  // searches in turn over as many moves each wake a few.
  struct search_marks {
    bool started = false;
    std::vector<std::pair<size_t, char>> awake;  // by descending keys: the next move to try last
  };
  // One step of a saturated search: adds to `found` the states of `within` that the first move
  // of `order` adding any adds, each move imaged through `guard(move)` (its relation with a
  // restriction folded in); false once no move adds any.
  // `marks` (start a search with new ones) keeps what is known of each move between steps. A
  // move that adds nothing to a set (idle) adds nothing to it grown by states that do not
  // depend on the bits the move changes (their images are themselves), nor to its part within
  // a forward-closed set, nor through a smaller guard or within a smaller set; grown by other
  // states D, it adds only what it adds from D. So after each step the idle moves that the new
  // states wake are tested on those states alone, and stay idle or are marked as adding. A
  // flip move not known to add is tested before its image is built.
  // With `closed` (closed_search), only the moves that depend on the move that added states are
  // woken.
  bool saturation_step(BDD& found, const move_order& order, const std::function<const BDD&(size_t)>& guard,
                       const BDD& within, search_marks& marks, bool closed) const;
  // One step of a chained search: applies the move at `position` of `order` (then moves on to
  // the next, round after round); `idle` counts the moves in a row that added nothing. False
  // once every move adds nothing.
  bool chained_step(BDD& found, const move_order& order, const std::vector<BDD>& guarded, size_t& position,
                    size_t& idle) const;
  // The fixpoint from `found` by both ways of saturating, in turn, the chained way joining once
  // the other has done `raced_after` work (saturation_order::raced_after).
  // Stops once the work passes `work_bound` when it is not negative, with `ended` false and the
  // states both ways found.
  BDD raced_saturation(const BDD& found, const move_order& order, const std::vector<BDD>& guarded,
                       long raced_after, long work_bound, bool closed, bool& ended) const;
  long work() const { return manager->ReadNodesMade() + manager->ReadTestSteps(); }
  // The moves that change a bit `set` depends on, in ascending order: found through `changers`,
  // in time of the set's nodes and those moves, whatever the number of moves.
  std::vector<size_t> readers(const BDD& set) const;
  // Fills `changers` from the steps.
  void index_changers();
  // Whether the restriction `within` is forward closed under every move, all of them flips.
  bool closed_under_flips(const BDD& within) const;
  // Per flip move, the other flip moves that depend on it, from what the functions read.
  void link_dependent_flips(const network_functions& functions);
  // What a saturated search knows of a move it keeps awake (search_marks).
  enum mark : char { unknown, adds };
  // The cube of the values `set` gives to every never-changing bit it fixes.
  BDD fixed_subspace(const BDD& set) const;

  Cudd* manager;
  bool forward;
  std::vector<BDD> v, pv;  // the frame searched: its current bits and their twins
  std::vector<BDD> parts;  // the relation parts, in vector order
  std::vector<BDD> cubes;  // per part, the variables quantified in its step
  BDD leading;             // the quantified variables that no part mentions

  // The product move by move: the moves' frame, the moves, the states that stay and the
  // parameters quantified.
  bool by_moves = false;
  std::vector<BDD> from, to;
  std::vector<step> steps;
  BDD stay;
  BDD parameters;
  std::vector<unsigned> from_indices, to_indices;  // the frame's variables (sorted)
  mutable implied_ends ends;                       // the ends of the image being taken
  bool flips_only = false;                         // every move is a flip
  std::vector<BDD> never_changing;                 // through the functions: the bits no move changes
  std::vector<std::vector<size_t>> dependent;      // per flip move, the flip moves that depend on it
  std::vector<std::vector<size_t>> changers;       // per variable index, the moves that change it
  bool one_move_per_bit = false;                   // each move changes one bit, which no other changes
};

// The search of `d`'s moves over its frame in direction `way` (with the action bits quantified
// when `any_action`): made at the first call and kept with the moves.
const move_search& search_of(const dynamics& d, direction way, bool any_action = false);

// A saturated search that its caller steps, in turn with other searches through the same moves
// (which share the guards they restrict): from `start`, adding only states of `within` (anywhere
// for an empty handle), each move through the relation that the caller's `guard` gives for it,
// its own with the caller's restrictions folded in. With `restrictions_closed` the caller vouches
// that `within` and those restrictions are forward closed under the moves: then only dependent
// moves are woken (move_search::closed_search).
class resumable_search {
 public:
  resumable_search(const move_search& search, BDD start, BDD within, bool restrictions_closed);
  // One step (move_search::saturate): adds the states the first move of `order` that adds any
  // adds; false once none adds any.
  bool step(const move_search::move_order& order, const std::function<const BDD&(size_t)>& guard);
  // The states found so far, and those it may add (an empty handle: anywhere).
  const BDD& found() const { return found_; }
  const BDD& within() const { return within_; }
  // The search narrowed to `set`, forward closed, as its restrictions were: the states found and
  // those it may add; what is known of each move stays true.
  void narrow(const BDD& set);

 private:
  // What `within_` allows: itself, or every state for an empty handle.
  const BDD& bounds() const;

  const move_search* search;
  BDD found_, within_;
  BDD everywhere;
  move_search::search_marks marks;
  bool closed;
};

// The states of `restriction` with a move into `set` (`pre`), or reached from `set` in one move
// (`post`); when the searches of `d` split, less `excluded` (an empty handle excludes nothing).
BDD pre(const dynamics& d, const BDD& set, const BDD& restriction, const BDD& excluded = BDD());
BDD post(const dynamics& d, const BDD& set, const BDD& restriction, const BDD& excluded = BDD());

// Whether no move of `d` leaves `set` (move_search::keeps).
bool closed_under(const dynamics& d, const BDD& set);

// When a backward search stops at the iteration limits (-iterlimit, -timelimit): when the
// settings of its dynamics say so, always, or never.
enum class iteration_limits_rule { by_settings, always, never };

// Turns the iteration limits off in `*network`, as every asynchronous detection does first (the
// run turns option `enableLimit` off with them). Returns whether they were on.
bool end_iteration_limits(dynamics* network);

// How a layered backward search runs, and the lines it prints (backward_lines; a quiet search
// also has no limits).
struct backward_search : backward_lines {
  // The older loop: each pre-image whole, then restricted.
  bool quantify_first = false;
  // Layers never take a target state back, and the result holds none.
  bool target_stays_out = false;
  // Whether the iteration limits stop it.
  iteration_limits_rule limits = iteration_limits_rule::by_settings;
  // Receives every layer, in order, ending with the empty one that stopped the search.
  std::vector<BDD>* layers = nullptr;
  // When the searches split, left out of the first layer (an empty handle leaves out nothing).
  BDD excluded;
  // Called with a frontier whose pre-image took -timelimit seconds or more: returns the part
  // to go on with and queues the others, searched after it.
  std::function<BDD(const BDD& frontier, std::deque<BDD>* queue)> split;
};

// The layered backward search: the states of the restriction that reach the target, layer by
// layer, each layer the pre-image of the one before outside what was found (the first outside
// the target and, when the searches split, the excluded set). The target's own states join only
// through a move into an earlier layer.
BDD predecessors(const dynamics& d, const BDD& target, const BDD& restriction,
                 const backward_search& how = backward_search());
// The forward twin: the states of the restriction reached from the source in one or more moves
// through states of the restriction.
BDD successors(const dynamics& d, const BDD& source, const BDD& restriction, const BDD& excluded = BDD());
// `predecessors` without messages and limits, for the searches' own checks.
BDD reaching(const dynamics& d, const BDD& target, const BDD& restriction);
// Widens `found` by the states of `restriction` that reach it, as `reaching` does, until the
// search's work (nodes made and node tuples tested) passes `work_bound`; whether it got to the
// fixpoint. Stopped early, `found` is widened in part, by states that do reach it.
bool reaching_within_work(const dynamics& d, BDD& found, const BDD& restriction, long work_bound);
// The states reached from `source` in one or more moves, anywhere, with the action variables
// quantified as well; no iteration limit stops it.
BDD reached_from(const dynamics& d, const BDD& source);
// `predecessors`, or the older loop that quantifies before restricting when the settings of `d`
// say so (search_settings::older_loop).
BDD predecessors_by_settings(const dynamics& d, const BDD& target, const BDD& restriction,
                             const BDD& excluded = BDD(),
                             iteration_limits_rule limits = iteration_limits_rule::by_settings);
