#pragma once
// Printed sets whose text depends only on the set: the paths of its diagram taken in the
// declared variable order, whatever order reordering or an imposed order left the variables in.
#include <vector>

#include "dd/dd.h"

// One line per path to true of the set's diagram in the declared order, else branch first:
// a "0", "1" or "-" per shown variable (by index, Cudd::ReadShownVariables), then "  1". The
// false set prints nothing.
void print_cover(const BDD& set);

// ": N nodes 1 leaves M minterms" over `width` variables, the cover and an empty line, N
// counted in the declared order; the false set gives ": is the zero DD".
void print_set_summary(const BDD& set, int width);

// The variables `vars` (each a projection function) in the declared order.
std::vector<BDD> in_declared_order(Cudd* manager, const std::vector<BDD>& vars);

// The assignment of `vars` that comes first in the set in the declared order, each variable
// false where the set allows: what PickOneMinterm picks with the variables in that order.
BDD first_state(const BDD& set, const std::vector<BDD>& vars);

// The values the set's first state (as first_state picks it) gives `vars`, listed in the
// declared order: sets compared by these values come in an order that depends on the sets
// alone, whatever order reordering left the variables in. Empty for the false set.
std::vector<bool> first_state_values(Cudd* manager, const BDD& set, const std::vector<BDD>& vars);
