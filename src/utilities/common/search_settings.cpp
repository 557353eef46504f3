// How the searches run, read from the options.
#include "utilities/common/search_settings.h"

#include "utilities/common/options.h"

search_settings search_settings_from_options() {
  search_settings settings;
  settings.split = options["split"] == 1;
  settings.verbosity = options["verbosity"];
  settings.threaded = options["parallel"] >= 1;
  settings.timed = options["quiet"] == 0;
  // Each field copies its option's value now, so these settings do not follow later changes to the
  // table.
  settings.older_loop = options["newpred"] != 1;
  // The table's value replaces the default 2 written in the struct.
  settings.closure_loop = options["experiment"];
  settings.limits = options["enableLimit"] == 1;
  // The option parser keeps these two limits outside the option table, in their own variables.
  settings.iteration_count = num_of_iteration;
  settings.iteration_seconds = time_of_iteration;
  return settings;
}
