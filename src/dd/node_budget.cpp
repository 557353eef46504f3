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
  static bool spent(const NodeBudget& b, long ahead) { return b.Spent() + ahead > b.limit_; }
  static const std::function<void()>& exceeded(const NodeBudget& b) { return b.exceeded_; }
  // The nodes a sifting of `live` nodes will make, at the rate of the budget's earlier
  // siftings; none before the first.
  static long sifting_cost(const NodeBudget& b, long live) {
    if (b.sifted_ == 0) return 0;
    return static_cast<long>(static_cast<double>(b.sifting_nodes_) / static_cast<double>(b.sifted_) *
                             static_cast<double>(live));
  }
  static void count_sifting(NodeBudget& b, long live, long made) {
    b.sifted_ += live;
    b.sifting_nodes_ += made;
  }
};

namespace {

// Calls the innermost budget's handler when `ahead` more nodes would overrun it.
void check_innermost(long ahead) {
  if (innermost == nullptr || !BudgetAccess::spent(*innermost, ahead)) return;
  const std::function<void()> exceeded = BudgetAccess::exceeded(*innermost);
  dd_layer::budget_active = false;  // the handler may use diagrams without coming back here
  exceeded();
  dd_layer::fail("a bound on the work of a computation was exceeded");
}

}  // namespace

namespace dd_layer {

bool budget_active = false;

void check_budget() { check_innermost(0); }

void before_sifting(long live) {
  if (innermost != nullptr) check_innermost(BudgetAccess::sifting_cost(*innermost, live));
}

void after_sifting(long live, long made) {
  if (innermost != nullptr) BudgetAccess::count_sifting(*innermost, live, made);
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

long NodeBudget::Spent() const { return Created() + charged_; }

void NodeBudget::Charge(long nodes) {
  charged_ += nodes;
  if (innermost == this) dd_layer::check_budget();
}

void NodeBudget::Foresee(long nodes) {
  if (innermost == this) check_innermost(nodes);
}
