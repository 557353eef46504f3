#pragma once
// Standard output as the place the results go: a run whose results could not all be written
// there (a full disk, a closed output) must not end as a success.

// Called once at the start of the process, before anything is written. Stops with a message on
// standard error and status 1 when standard output is closed; opens /dev/null on a closed
// standard input or error, so that no file the run opens takes their place. Then arranges that
// the first write to standard output (std::cout) that fails ends the process, whatever writes
// it, and that the end of the process writes out what standard output holds and, when any of it
// could not be written, says so on standard error and ends with a failure status (the run's own
// status when it failed already, else 1).
void watch_standard_output();
