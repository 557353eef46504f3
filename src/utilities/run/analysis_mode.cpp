// The analysis mode computed from the options.
#include "utilities/run/analysis_mode.h"

#include "utilities/common/options.h"
#include "utilities/detection/global/global_attractor_detection.h"
#include "utilities/run/control_selection.h"

namespace {

detection_mode detection_of(int asynchronous, int compositional, int merge) {
  if (asynchronous == 0) return detection_mode::synchronous;
  if (asynchronous != 1) return detection_mode::none;
  if (compositional == 0) return detection_mode::global;
  if (compositional == 2 && merge == 0) return detection_mode::blocks;
  if (compositional == 2 && merge == 1) return detection_mode::merged_blocks;
  return detection_mode::none;
}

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
  mode.decomposed = mode.encoding == evolution_encoding::by_blocks ||
                    mode.encoding == evolution_encoding::synchronous_blocks;
  // The block-wise detectors, over SCC blocks or merged blocks, read the block tables' relations
  // only without the functions; the block encoder's messages of single lines (verbosity 4 and
  // above) need the encoder.
  const bool global = mode.detection == detection_mode::global &&
                      mode.encoding == evolution_encoding::plain && !global_detection_reads_relation();
  const bool by_blocks =
      mode.detection == detection_mode::blocks || mode.detection == detection_mode::merged_blocks;
  const bool blocks = by_blocks && mode.encoding == evolution_encoding::by_blocks && options["verbosity"] < 4;
  // The basins of the attractors search through the functions as well (attractor_basins.h); the
  // merged blocks have no basins of their own to search through them.
  const bool basins_read_relation = options["basin"] == 1 && mode.detection == detection_mode::merged_blocks;
  // The instantaneous control over the whole network takes the target's strong basin through
  // the functions too; the other controls hold nodes through the relation.
  const bool control_reads_relation =
      options["control"] != 0 && !(options["control"] == OI && mode.detection == detection_mode::global);
  mode.functions_suffice = (global || blocks) && !basins_read_relation && !control_reads_relation;
  return mode;
}
