#pragma once
// The phases of one run, called in this order by main. Each ends the process
// with exit() when it fails.
#include <string>

#include "utilities/clock.h"

class qorin_driver;

// Takes the run clock, installs the signal handler, reads and checks the
// options (the usage exit and option errors end the process with status 1),
// prints the banner and the command-line echo unless -q was given, and creates
// the empty model tables. Returns the run clock.
clock_reading start_up(int argc, char* argv[]);

// Turns the model file (the last argument) into the checked in-memory model:
// translates a bnet file into TOVL, parses with the driver and runs the
// consistency check; a bad model is released and ends the run with status -1.
// Returns the name of the TOVL file read.
std::string load_model(qorin_driver& driver, const std::string& model_argument);
