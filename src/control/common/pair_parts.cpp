// The ordered pairs of an all-pairs control as parts of one work.
#include "control/common/pair_parts.h"

#include <algorithm>
#include <string>
#include <utility>

#include "utilities/common/byte_record.h"
#include "utilities/common/clock.h"
#include "utilities/common/options.h"
#include "utilities/common/worker_processes.h"

namespace {

// What a worker sends about one pair: its seconds and its count.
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
  auto hold_pair = [&](std::size_t k) {
    options["sourceindex"] = pairs[k].first;
    options["targetindex"] = pairs[k].second;
  };
  run_parts(
      pairs.size(),
      [&](std::size_t k) {
        hold_pair(k);
        const clock_reading start = read_clock();
        const int count = run(pairs[k].first, pairs[k].second);
        const auto seconds = static_cast<float>(seconds_since(start));
        time_line(seconds);
        return byte_writer(pair_result).put(seconds).put(count).bytes();
      },
      [&](std::size_t k, const std::string& bytes) {
        hold_pair(k);
        byte_reader result(bytes, pair_result);
        const auto [i, j] = pairs[k];
        (*times)[i][j] = result.get<float>();
        (*counts)[i][j] = result.get<int>();
        result.end();
      });
}
