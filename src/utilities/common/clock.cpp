// Wall-clock readings with millisecond resolution.
#include "utilities/common/clock.h"

#include <sys/time.h>

clock_reading read_clock() {
  timeval now{};
  gettimeofday(&now, nullptr);
  // Microseconds are truncated to whole milliseconds: 999999 gives 999.
  return clock_reading{static_cast<long>(now.tv_sec), static_cast<int>(now.tv_usec / 1000)};
}

double elapsed_seconds(const clock_reading& start, const clock_reading& end) {
  // The millisecond difference may be negative: from 5.900 to 6.100 gives 1 + (100 - 900) / 1000 =
  // 0.2 seconds.
  return static_cast<double>(end.seconds - start.seconds) + (end.millis - start.millis) / 1000.0;
}

double seconds_since(const clock_reading& start) { return elapsed_seconds(start, read_clock()); }
