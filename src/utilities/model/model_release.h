#pragma once
// Release of the in-memory model (on the error exits of the model loading) and
// of the parameter record with the diagrams it holds and the manager.
struct bdd_parameters;

// Releases the agents, the interning tables and the key-variable lists; the
// record is not read. Called right before the process ends.
void free_qorin_memory(bdd_parameters *record);

// Releases the record: its variable vectors, per-agent relations, state sets,
// caches and extra diagrams, then the manager and the record itself.
void free_cudd_memory(bdd_parameters *record);
