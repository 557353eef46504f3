#pragma once
// The step of the run under way, named when memory runs out during it.
#include <string>

// Makes every allocation that finds no memory end the run with status 1: while a step is
// named, with "Error: out of memory while <step>." on standard error; otherwise as the
// decision-diagram layer ends it ("Out of memory"). Called once at start-up.
void end_on_allocation_failure();

// Names the step under way ("reading the bnet file net.bnet").
void name_running_step(const std::string& step);
// Clears the name: an allocation failure is then the decision-diagram layer's.
void reset_running_step();
