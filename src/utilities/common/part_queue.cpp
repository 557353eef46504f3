// The parts of a work left for its workers, by group, split when a group's parts cost enough.
#include "utilities/common/part_queue.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace {

// A split pays only when it saves at least this many seconds: below, what it costs to send the
// parts and fill a memo again is not known well enough.
constexpr double least_saving = 0.05;

}  // namespace

std::size_t groups_left::from(std::size_t first) {
  if (!group_) return count_ - first;
  if (from_.empty()) {
    from_.assign(count_ + 1, 0);
    std::unordered_set<std::size_t> seen;
    for (std::size_t part = count_; part-- > 0;)
      from_[part] = from_[part + 1] + (seen.insert(group_(part)).second ? 1 : 0);
  }
  return from_[first];
}

part_queue::part_queue(std::size_t first, std::size_t count,
                       const std::function<std::size_t(std::size_t)>& group) {
  std::unordered_map<std::size_t, std::size_t> group_of_key;
  for (std::size_t part = first; part < count; ++part) {
    const auto [at, added] = group_of_key.emplace(group ? group(part) : part, groups_.size());
    if (added) groups_.emplace_back();
    groups_[at->second].parts.push_back(part);
  }
}

std::optional<double> part_queue::split_saving(const parts_group& g) {
  if (g.left() < 2 || g.later_done == 0) return std::nullopt;
  // The parts left cost what the later parts cost each, and the worker that takes the later
  // half first fills the memo again: what the first part cost beyond them.
  const double each = g.later / static_cast<double>(g.later_done);
  const double refill = std::max(0.0, g.first - each);
  const auto half = static_cast<double>(g.left() / 2);
  const double alone = static_cast<double>(g.left()) * each;
  return alone - std::max(alone - half * each, refill + half * each);
}

part_queue::order part_queue::next(std::size_t* group) {
  if (*group < groups_.size() && groups_[*group].left() > 0) {
    parts_group& own = groups_[*group];
    return {own.parts[own.taken++], false};
  }
  if (next_group_ < groups_.size()) {
    *group = next_group_++;
    return {groups_[*group].parts[groups_[*group].taken++], false};
  }
  std::size_t best = SIZE_MAX;
  double best_saving = least_saving;
  bool wait = false;
  for (std::size_t k = 0; k < groups_.size(); ++k) {
    if (groups_[k].left() < 2) continue;
    wait = true;
    const std::optional<double> saving = split_saving(groups_[k]);
    if (saving && *saving >= best_saving) {
      best = k;
      best_saving = *saving;
    }
  }
  if (best == SIZE_MAX) return {std::nullopt, wait};
  // The later half becomes a group of its own, this worker's.
  parts_group& split = groups_[best];
  const std::size_t keep = split.parts.size() - split.left() / 2;
  parts_group half;
  half.parts.assign(split.parts.begin() + static_cast<std::ptrdiff_t>(keep), split.parts.end());
  split.parts.resize(keep);
  groups_.push_back(std::move(half));
  next_group_ = groups_.size();
  *group = groups_.size() - 1;
  return {groups_.back().parts[groups_.back().taken++], false};
}

void part_queue::took(std::size_t group, double seconds) {
  parts_group& g = groups_[group];
  if (g.first < 0) {
    g.first = seconds;
    return;
  }
  g.later += seconds;
  ++g.later_done;
}
