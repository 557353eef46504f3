#pragma once
// The semantic checks of a parsed model: every agent's variables, local
// observables, red states, protocol and evolution, then the initial states.
// Prints every finding on standard output; true when the model passed.
bool global_consistency_check();
