// The control operation the options select, and the exclusion files each operation reads.
#include "utilities/run/control_selection.h"

#include <optional>
#include <string>

#include "utilities/common/options.h"
#include "utilities/common/stop.h"
#include "utilities/detection/global/global_attractor_detection.h"

namespace {

using op = control_operation;

// "-control OI": over the whole network, or by plain blocks without -optimise, one pair or
// all pairs; or every pair over merged blocks without -optimise and -allpairs.
op instant_operation(detection_mode detection, bool all_pairs) {
  if (detection == detection_mode::global)
    return all_pairs ? op::instant_global_all_pairs : op::instant_global;
  if (options["optimise"] != 0) return op::refused_instant;
  if (detection == detection_mode::blocks)
    return all_pairs ? op::instant_blocks_all_pairs : op::instant_blocks;
  if (detection == detection_mode::merged_blocks && !all_pairs) return op::instant_merged;
  return op::refused_instant;
}

// "-control OT" and "OP": over the whole network, by blocks, or by blocks with a bound. The
// block-wise controls read the plain block tables, which a run with -merge does not build.
op one_step_operation(detection_mode detection, bool temporary) {
  if (detection == detection_mode::merged_blocks) return op::refused_by_mode;
  if (detection == detection_mode::global) return temporary ? op::temporary_global : op::permanent_global;
  if (detection != detection_mode::blocks) return op::none;
  if (options["maxpert"] != 0) return temporary ? op::temporary_bounded : op::permanent_bounded;
  return temporary ? op::temporary_blocks : op::permanent_blocks;
}

// "-control ASI", "AST" and "ASP": the strong basins are taken over the plain block tables,
// which only a run by blocks without -merge builds.
op sequential_operation(detection_mode detection, int control) {
  if (detection != detection_mode::blocks) return op::refused_by_mode;
  if (control == ASI) return op::sequential_instant;
  return control == AST ? op::sequential_temporary : op::sequential_permanent;
}

// The method of an operation that computes a control (instant for the others, which run none).
control_method method_of(op operation) {
  switch (operation) {
    case op::temporary_global:
    case op::temporary_blocks:
    case op::temporary_bounded:
      return control_method::temporary;
    case op::permanent_global:
    case op::permanent_blocks:
    case op::permanent_bounded:
      return control_method::permanent;
    case op::sequential_instant:
      return control_method::sequential_instant;
    case op::sequential_temporary:
      return control_method::sequential_temporary;
    case op::sequential_permanent:
      return control_method::sequential_permanent;
    default:
      return control_method::instant;
  }
}

// Whether an operation reads an exclusion file: never, only when it runs every pair, or always.
enum class reads { never, with_all_pairs, always };

struct exclusion_use {
  op operation;
  const char* method;
  reads perturbations;  // -rmPert
  reads attractors;     // -rmID
};

// Every operation that computes a control; the sequential ones and the all-pairs instantaneous
// control by blocks read both files.
const exclusion_use exclusion_uses[] = {
    {op::instant_global, "-control OI over the whole network", reads::never, reads::never},
    {op::instant_global_all_pairs, "-control OI -allpairs over the whole network", reads::never,
     reads::never},
    {op::instant_blocks, "-control OI by blocks for one pair", reads::always, reads::never},
    {op::instant_blocks_all_pairs, "-control OI -allpairs by blocks", reads::always, reads::always},
    {op::instant_merged, "-control OI over merged blocks", reads::never, reads::never},
    {op::temporary_global, "-control OT over the whole network", reads::never, reads::with_all_pairs},
    {op::temporary_blocks, "-control OT by blocks", reads::always, reads::with_all_pairs},
    {op::temporary_bounded, "-control OT with -maxpert", reads::never, reads::never},
    {op::permanent_global, "-control OP over the whole network", reads::never, reads::with_all_pairs},
    {op::permanent_blocks, "-control OP by blocks", reads::always, reads::with_all_pairs},
    {op::permanent_bounded, "-control OP with -maxpert", reads::never, reads::never},
    {op::sequential_instant, "-control ASI", reads::always, reads::always},
    {op::sequential_temporary, "-control AST", reads::always, reads::always},
    {op::sequential_permanent, "-control ASP", reads::always, reads::always},
};

// The use of the exclusion files by `operation`; none for an operation that computes no control.
const exclusion_use* use_of(op operation) {
  for (const exclusion_use& use : exclusion_uses)
    if (use.operation == operation) return &use;
  return nullptr;
}

void refuse_unless_read(reads use, const char* method, const char* option) {
  const bool all_pairs = options["allpairs"] != 0;
  if (use == reads::always || (use == reads::with_all_pairs && all_pairs)) return;
  const bool one_pair = use == reads::with_all_pairs;
  stop_with_message("Error: " + std::string(method) + (one_pair ? " for one pair" : "") +
                    " does not read the " + option + " file" + (one_pair ? " (only -allpairs does)" : "") +
                    ": the run is refused rather than answered without it.");
}

// The word of -control for a method that has a control operation.
std::string method_word(int control) {
  switch (control) {
    case OI:
      return "OI";
    case OT:
      return "OT";
    case OP:
      return "OP";
    case ASI:
      return "ASI";
    case AST:
      return "AST";
    default:
      return "ASP";
  }
}

// Refuses a control the detection mode cannot serve, with what is wrong.
void refuse_unserved_control(const analysis_mode& mode) {
  const std::string method = "-control " + method_word(options["control"]);
  switch (selected_control(mode)) {
    case op::refused_instant:
      if (options["optimise"] != 0)
        stop_with_reason(
            method +
                " by blocks has no variant with -optimise: leave out -optimise, or run it over the "
                "whole network (-compositional 0).",
            "ERROR.");
      stop_with_reason(method + " over merged blocks runs one pair: leave out -allpairs or -merge.",
                       "ERROR.");
    case op::refused_by_mode:
      if (options["control"] == OT || options["control"] == OP)
        stop_with_message("Error: " + method +
                          " runs over the whole network (-compositional 0) or by plain " +
                          "blocks (-compositional 2 without -merge), not over merged blocks.");
      stop_with_message("Error: " + method +
                        " runs by plain blocks only: give -compositional 2 without -merge.");
    default:
      return;
  }
}

}  // namespace

