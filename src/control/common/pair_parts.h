#pragma once
// The ordered pairs of an all-pairs control as parts of one work (worker_processes.h): every
// pair runs on its own, and the run prints the pairs' texts in the order of the pairs.
#include <functional>
#include <vector>

#include "control/common/all_pairs_report.h"

// What one pair gives the run besides its text: its seconds and its counts.
struct pair_outcome {
  float seconds = 0;
  std::vector<int> counts;
};

// Runs `run(i, j)` for the ordered pairs of distinct positions of `kept`, sources in the outer
// loop, each as one part: `run` prints the pair's report and returns its outcome, which
// `take(i, j, outcome)` gets in the run's own process, in the order of the pairs. The options
// `sourceindex` and `targetindex` hold the pair while it runs and while it is taken, and the
// last pair after.
void run_pair_parts(const std::vector<int>& kept, const std::function<pair_outcome(int, int)>& run,
                    const std::function<void(int, int, const pair_outcome&)>& take);

// Runs `run(i, j)` for the ordered pairs of distinct positions below `n` that touch no position
// of `left_out`, as run_pair_parts does: `run` prints the pair's report and returns its count,
// and `time_line` then prints the pair's seconds. Each pair's seconds go to `times` and its
// count to `counts`.
void run_pairs_as_parts(int n, const std::vector<int>& left_out, const std::function<int(int, int)>& run,
                        const std::function<void(float seconds)>& time_line, pair_times* times,
                        pair_counts* counts);
