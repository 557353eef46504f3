// How the searches run, read from the options.
#include "utilities/common/search_settings.h"

#include "utilities/common/options.h"

search_settings search_settings_from_options() {
  search_settings settings;
  settings.split = options["split"] == 1;
  settings.verbosity = options["verbosity"];
  settings.limits = options["enableLimit"] == 1;
  return settings;
}
