#pragma once
// The file the run is writing under a temporary name: a signal that ends the run removes it,
// so that no half-written file is left beside the one it would have replaced.

// Records the name (null: none). The text must live until it is replaced. While a name is
// recorded, every signal that would end the process by its default action (hangup, quit,
// alarm, user signals, CPU limit) first removes the file and then ends the process as it
// would have; a file size limit makes writes fail instead of ending the process. The run's
// own handler removes the file for the signals it catches. Clearing the name puts those
// dispositions back.
void set_unfinished_file(const char* name);
// The name recorded, or null. Safe to call from a signal handler.
const char* unfinished_file();
