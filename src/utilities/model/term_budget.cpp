// The bound on the work of encoding one integer term, and the refusal past it.
#include "utilities/model/term_budget.h"

#include "utilities/common/stop.h"

namespace {
// Nodes one term may create, the boxes of its splitting charged as nodes: about ten seconds of
// work for the slowest kinds of term (products of a wide variable by a large constant, or by a
// narrow variable), where the quickest reach it in three.
constexpr long node_limit = 1L << 24;
}  // namespace

void refuse_as_too_large(const std::function<std::string()>& what) {
  stop_with_message("Error: " + what() + " is too large to encode.");
}

NodeBudget term_budget(const std::function<std::string()>& what) {
  return NodeBudget(node_limit, [what] { refuse_as_too_large(what); });
}
