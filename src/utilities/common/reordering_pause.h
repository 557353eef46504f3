#pragma once
// Automatic reordering held off for the lifetime of a scope.
//
// Fixpoints, walks and searches keep the variable order they started with: their
// intermediate sets come and go fast, and a reordering set off by their garbage costs a
// pass over every live node while rarely leaving a better order for the rest of the run.
#include "dd/dd.h"

class reordering_paused {
 public:
  explicit reordering_paused(Cudd* manager)
      : manager(manager), active(manager->ReorderingStatus(&method) == 1) {
    if (active) manager->AutodynDisable();
  }
  ~reordering_paused() {
    if (active) manager->AutodynEnable(method);
  }
  reordering_paused(const reordering_paused&) = delete;
  reordering_paused& operator=(const reordering_paused&) = delete;

 private:
  Cudd* manager;
  Cudd_ReorderingType method = CUDD_REORDER_SIFT;
  bool active;
};
