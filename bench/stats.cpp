// SPDX-License-Identifier: MIT
// stats.cpp -- the clocks, the order statistics of a sample, and where the tables go
#include "stats.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>

// Reads the clocks, reduces a sample to its order statistics and formats those as a table cell.
// Times are seconds held in doubles, and cell scales them only when printing. The tables go to
// report, which detachStdout moves to a private copy of the standard output.
double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double processorTime() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

Stats stats(std::vector<double> v) {
    Stats s;
    s.n = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    // Nearest rank.
    size_t rank = size_t(std::ceil(0.95 * double(v.size())));
    // For 10 values the rank is ceil(9.5) = 10, so p95 is v[9], the largest.
    s.p95 = v[std::max<size_t>(rank, 1) - 1];
    s.min = v.front();
    s.max = v.back();
    return s;
}

FILE *report = stdout;

// The descriptor is duplicated before freopen redirects stdout; in the other order the copy would
// lead to /dev/null too.
void detachStdout() {
    int copy = dup(fileno(stdout));
    report = fdopen(copy, "w");
    if (!freopen("/dev/null", "w", stdout)) report = stderr;
}

std::string cell(const Stats &s, double unit, const char *fmt) {
    char text[160];
    char a[32], b[32], c[32], d[32];
    snprintf(a, sizeof a, fmt, s.median * unit);
    snprintf(b, sizeof b, fmt, s.p95 * unit);
    snprintf(c, sizeof c, fmt, s.min * unit);
    snprintf(d, sizeof d, fmt, s.max * unit);
    snprintf(text, sizeof text, "%8s %8s %8s-%-8s %5zu", a, b, c, d, s.n);
    return text;
}
