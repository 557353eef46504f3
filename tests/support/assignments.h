#pragma once
// Brute force over the states of a few variables: every assignment of a list of state bits.
#include <functional>
#include <vector>

#include "support/encoding_fixture.h"

// Calls visit once per assignment of the listed state bits, with the cube that fixes exactly
// those bits and a vector of every state bit's value (unlisted bits false).
void for_each_assignment(encoding_fixture& space, const std::vector<int>& bits,
                         const std::function<void(const BDD& cube, const std::vector<bool>& values)>& visit);

// The state bits first..last, inclusive.
std::vector<int> bit_range(int first, int last);
