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
#include "utilities/detection/reachability.h"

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

struct bottom_search_setup {
  std::vector<BDD>* pick_vars;       // successors are picked as cubes over these
  std::vector<BDD>* next_pick_vars;  // their next-state twins
  std::vector<BDD>* relation;        // parts conjoined for one image step
  // When set, the successors come from the network's functions and `relation` is not read
  // (searches over every state bit only).
  const network_functions* functions = nullptr;
  std::vector<BDD>* state_vars;       // quantified away in the image, then renamed from
  std::vector<BDD>* next_state_vars;  // the next-state twins
  std::vector<BDD>* action_vars;      // quantified away in the image
  Cudd* manager;
  int dividend;                   // period of the progress line
  int depth_limit = -1;           // when >= 0 the search stops on the state numbered depth_limit + 2
  bool keep_last_state = false;   // a stop records the state in `lastactive`, not `allvisited`
  bool stop_at_attractor = true;  // the search ends at its first bottom component
  bool grow_newsccs = true;       // completed components are added to `newsccs`
  // Prints the progress line for the state about to be numbered; called when the verbosity
  // is above 0 and the number exceeds 2 by a multiple of the period.
  std::function<void(int number, size_t stack_depth)> progress;
  // Receives every bottom component, in the order found.
  std::function<void(const BDD& component)> bottom_found;
};

// Searches from `start` (a cube over the pick variables) with the given first number. The
// component stack holds finished states as cubes over the next-state twins of the pick
// variables; the caller empties it and the numbers after the search. Returns the top visit's result: the next
// free number, its low value (1 when it completed a component) and its bottom flag (1 or 0);
// empty when the search stopped early below the top visit.
std::vector<int> search_bottom_components(const BDD& start, int number, const bottom_search_setup& setup,
                                          std::vector<BDD>* stack, state_numbers* numbers);

// The search of the global detector: picks over `state_vars`, images under `relation`, stops
// at the first attractor when option `newtarjan` is 1, and obeys options `maxdepth` and
// `tarjanchoice`. Each bottom component increments the counter and joins the list.
std::vector<int> visit1(BDD state, int number, int dividend, std::vector<BDD>* stack, state_numbers* numbers,
                        std::vector<BDD>* state_vars, std::vector<BDD>* next_state_vars,
                        std::vector<BDD>* action_vars, const transitions& relation, Cudd* manager,
                        int* counter, std::vector<BDD>* attractors);

// The setup of `visit1`, for callers that adjust it (the detector's fallback drops the limit).
bottom_search_setup global_search_setup(int dividend, std::vector<BDD>* state_vars,
                                        std::vector<BDD>* next_state_vars, std::vector<BDD>* action_vars,
                                        const transitions& moves, Cudd* manager, int* counter,
                                        std::vector<BDD>* attractors);
