// The bottom-component searches' policy as the options give it.
#include "utilities/detection/bottom_components/search_options.h"

#include "utilities/common/options.h"

search_policy search_policy_from_options() {
  search_policy policy;
  policy.dividend = options["dividend"];
  policy.verbosity = options["verbosity"];
  policy.restart = options["tarjanchoice"];
  // The depth limit is read only for a non-negative strategy; otherwise it stays at -1, which
  // means no limit.
  if (policy.restart >= 0) policy.depth_limit = options["maxdepth"];
  policy.keep_last_state = policy.restart == 1;
  policy.stop_at_attractor = options["newtarjan"] == 1;
  // Stopping at the first attractor always grows the newly settled set, whatever `restrict` says.
  policy.grow_newly_settled = options["restrict"] == 1 || policy.stop_at_attractor;
  return policy;
}
