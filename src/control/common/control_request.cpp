// What a control is asked, and the request the options make.
#include "control/common/control_request.h"

#include "utilities/common/options.h"

namespace {

using op = control_operation;

bool sequential(op operation) {
  return operation == op::sequential_instant || operation == op::sequential_temporary ||
         operation == op::sequential_permanent;
}

}  // namespace

std::vector<std::size_t> control_request::targets(std::size_t count) const {
  std::vector<std::size_t> found;
  if (all_pairs || sequential(operation)) {
    for (std::size_t k = 0; k < count; ++k) found.push_back(k);
  } else if (pair.target >= 0 && static_cast<std::size_t>(pair.target) < count) {
    found.push_back(static_cast<std::size_t>(pair.target));
  }
  return found;
}

bool control_request::reads_strong_basins() const {
  return operation == op::sequential_temporary || operation == op::temporary_global ||
         operation == op::temporary_blocks || operation == op::temporary_bounded;
}

control_request request_from_options(control_operation operation,
                                     const std::optional<std::string>& perturbation_file,
                                     const std::optional<std::string>& attractor_file) {
  control_request request;
  request.operation = operation;
  request.all_pairs = options["allpairs"] != 0;
  request.pair = {options["sourceindex"], options["targetindex"]};
  request.bound = options["maxpert"];
  if (options["undesiredAttractorID"] == 1) request.undesired_attractors = attractor_file;
  if (options["undesiredPert"] == 1 && perturbation_file)
    request.undesired_perturbations = read_perturbation_file(*perturbation_file);
  request.verbosity = options["verbosity"];
  return request;
}
