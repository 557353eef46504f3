// When the variable order is fitted between the searches of a run.

#include "dd/engine.h"

#include <algorithm>

#include "dd/layer.h"

namespace {

// A fitting is due once the work since the last one made this many times the nodes the fitting
// is expected to make, at the rate of the earlier fittings: fitting then costs at most a fifth of
// the work it serves, and the searches of one run resemble each other enough that an order fitted
// to the sets found so far serves the next (bbm-146: the searches took a quarter).
constexpr double kWorkPerFitting = 4;

// The nodes a sifting makes per live node and variable, before the pacer has seen one: about what
// the siftings of the published networks of 100 to 280 variables made (a quarter to a little
// under one).
constexpr double kFirstSiftingRate = 0.5;

}  // namespace

ReorderingPacer::ReorderingPacer() : mark_(dd_layer::nodes_created()) {}

double ReorderingPacer::ExpectedNodes(long live, int variables) const {
  if (sifted_ == 0) return kFirstSiftingRate * static_cast<double>(live) * variables;
  // A fitting passes over every live node at least once.
  return std::max(1.0, static_cast<double>(sifting_nodes_) / static_cast<double>(sifted_)) *
         static_cast<double>(live);
}

bool ReorderingPacer::FitWhenDue() {
  DdManager& m = dd_layer::manager();
  if (m.autodyn_method < 0 || m.reorder_holds > 0 || m.size < 2) return false;
  const double work = static_cast<double>(dd_layer::nodes_created() - mark_);
  // The nodes in use bound the live ones from above: a collection counts them only when the
  // work may not pay for a fitting of that many.
  if (work <= kWorkPerFitting * ExpectedNodes(bdd_getnodenum(), m.size)) {
    bdd_gbc();
    if (work <= kWorkPerFitting * ExpectedNodes(bdd_getnodenum(), m.size)) return false;
  }
  return Fit();
}

bool ReorderingPacer::Fit() {
  DdManager& m = dd_layer::manager();
  if (m.autodyn_method < 0 || m.reorder_holds > 0 || m.size < 2) return false;
  const long live = bdd_getnodenum(), made = dd_layer::nodes_created();
  Cudd_ReduceHeap(&m, m.autodyn_method, 0);
  sifted_ += live;
  sifting_nodes_ += dd_layer::nodes_created() - made;
  mark_ = dd_layer::nodes_created();
  return true;
}
