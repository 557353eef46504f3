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

// What a worker sends about one pair: its seconds, the number of its counts and the counts.
constexpr record_kind pair_record{{'P', 'A', 'I', 'R'}, 2};

std::string bytes_of(const pair_outcome& outcome) {
  byte_writer writer(pair_record);
  writer.put(outcome.seconds).put(outcome.counts.size());
  for (int count : outcome.counts) writer.put(count);
  return writer.bytes();
}

pair_outcome outcome_of(const std::string& bytes) {
  byte_reader reader(bytes, pair_record);
  pair_outcome outcome;
  outcome.seconds = reader.get<float>();
  outcome.counts.resize(reader.get<std::size_t>());
  for (int& count : outcome.counts) count = reader.get<int>();
  reader.end();
  return outcome;
}

}  // namespace

void run_pair_parts(const std::vector<int>& kept, const std::function<pair_outcome(int, int)>& run,
                    const std::function<void(int, int, const pair_outcome&)>& take) {
  std::vector<std::pair<int, int>> pairs;
  for (int i : kept)
    for (int j : kept)
      if (i != j) pairs.emplace_back(i, j);
  auto hold_pair = [&](std::size_t k) {
    options["sourceindex"] = pairs[k].first;
    options["targetindex"] = pairs[k].second;
  };
  run_parts(
      pairs.size(),
      [&](std::size_t k) {
        hold_pair(k);
        return bytes_of(run(pairs[k].first, pairs[k].second));
      },
      [&](std::size_t k, const std::string& bytes) {
        hold_pair(k);
        take(pairs[k].first, pairs[k].second, outcome_of(bytes));
      });
}

void run_pairs_as_parts(int n, const std::vector<int>& left_out, const std::function<int(int, int)>& run,
                        const std::function<void(float seconds)>& time_line, pair_times* times,
                        pair_counts* counts) {
  std::vector<int> kept;
  for (int p = 0; p < n; ++p)
    if (std::find(left_out.begin(), left_out.end(), p) == left_out.end()) kept.push_back(p);
  run_pair_parts(
      kept,
      [&](int i, int j) {
        const clock_reading start = read_clock();
        const int count = run(i, j);
        const auto seconds = static_cast<float>(seconds_since(start));
        time_line(seconds);
        return pair_outcome{seconds, {count}};
      },
      [&](int i, int j, const pair_outcome& outcome) {
        (*times)[i][j] = outcome.seconds;
        (*counts)[i][j] = outcome.counts.front();
      });
}
