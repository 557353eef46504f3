#pragma once
// The bottom-component searches' policy as the options give it.
#include "utilities/detection/bottom_components/bottom_component_search.h"

// Options `dividend` and `verbosity`; a depth limit of option `maxdepth` when option
// `tarjanchoice` (the restart strategy) is not negative, the stop state kept under strategy 1;
// the stop at the first attractor when option `newtarjan` is 1, and the growth of the newly
// settled set then or when option `restrict` is 1. No reports: the detectors add theirs.
search_policy search_policy_from_options();