void refuse_unserved_analyses(const analysis_mode& mode) {
  if (!mode.asynchronous) return;
  const bool basins = options["basin"] == 1 || options["control"] == ITC || options["control"] == IFC;
  if (basins && mode.detection != detection_mode::global && mode.detection != detection_mode::blocks)
    stop_with_reason(
        "The strong basins are searched over the whole network (-compositional 0) or by plain blocks "
        "(-compositional 2 without -merge).",
        "Error: please check the command.");
  if (mode.detection == detection_mode::none && options["control"] != GSI) refuse_undetected_mode();
  refuse_unserved_control(mode);
}

void refuse_undetected_mode() {
  stop_with_reason(
      "The attractors are detected over the whole network (-compositional 0) or by blocks "
      "(-compositional 2), not with -compositional " +
          std::to_string(options["compositional"]) + ".",
      "Error: please check the command.");
}

control_operation selected_control(const analysis_mode& mode) {
  const int control = options["control"];
  switch (control) {
    case OI:
      return instant_operation(mode.detection, options["allpairs"] == 1);
    case OT:
    case OP:
      return one_step_operation(mode.detection, control == OT);
    case ASI:
    case AST:
    case ASP:
      return sequential_operation(mode.detection, control);
    default:
      return op::none;
  }
}

namespace {

// The request of selected_request, with the exclusion files it reads when `files`.
std::optional<control_request> request_of(const analysis_mode& mode, bool files) {
  const op operation = mode.asynchronous ? selected_control(mode) : op::none;
  const exclusion_use* use = use_of(operation);
  if (!use) return std::nullopt;
  std::optional<std::string> perturbations, attractors;
  if (files && use->perturbations != reads::never) perturbations = undesiredPerturbations_file;
  if (files && use->attractors != reads::never) attractors = undesiredAttractorID_file;
  const control_method method = method_of(operation);
  const bool bounded = operation == op::temporary_bounded || operation == op::permanent_bounded ||
                       operation == op::sequential_instant || operation == op::sequential_temporary ||
                       operation == op::sequential_permanent;
  return request_from_options(method, bounded, perturbations, attractors);
}

}  // namespace

std::optional<control_request> selected_request(const analysis_mode& mode) { return request_of(mode, true); }

std::optional<control_request> planned_request(const analysis_mode& mode) { return request_of(mode, false); }

bool control_holds_nodes(const analysis_mode& mode) {
  if (!mode.asynchronous) return false;
  switch (selected_control(mode)) {
    case op::temporary_global:
    case op::temporary_blocks:
    case op::temporary_bounded:
    case op::permanent_global:
    case op::permanent_blocks:
    case op::permanent_bounded:
    case op::sequential_temporary:
    case op::sequential_permanent:
      return true;
    default:
      return false;
  }
}

bool reads_whole_relation(const analysis_mode& mode) {
  switch (mode.detection) {
    case detection_mode::global:
      if (mode.encoding != evolution_encoding::plain || global_detection_reads_relation()) return true;
      break;
    case detection_mode::blocks:
    case detection_mode::merged_blocks:
      if (mode.encoding != evolution_encoding::by_blocks || options["verbosity"] >= 4) return true;
      break;
    default:
      return true;
  }
  return selected_control(mode) == op::instant_merged;
}

void refuse_unread_exclusion_files(const analysis_mode& mode) {
  if (!mode.asynchronous) return;
  const exclusion_use* use = use_of(selected_control(mode));
  if (!use) return;
  if (options["undesiredPert"] == 1) refuse_unless_read(use->perturbations, use->method, "-rmPert");
  if (options["undesiredAttractorID"] == 1) refuse_unless_read(use->attractors, use->method, "-rmID");
}
