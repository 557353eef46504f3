#pragma once
// Cutting a line of the small input files (merge, undesired attractors and
// perturbations) into its comma-separated pieces.
#include <string>
#include <vector>

// Appends to `out` the pieces of `text` between the occurrences of `delimiter`, empty
// pieces included: "a,b" gives a and b, "a," gives a and "", "" gives "".
void split(const std::string& text, char delimiter, std::vector<std::string>& out);

// The line without its blanks, tabs and carriage returns.
std::string without_blanks(const std::string& line);

// Reads `text` as a whole decimal integer with an optional sign. False when it is
// empty, holds anything else, or does not fit an int.
bool read_decimal(const std::string& text, int* value);
