#pragma once
// The program keeps its options, model tables, search sets and decomposition tables in
// globals, since one run needs one of each. A test program runs many tests in one process:
// these helpers give every test the globals a fresh process starts with, whatever ran before.
#include <string>

namespace test_globals {

// Puts the option table and every value the option reader writes back to their start values.
// The lists it made are dropped, not released: the model release may have released one.
void restore_options();

// Puts the options and the values options write, the model-table pointers, the bit counts,
// the parameter record pointer, the merge groups and the signal dispositions back to their
// values at process start. Tables a test left are dropped, not released: they may be released
// already (the model release leaves its pointers set). Then lets every work that splits go to
// four worker processes at once.
void restore();

// Releases the search sets and the decomposition tables, which hold diagrams of the running
// manager: call it before that manager goes away.
void release_manager_state();

// The manager-bound globals still held, by name, or an empty text when there are none.
std::string manager_state_left();

// Drops the manager-bound globals without touching the engine: for handles whose manager is
// gone already, which must not be released any more.
void abandon_manager_state();

// Releases the model the parser built (agents, interning tables, key-variable lists) and
// leaves the model-table pointers null.
void release_model();

}  // namespace test_globals
