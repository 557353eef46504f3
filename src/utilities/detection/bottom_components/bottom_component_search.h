#pragma once
// Explicit-state search for bottom strongly connected components: a depth-first search over
// single states, each a cube of the pick variables, whose successors are computed
// symbolically, numbered as in Tarjan's algorithm. A completed component that no edge leaves
// is an attractor (of the whole network, or of one block when the decomposition-based
// detectors run it over a block's variables and realised relation).
//
// The search keeps its path in an explicit stack of frames, so its depth is bounded by memory
// only; visiting order, numbering and component-stack discipline are those of the recursive
// formulation, in which a state's frame is the recursive call that visits it.
//
// Numbers: 0 no value (the successor was settled), 1 a successor that completed a component of
// its own, 2 and above discovery numbers; every search numbers its start state 2.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"

// What the searches have settled and where a limited search stopped.
extern BDD allsccs;                    // settled states of the current detection; never entered again
extern BDD newsccs;                    // states settled by the current search
extern bool early_return;              // the current search stopped before finishing
extern std::optional<BDD> allvisited;  // states of a limited search left unassigned
extern std::optional<BDD> lastactive;  // the state where a limited search stopped

// Empties the five globals (before the manager that made their sets goes away).
void clear_search_globals();

// The discovery number (or lowered value) of every open state, keyed by the state's values of
// the pick variables ('0'/'1' each, in the pick vector's order).
using state_numbers = std::unordered_map<std::string, int>;

// The variables a search picks its states over, as cubes, and their next-state twins: the
// searched dynamics' own, or the bits of one block inside them.
struct pick_vectors {
  const std::vector<BDD>* current;
  const std::vector<BDD>* next;
};

// The searched dynamics' own variables.
pick_vectors own_bits(const dynamics& d);

// How one search runs. The option-given part is `search_policy_from_options`
// (search_options.h), built once per run; the detectors add their reports.
struct search_policy {
  int dividend = 1;                // period of the progress line
  int verbosity = 0;               // progress lines above 0
  int restart = -1;                // the strategy after a depth-limited search; negative: no limit
  int first_number = 2;            // the number of the start state
  int depth_limit = -1;            // when >= 0 the search stops on the state numbered depth_limit + 2
  bool keep_last_state = false;    // a stop records its state in `stop_state`, not `unassigned`
  bool stop_at_attractor = true;   // the search ends at its first bottom component
  bool grow_newly_settled = true;  // completed components join `newly_settled`
  // Prints the progress line for the state about to be numbered; called when the verbosity
  // is above 0 and the number exceeds the first by a multiple of the period.
  std::function<void(int number, size_t stack_depth)> progress;
  // Reports every bottom component when it is found (the outcome holds them all; may be empty).
  std::function<void(const BDD& component)> bottom_found;
};

// What one search did.
struct search_outcome {
  BDD settled;                    // the states settled before it and those it settled
  BDD newly_settled;              // the states it settled for the caller's prune
  bool stopped = false;           // it stopped before finishing
  std::optional<BDD> unassigned;  // a limited search's states left unassigned
  std::optional<BDD> stop_state;  // the state where a limited search stopped (keep_last_state)
  std::vector<BDD> found;         // the bottom components it reported, in order
  std::vector<int> top_visit;     // the next free number, the top visit's low value (1 when it
                                  // completed a component) and its bottom flag; empty after a stop
};

// Searches from `start` (a cube over `pick`) through the moves of `d`, never entering a state
// of `settled`. Images are taken through `d`'s variables, so a block's relation over the whole
// network serves as well as functions over the block's bits.
search_outcome search_bottom_components(const dynamics& d, const pick_vectors& pick, const BDD& start,
                                        const BDD& settled, const search_policy& policy);

// The search of the prescribed entry points: from the settled states of `allsccs`, its outcome
// posted into the globals above (`allsccs` becomes its settled set, `newsccs` grows by its newly
// settled set, the others are set when the search set them). Returns the top visit's result.
std::vector<int> search_posting_globals(const dynamics& d, const pick_vectors& pick, const BDD& start,
                                        const search_policy& policy);

// `policy` (the options') with the global detector's progress line, which shows the stack's depth.
search_policy global_search_policy(search_policy policy);

// The search of the global detector over `state_vars` under `moves`, with the global policy
// from the settled states of `allsccs`, posting its outcome. The component stack and the
// numbers are the search's own; `stack` and `numbers` are left as given.
std::vector<int> visit1(BDD state, int number, int dividend, std::vector<BDD>* stack, state_numbers* numbers,
                        std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                        std::vector<BDD>* action_vars, const transitions& moves, Cudd* manager, int* counter,
                        std::vector<BDD>* attractors);
