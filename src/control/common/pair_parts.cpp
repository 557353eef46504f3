// The ordered pairs of an all-pairs control as parts of one work.
#include "control/common/pair_parts.h"

#include <algorithm>
#include <string>
#include <utility>

#include "utilities/common/byte_record.h"
#include "utilities/common/clock.h"
#include "utilities/common/worker_processes.h"

namespace {

// What the run needs of one pair: its seconds and its count.
struct pair_outcome {
  float seconds;
  int count;
};
constexpr record_kind pair_result{{'P', 'A', 'I', 'R'}, 1};

}  // namespace

void run_pairs_as_parts(int n, const std::vector<int>& left_out, const std::function<int(int, int)>& run,
                        const std::function<void(float seconds)>& time_line, pair_times* times,
                        pair_counts* counts) {
  auto kept = [&](int p) { return std::find(left_out.begin(), left_out.end(), p) == left_out.end(); };
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (i != j && kept(i) && kept(j)) pairs.emplace_back(i, j);
  work_parts<pair_outcome> parts;
  parts.run = [&](std::size_t k) {
    const clock_reading start = read_clock();
    const int count = run(pairs[k].first, pairs[k].second);
    const auto seconds = static_cast<float>(seconds_since(start));
    time_line(seconds);
    return pair_outcome{seconds, count};
  };
  parts.encode = [](const pair_outcome& outcome) {
    return byte_writer(pair_result).put(outcome.seconds).put(outcome.count).bytes();
  };
  parts.decode = [](const std::string& bytes) {
    byte_reader result(bytes, pair_result);
    pair_outcome outcome{};
    outcome.seconds = result.get<float>();
    outcome.count = result.get<int>();
    result.end();
    return outcome;
  };
  // What a pair's search fills for its target (the target's basin, its control test) serves
  // every pair of that target.
  parts.group = [&](std::size_t k) { return static_cast<std::size_t>(pairs[k].second); };
  run_parts<pair_outcome>(pairs.size(), parts, [&](std::size_t k, pair_outcome outcome) {
    (*times)[pairs[k].first][pairs[k].second] = outcome.seconds;
    (*counts)[pairs[k].first][pairs[k].second] = outcome.count;
  });
}
