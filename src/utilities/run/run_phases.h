#pragma once
// The phases of one run, called in this order by main. Each stops the run
// through stop_with_message when it fails. What each phase reads and writes:
//
//   start_up        reads the command line; writes the options, the model tables (empty) and
//                   the signal handling.
//   load_model      reads the model file and the options; writes the model tables (agents,
//                   their variables, lines and protocols, the initial-state condition) and
//                   option `smv`, which the model's semantics sets.
//   (main)          computes the analysis mode from the options once (analysis_mode.h) and
//                   passes it to the phases below.
//   create_manager_and_variables
//                   reads the model tables, the options and the mode; writes the agents' bit
//                   ranges, the bit counts, the manager, its variables (hold variables
//                   included, when the control holds nodes) and order, and the parameter
//                   record (also `parameters`).
//   encode_network  reads the record, the model tables, the options and the mode; writes the
//                   decomposition tables (when decomposed), the network's functions or its
//                   relation parts with their lines, the protocols and evolutions, and the
//                   initial states into the record.
//   run_analyses    reads all of the above; builds the network's dynamics (dynamics.h) once
//                   and hands it to detection, basins and control; writes the report on
//                   standard output and the control files the options name.
#include <string>

#include "dd/dd.h"
#include "utilities/common/clock.h"

class qorin_driver;
struct analysis_mode;
struct bdd_parameters;

// Puts every process-wide value of the program back to its value at process start, through the
// reset of each owner (options, model tables, merge groups, signal handling); the test
// listener uses it before every test.
void reset_globals();

// Takes the run clock, installs the signal handler, reads and checks the
// options (the usage exit, option errors, basins or a control that the detection mode cannot
// serve and a control that would leave out a given exclusion file end the process with status 1), prints the banner and the command-line echo unless -q was given, and creates
// the empty model tables. Returns the run clock.
clock_reading start_up(int argc, char* argv[]);

// Turns the model file (the last argument) into the checked in-memory model:
// translates a bnet file into TOVL, parses with the driver and runs the
// consistency check; a bad model is released and ends the run with status -1.
// Returns the name of the TOVL file read.
std::string load_model(qorin_driver& driver, const std::string& model_argument);

// Lets every agent take its state and action bits, creates the manager with the options'
// settings and the variables in the chosen order (with the hold variables when the control
// holds nodes, control_selection.h), and builds the parameter record (also in `parameters`).
// Enables automatic reordering unless -dao 1, and takes the encoding clock.
bdd_parameters* create_manager_and_variables(const analysis_mode& mode, clock_reading* encoding_start);

// With decomposition, builds the decomposition tables first; encodes every agent's protocol
// and evolution into its part of the transition relation, with its lines, and the initial
// states (also stored in the record), and fixes the reordering for the analyses. Returns the
// initial states.
BDD encode_network(bdd_parameters* params, const analysis_mode& mode, const clock_reading& encoding_start);

// Detects the attractors, computes basins and runs the control method the options ask for,
// then prints the execution time and memory at verbosity above 0. Returns the exit status.
int run_analyses(bdd_parameters* params, const analysis_mode& mode, BDD initial_states,
                 const clock_reading& run_start);
