#pragma once

// Names the caught signal on standard error ("\nCaught signal " and the name),
// writes out what standard output still holds, prints the manager's statistics
// when they were asked for and the manager exists, and ends the process with
// the signal number as status. Never returns. Uses only async-signal-safe calls.
void qorin_signal_handler(int signal);

// Installs qorin_signal_handler for SIGINT, SIGPIPE, SIGABRT and SIGTERM.
void install_signal_handler();

// Whether a caught signal prints the manager's statistics ("-bdd_stats", "-u").
// The handler cannot safely look the option up itself, so the start-up hands
// it over once the options are read.
void set_signal_statistics(bool enabled);

// Puts the statistics flag and the dispositions of the handled signals back to their values at
// process start.
void reset_signal_handling();
