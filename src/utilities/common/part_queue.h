#pragma once
// The parts of a work left for its workers, by group, and how many groups are left.
//
// The parts of one group fill and read one memo, so a worker takes every part of a group in
// their order, then the first part of the next group. Once no group is left untaken, a worker
// without parts takes the later half of the parts left of a group whose parts cost enough that a
// second worker, which first fills the memo again, ends them sooner.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// The number of groups among the parts from each part on, counted once for all: a group
// counts up to its last part. Without groups, each part is one.
class groups_left {
 public:
  groups_left(std::size_t count, const std::function<std::size_t(std::size_t)>& group)
      : count_(count), group_(group) {}
  std::size_t from(std::size_t first);

 private:
  std::size_t count_;
  const std::function<std::size_t(std::size_t)>& group_;
  std::vector<std::size_t> from_;  // per first part, once counted
};

class part_queue {
 public:
  // The parts `first` .. `count` - 1, grouped by `group` (none: each part is a group of its own),
  // the groups in the order of their first parts.
  part_queue(std::size_t first, std::size_t count, const std::function<std::size_t(std::size_t)>& group);

  // What a worker is to do next.
  struct order {
    std::optional<std::size_t> part;  // the part, when there is one for it now
    bool wait = false;                // without a part: a split may give it one later
  };
  // The next order for a worker whose group is `*group` (SIZE_MAX: none yet), which becomes the
  // group of the part given.
  order next(std::size_t* group);
  // A part of `group` took `seconds` of processor time in its worker (the group's first part
  // includes the filling of the memo): what it cost, however busy the machine.
  void took(std::size_t group, double seconds);

 private:
  struct parts_group {
    std::vector<std::size_t> parts;
    std::size_t taken = 0;  // the parts given out
    double first = -1;      // the seconds of the first part done, once known
    double later = 0;       // the seconds of the parts done after it
    std::size_t later_done = 0;
    std::size_t left() const { return parts.size() - taken; }
  };
  // What splitting `g` saves, in seconds of the time until its last part ends; nothing while the
  // cost of its parts is not known.
  static std::optional<double> split_saving(const parts_group& g);

  std::vector<parts_group> groups_;
  std::size_t next_group_ = 0;
};
