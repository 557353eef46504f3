#pragma once
// The file the run is writing under a temporary name: a signal that ends the run removes it,
// so that no half-written file is left beside the one it would have replaced.

// Records the name (null: none). The text must live until it is replaced.
void set_unfinished_file(const char* name);
// The name recorded, or null. Safe to call from a signal handler.
const char* unfinished_file();
