// A bottom component recognised from sets.
#include "utilities/detection/bottom_by_sets.h"

#include "utilities/common/bdd_utilities.h"
#include "utilities/detection/reachability.h"

bool settled_by_sets(const BDD& start, const bottom_search_setup& setup, const transitions& moves) {
  const dynamics picked{setup.manager, setup.pick_vars, setup.next_pick_vars, setup.action_vars, moves};
  const BDD component = reached_from(picked, start) | start;
  if (!(component & allsccs).IsZero()) return false;
  const BDD back = Exists(setup.manager, setup.action_vars, reaching(picked, start, component));
  if (!(component & !back & !start).IsZero()) return false;
  allsccs |= component;
  if (setup.grow_newsccs) newsccs |= component;
  setup.bottom_found(component);
  if (setup.stop_at_attractor) early_return = true;
  return true;
}
