// Bounds on the work of a computation, counted in the nodes the engine creates.

#include "dd/engine.h"

#include <utility>

#include "dd/layer.h"

namespace {

NodeBudget* innermost = nullptr;

}  // namespace

long dd_layer::nodes_created() {
  bddStat stat;
  bdd_stats(&stat);
  return stat.produced;
}

struct BudgetAccess {
  static bool spent(const NodeBudget& b) { return b.Created() + b.charged_ > b.limit_; }
  static const std::function<void()>& exceeded(const NodeBudget& b) { return b.exceeded_; }
};

namespace dd_layer {

bool budget_active = false;

void check_budget() {
  if (innermost == nullptr || !BudgetAccess::spent(*innermost)) return;
  const std::function<void()> exceeded = BudgetAccess::exceeded(*innermost);
  budget_active = false;  // the handler may use diagrams without coming back here
  exceeded();
  fail("a bound on the work of a computation was exceeded");
}

}  // namespace dd_layer

NodeBudget::NodeBudget(long nodes, std::function<void()> exceeded)
    : start_(dd_layer::nodes_created()), limit_(nodes), exceeded_(std::move(exceeded)), outer_(innermost) {
  innermost = this;
  dd_layer::budget_active = true;
}

NodeBudget::~NodeBudget() {
  innermost = outer_;
  dd_layer::budget_active = innermost != nullptr;
}

long NodeBudget::Created() const { return dd_layer::nodes_created() - start_; }

void NodeBudget::Charge(long nodes) {
  charged_ += nodes;
  if (innermost == this) dd_layer::check_budget();
}
