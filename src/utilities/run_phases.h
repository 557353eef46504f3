#pragma once
// The phases of one run, called in this order by main. Each ends the process
// with exit() when it fails.
#include "utilities/clock.h"

// Takes the run clock, installs the signal handler, reads and checks the
// options (the usage exit and option errors end the process with status 1),
// prints the banner and the command-line echo unless -q was given, and creates
// the empty model tables. Returns the run clock.
clock_reading start_up(int argc, char* argv[]);
