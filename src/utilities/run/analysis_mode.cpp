// The analysis mode computed from the options.
#include "utilities/run/analysis_mode.h"

#include "utilities/common/options.h"
#include "utilities/run/control_selection.h"

namespace {

// Asynchronous runs pick the detector by -compositional: 0 gives global, 2 gives blocks or merged
// blocks by -merge, and any other value gives none (for example, 1).
detection_mode detection_of(int asynchronous, int compositional, int merge) {
  if (asynchronous == 0) return detection_mode::synchronous;
  if (asynchronous != 1) return detection_mode::none;
  if (compositional == 0) return detection_mode::global;
  if (compositional == 2 && merge == 0) return detection_mode::blocks;
  if (compositional == 2 && merge == 1) return detection_mode::merged_blocks;
  return detection_mode::none;
}

// Order matters: asynBN 0, compositional 2, steady states and smv together give
// synchronous_blocks, since the steady-state tests come before the smv one.
evolution_encoding encoding_of(int asynchronous, int compositional, bool steady, bool smv) {
  if (steady && asynchronous == 1 && compositional >= 1) return evolution_encoding::by_blocks;
  if (steady && asynchronous == 0 && compositional >= 2) return evolution_encoding::synchronous_blocks;
  if (asynchronous == 0 && smv) return evolution_encoding::synchronous_smv;
  return evolution_encoding::plain;
}

}  // namespace

analysis_mode analysis_mode_from_options() {
  const int asynchronous = options["asynBN"];
  const int compositional = options["compositional"];
  analysis_mode mode;
  mode.asynchronous = asynchronous == 1;
  mode.detection = detection_of(asynchronous, compositional, options["merge"]);
  mode.encoding = encoding_of(asynchronous, compositional, options["steadystates"] == 1, options["smv"] != 0);
  // Decomposition follows from the encoding alone: only the two block encodings build the tables.
  mode.decomposed = mode.encoding == evolution_encoding::by_blocks ||
                    mode.encoding == evolution_encoding::synchronous_blocks;
  // Must come last: reads_whole_relation reads the detection and encoding set above.
  mode.functions_suffice = !reads_whole_relation(mode);
  return mode;
}
