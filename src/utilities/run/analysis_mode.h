#pragma once
// The analysis the options ask for, computed from them in one place and read by every
// dispatch of the run: how the evolution is encoded, whether the network is decomposed, and
// which detector runs.
enum class evolution_encoding { plain, by_blocks, synchronous_blocks, synchronous_smv };
enum class detection_mode { global, blocks, merged_blocks, synchronous, none };

struct analysis_mode {
  bool asynchronous = true;  // option asynBN 1 (0 is synchronous; other values fit no detector)
  bool decomposed = false;   // the decomposition tables are built before encoding
  evolution_encoding encoding = evolution_encoding::plain;
  detection_mode detection = detection_mode::none;  // none: no detector fits the options
  // No analysis of the run reads the relation itself (reads_whole_relation, control_selection.h):
  // the network is encoded as its functions (network_functions.h), and neither the relation nor
  // the block tables' relations are built.
  bool functions_suffice = false;
};

// The mode of the current options.
analysis_mode analysis_mode_from_options();
