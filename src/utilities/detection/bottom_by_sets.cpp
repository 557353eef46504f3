// A bottom component recognised from sets.
#include "utilities/detection/bottom_by_sets.h"

#include "utilities/common/bdd_utilities.h"
#include "utilities/detection/reachability.h"

bool settled_by_sets(const BDD& start, const bottom_search_setup& setup, const transitions& moves) {
  std::vector<BDD>* v = setup.pick_vars;
  std::vector<BDD>* pv = setup.next_pick_vars;
  const BDD component = reached_from(start, v, pv, setup.action_vars, moves, setup.manager) | start;
  if (!(component & allsccs).IsZero()) return false;
  const BDD back =
      Exists(setup.manager, setup.action_vars, reaching(start, v, pv, moves, setup.manager, component));
  if (!(component & !back & !start).IsZero()) return false;
  allsccs |= component;
  if (setup.grow_newsccs) newsccs |= component;
  setup.bottom_found(component);
  if (setup.stop_at_attractor) early_return = true;
  return true;
}
