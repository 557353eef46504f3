#pragma once
// Wall-clock readings with millisecond resolution, as the run reports its timings:
// elapsed seconds are the difference of the seconds plus the difference of the
// milliseconds divided by 1000.

struct clock_reading {
  long seconds = 0;
  int millis = 0;
};

// The current wall-clock time.
clock_reading read_clock();

// Seconds elapsed from `start` to `end`.
double elapsed_seconds(const clock_reading& start, const clock_reading& end);

// Seconds elapsed from `start` to now.
double seconds_since(const clock_reading& start);
