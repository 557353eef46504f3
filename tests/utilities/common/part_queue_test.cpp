#include "utilities/common/part_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// What a worker gets from the queue, as text: the part, "wait" or "end".
std::string next_of(part_queue& queue, std::size_t* group) {
  const part_queue::order order = queue.next(group);
  if (order.part) return std::to_string(*order.part);
  return order.wait ? "wait" : "end";
}

// Groups in the order of their first parts; a worker takes the parts of its group in order, then
// the first group nobody took; with no part and no group left that could split, it ends.
TEST(PartQueue, AWorkerTakesItsGroupThenTheNextGroup) {
  const std::function<std::size_t(std::size_t)> by_three = [](std::size_t part) { return part % 3; };
  part_queue queue(2, 9, by_three);  // groups: 2 5 8 | 3 6 | 4 7
  std::size_t a = SIZE_MAX, b = SIZE_MAX;
  std::string got;
  for (std::size_t* worker : {&a, &b, &a, &a, &b, &b, &a, &b, &a}) got += next_of(queue, worker) + " ";
  // The costs are never known, so nothing splits.
  EXPECT_EQ(got, "2 3 5 8 6 4 end 7 end ");
  EXPECT_EQ(next_of(queue, &b), "end");
}

// Once every group is taken, a worker without parts takes the later half of the parts left of the
// group where that ends them soonest, counting what its first part cost beyond the others (the
// memo filled again), and only when that saves enough.
TEST(PartQueue, AWorkerSplitsTheGroupWhosePartsCostEnough) {
  const struct {
    const char* name;
    double first, later;  // seconds of the group's first part and of its second
    std::string expected;
  } cases[] = {
      {"dear parts: the later half of the 7 left", 1.0, 1.0, "7"},
      {"dear parts, a dearer first: still pays", 2.0, 1.0, "7"},
      {"cheap parts: wait", 0.001, 0.001, "wait"},
      {"a first too dear to fill again: wait", 8.0, 0.5, "wait"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::function<std::size_t(std::size_t)> two_groups = [](std::size_t part) {
      return std::size_t{part == 10 ? 1u : 0u};
    };
    part_queue queue(0, 11, two_groups);  // parts 0 .. 9, then 10
    std::size_t owner = SIZE_MAX, other = SIZE_MAX;
    EXPECT_EQ(next_of(queue, &owner), "0");
    EXPECT_EQ(next_of(queue, &other), "10");
    EXPECT_EQ(next_of(queue, &other), "wait");  // no cost known yet
    queue.took(owner, c.first);
    EXPECT_EQ(next_of(queue, &owner), "1");
    EXPECT_EQ(next_of(queue, &other), "wait");  // only the first part's cost known
    queue.took(owner, c.later);
    EXPECT_EQ(next_of(queue, &owner), "2");
    EXPECT_EQ(next_of(queue, &other), c.expected);
    // The owner keeps the earlier parts; after a split the other works in its own half.
    std::string rest;
    for (std::string part; (part = next_of(queue, &owner)) != "wait" && part != "end";) rest += part + " ";
    EXPECT_EQ(rest, c.expected == "7" ? "3 4 5 6 " : "3 4 5 6 7 8 9 ");
    if (c.expected == "7") EXPECT_EQ(next_of(queue, &other), "8");
  }
}

// The groups left from each part on, counted once: a group counts up to its last part.
TEST(PartQueue, TheGroupsLeftCountUpToEachGroupsLastPart) {
  const std::function<std::size_t(std::size_t)> groups = [](std::size_t part) {
    const std::size_t of[] = {0, 1, 0, 2, 2, 1};
    return of[part];
  };
  groups_left left(6, groups);
  std::vector<std::size_t> counted;
  for (std::size_t first = 0; first <= 6; ++first) counted.push_back(left.from(first));
  EXPECT_EQ(counted, (std::vector<std::size_t>{3, 3, 3, 2, 2, 1, 0}));
  const std::function<std::size_t(std::size_t)> none = nullptr;
  groups_left each(6, none);
  EXPECT_EQ(each.from(2), 4u);
}

}  // namespace
