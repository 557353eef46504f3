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
  friend class reordering_resumed;
  Cudd* manager;
  Cudd_ReorderingType method = CUDD_REORDER_SIFT;
  bool active;
};

// Automatic reordering let run again inside a pause, for the lifetime of a scope, when it ran
// before the pause: for a search whose sets may grow far past every other set of the work
// around it, where a better order pays for the passes over the live nodes many times over.
class reordering_resumed {
 public:
  explicit reordering_resumed(const reordering_paused& pause) : pause(pause) {
    if (pause.active) pause.manager->AutodynEnable(pause.method);
  }
  ~reordering_resumed() {
    if (pause.active) pause.manager->AutodynDisable();
  }
  reordering_resumed(const reordering_resumed&) = delete;
  reordering_resumed& operator=(const reordering_resumed&) = delete;

 private:
  const reordering_paused& pause;
};
