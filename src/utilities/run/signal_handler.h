#pragma once

// Kills the run's worker processes, names the caught signal on standard error ("\nCaught
// signal " and the name), removes the file being written under a temporary name
// (set_unfinished_file), writes out what standard output still holds, prints the manager's
// statistics when they were asked for and the manager exists, and ends the process with the
// signal number as status. Never returns. Uses only async-signal-safe calls.
// Only the first signal is handled: a handler entered on another thread while
// the first runs waits for the process to end.
void qorin_signal_handler(int signal);

// Installs qorin_signal_handler for SIGINT, SIGPIPE, SIGABRT and SIGTERM, each
// blocking the others while it runs.
void install_signal_handler();

// Whether a caught signal prints the manager's statistics ("-bdd_stats", "-u").
// The handler cannot safely look the option up itself, so the start-up hands
// it over once the options are read.
void set_signal_statistics(bool enabled);

// Puts the statistics flag and the dispositions of the handled signals back to their values at
// process start.
void reset_signal_handling();
