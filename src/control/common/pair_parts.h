#pragma once
// The ordered pairs of an all-pairs control as parts of one work (worker_processes.h): every
// pair runs on its own, the pairs of one target in one process (what a pair fills for its target
// serves the others), and the run prints the pairs' texts in the order of the pairs.
#include <functional>
#include <vector>

#include "control/common/all_pairs_report.h"

// Runs `run(i, j)` for the ordered pairs of distinct positions below `n` that touch no position
// of `left_out`, sources in the outer loop: `run` prints the pair's report and returns its
// count, and `time_line` then prints the pair's seconds. Each pair's seconds go to `times` and
// its count to `counts`.
void run_pairs_as_parts(int n, const std::vector<int>& left_out, const std::function<int(int, int)>& run,
                        const std::function<void(float seconds)>& time_line, pair_times* times,
                        pair_counts* counts);
