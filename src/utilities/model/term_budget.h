#pragma once
// The bound on the work of encoding one comparison or one assignment of integer terms, and the
// refusal of a term that needs more.
#include <functional>
#include <string>

#include "dd/dd.h"

// The nodes the diagram of one comparison may hold. Every image of an analysis reads the
// relation that holds it: in a model of two integers and a Boolean, a comparison of 2^18 nodes
// already costs half a minute; one of more than 2^20 is refused as too large to encode.
constexpr double comparison_node_limit = 1 << 20;

// Ends the run with "Error: ", the text `what` gives, and " is too large to encode.", status 1.
[[noreturn]] void refuse_as_too_large(const std::function<std::string()>& what);

// For the scope of the encoding of one term: a bound counted in decision-diagram nodes created
// (and the work charged as nodes), so that a model gets the same answer on every machine. It
// is met after about ten seconds of work; past it, or as soon as work foreseen (a sifting, the
// values a splitting has left) would pass it, the run is refused as too large
// (refuse_as_too_large).
NodeBudget term_budget(const std::function<std::string()>& what);
