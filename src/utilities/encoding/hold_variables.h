#pragma once
// Variables that say, for each state bit, whether a control holds it. A held bit keeps its
// value in every move, so the value it is held at is the state's own: with these variables a
// set of states becomes a family of sets, one per set of held bits, and one search through the
// moves with the held bits frozen (dynamics::holding) answers for every control of the
// family at once, since no image or search renames or quantifies them.
#include <vector>

#include "dd/dd.h"
#include "utilities/encoding/union_relation.h"

// One hold variable per state bit of `v`, made anew below every variable and left out of
// printed sets; place_hold_variables puts them by their bits. A run makes them once, with
// its other variables, its variable space carries them (variable_space.h) and it places them
// once, before its control builds any family over them.
std::vector<BDD> make_hold_variables(Cudd* manager, const std::vector<BDD>& v);

// The point of the hold variables that holds exactly the bits `cube` (a cube over v) fixes.
BDD hold_point(Cudd* manager, const std::vector<BDD>& held, const BDD& cube, const std::vector<BDD>& v);

// Puts the hold variables `held` (of the bits of `v`) just below their bits: made below every
// variable, they are moved at will by reordering while no diagram reads them, and a family of
// controls over them grows with every bit between a node and its hold variable. Automatic
// reordering is then off for good: the order stays as placed.
void place_hold_variables(Cudd* manager, const std::vector<BDD>& held, const std::vector<BDD>& v);

// The relation with every bit whose hold variable is true kept at its value in every move.
line_relation relation_with_held_bits(Cudd* manager, const line_relation& relation,
                                      const std::vector<BDD>& held, const std::vector<BDD>& v,
                                      const std::vector<BDD>& pv);
