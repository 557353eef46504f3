// The forward closure of the initial states reduced to a trap set.
#include "utilities/detection/reduction/closure_reduction.h"

#include <memory>

#include "utilities/encoding/network_functions.h"

std::optional<reduced_closure> reduce_closure(const dynamics& network, const BDD& closure) {
  std::shared_ptr<const network_functions> functions = network.moves.shared_functions();
  if (functions == nullptr) {
    const union_form* lines = network.moves.lines().get();
    if (lines == nullptr || lines->from.size() != network.state_vars().size()) return std::nullopt;
    functions = std::make_shared<const network_functions>(
        functions_of_form(network.manager(), *lines, network.manager()->bddOne(), network.state_vars(),
                          network.next_state_vars()));
  }
  const dynamics by_functions = network.with(transitions(functions));
  return reduced_closure{closure, reduce_to_trap_set(closure, by_functions), by_functions};
}
