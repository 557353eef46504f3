#pragma once
// Which control operation the options select, and whether it reads the exclusion files the
// command line names.
#include <optional>

#include "control/common/control_request.h"
#include "utilities/run/analysis_mode.h"

// The values of option "control", one per word of -control.
enum control_word { OI = 1, OT, OP, GSI, ASI, AST, ITC, IFC, TTC, ASP };

// The control operations of an asynchronous run, one per method and way of searching.
enum class control_operation {
  none,  // no control runs (no -control, or GSI, ITC, IFC, TTC, or a mode without one)
  instant_global,
  instant_global_all_pairs,
  instant_blocks,
  instant_blocks_all_pairs,
  instant_merged,
  temporary_global,
  temporary_blocks,
  temporary_bounded,
  permanent_global,
  permanent_blocks,
  permanent_bounded,
  sequential_instant,
  sequential_temporary,
  sequential_permanent,
  refused_instant,  // -control OI with options no variant takes: "ERROR."
  refused_by_mode,  // a method that needs the plain blocks, in a run without them
};

// The control operation of the current options under the mode.
control_operation selected_control(const analysis_mode& mode);

// The control the options ask for under the mode, with the exclusion files of the command line;
// none when the run computes no control.
std::optional<control_request> selected_request(const analysis_mode& mode);
// The same request without the exclusion files: what the run plans to read of the reach, known
// before any file is read.
std::optional<control_request> planned_request(const analysis_mode& mode);

// Whether the run's control holds nodes through hold variables (hold_variables.h), which the
// run then declares with its other variables: the temporary and permanent controls, one-step
// and sequential, of an asynchronous run.
bool control_holds_nodes(const analysis_mode& mode);

// Stops the run with status 1, before the model is read, when the options ask for strong basins
// or a control that no operation of the detection mode serves, or for a detection that no
// detector serves (any -compositional but 0 and 2, unless -control GSI skips the detection),
// and says what is wrong.
void refuse_unserved_analyses(const analysis_mode& mode);
// The refusal of a detection no detector serves: why on standard error, the fixed line on
// standard output, status 1.
[[noreturn]] void refuse_undetected_mode();

// Whether the run's analyses read the whole relation or the block tables' relations, which are
// then encoded; otherwise the network is kept as its functions (network_functions.h) and every
// analysis searches them. They are read by the synchronous detection, -selfloop, -reduceRT and
// -reverseRT (which print the relation's pair counts), the block encoder's messages of single
// lines (verbosity 4 and above) and the instantaneous control over merged blocks. Controls by
// blocks search the functions at every verbosity, so a traced run searches what a quiet one does.
bool reads_whole_relation(const analysis_mode& mode);

// Stops the run with status 1 when the selected control operation would leave out a file of
// undesired perturbations (-rmPert) or undesired attractors (-rmID) that the command line
// gives: its answer would read as if the constraint held.
void refuse_unread_exclusion_files(const analysis_mode& mode);
