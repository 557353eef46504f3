#pragma once
// A bottom component recognised from sets instead of a state-by-state search.
#include "dd/dd.h"
#include "utilities/detection/bottom_component_search.h"

// When `start` lies in a bottom component that no settled state meets, that component is the
// forward set of `start`, and the sets show it at a fraction of the cost of a search through
// every state of it: every state of the forward set reaches back to `start`. The component is
// then settled and reported as the search `setup` describes would do it, and true returned;
// otherwise nothing changes. Images are taken over the setup's pick variables through `moves`.
bool settled_by_sets(const BDD& start, const bottom_search_setup& setup, const transitions& moves);
