#pragma once
// The one adapter of the prescribed entry points: what an entry builds from its arguments and the
// options before it calls its family's run, the reach of the attractors over the dynamics it
// makes of the variables and the relation given, the scope over that reach, and the request.
#include <optional>
#include <string>
#include <vector>

#include "control/basins/attractor_reach.h"
#include "control/basins/control_scope.h"
#include "control/common/control_request.h"
#include "dd/dd.h"
#include "utilities/encoding/dynamics.h"
#include "utilities/report/attractor_order.h"

struct bdd_parameters;

class control_entry {
 public:
  control_entry(dynamics network, const BDD& initial, const attractor_list& attractors, bool by_blocks,
                bdd_parameters* record, control_request request);
  control_entry(const control_entry&) = delete;
  control_entry& operator=(const control_entry&) = delete;

  attractor_reach reach;
  control_scope scope;
  control_request request;
};

// The entry of a one-step temporary or permanent control (`method`): the reach over the network's
// dynamics of the variables and the relation given, with the hold variables of the record's space
// (which the controls hold their drivers by), and the request of the options, with the bound when
// `bounded` and the files given.
control_entry held_entry(control_method method, bool by_blocks, bool bounded, const BDD& initial,
                         const std::vector<BDD>* v, const std::vector<BDD>* pv, Cudd* manager,
                         const attractor_list& attractors, const transitions& relation,
                         bdd_parameters* record,
                         const std::optional<std::string>& perturbation_file = std::nullopt,
                         const std::optional<std::string>& attractor_file = std::nullopt);
