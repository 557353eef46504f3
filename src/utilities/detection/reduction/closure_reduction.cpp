// The forward closure of the initial states reduced to a trap set.
#include "utilities/detection/reduction/closure_reduction.h"

#include <utility>

std::optional<reduced_closure> reduce_closure(const dynamics& network, const BDD& closure) {
  std::optional<dynamics> by_functions = network.by_functions();
  if (!by_functions) return std::nullopt;
  return reduced_closure{closure, reduce_to_trap_set(closure, *by_functions), std::move(*by_functions)};
}
