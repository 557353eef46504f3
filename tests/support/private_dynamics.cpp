// The dynamics a test searches over variables it declared itself.
#include "support/private_dynamics.h"

dynamics private_dynamics(Cudd* manager, const std::vector<BDD>& v, const std::vector<BDD>& pv,
                          transitions moves, const std::vector<BDD>& a, const std::vector<BDD>& hold) {
  return entry_dynamics(manager, v, pv, std::move(moves), a, hold);
}
