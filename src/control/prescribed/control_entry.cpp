// The one adapter of the prescribed entry points.
#include "control/prescribed/control_entry.h"

#include <utility>

#include "utilities/common/bdd_parameters.h"
#include "utilities/encoding/variable_space.h"

// Members are initialised in declaration order: `reach`, then `scope`, which refers to it, then
// `request`. Copying is deleted because the scope refers to this object's own `reach`.
control_entry::control_entry(dynamics network, const BDD& initial, const attractor_list& attractors,
                             bool by_blocks, bdd_parameters* record, control_request request)
    : reach(std::move(network), initial, attractors),
      scope{reach, by_blocks, record},
      request(std::move(request)) {}

control_entry held_entry(control_method method, bool by_blocks, bool bounded, const BDD& initial,
                         const std::vector<BDD>* v, const std::vector<BDD>* pv, Cudd* manager,
                         const attractor_list& attractors, const transitions& relation,
                         bdd_parameters* record, const std::optional<std::string>& perturbation_file,
                         const std::optional<std::string>& attractor_file) {
  // `record` is dereferenced for its space's hold variables, so it must be non-null here, unlike
  // in run_instant. The return relies on guaranteed elision, since copying is deleted.
  return control_entry(entry_dynamics(manager, *v, *pv, relation, {}, record->space->hold), initial,
                       attractors, by_blocks, record,
                       request_from_options(method, bounded, perturbation_file, attractor_file));
}
