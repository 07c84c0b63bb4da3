// SPDX-License-Identifier: MIT
// stats.h -- the clocks, the order statistics of a sample, and where the tables go
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// CLOCK_MONOTONIC, in seconds.
double now();
// Processor time of every thread of the process: the GL driver rasterises on threads of its own,
// and this is less at the mercy of a busy machine than the wall clock.
double processorTime();

struct Stats {
    double median = 0, p95 = 0, min = 0, max = 0;
    size_t n = 0;
};
Stats stats(std::vector<double> v);
// One table cell: median, p95, min-max and n, each value times unit in fmt.
std::string cell(const Stats &s, double unit, const char *fmt);

// The table goes to the standard output the bench was started with; the game's own chatter
// (DEBUG lines, frame-rate lines, walk-area lines) goes to /dev/null or to the catch-up file.
extern FILE *report;
void detachStdout();
