// SPDX-License-Identifier: MIT
// startuptime.h -- the start-up figures: child processes of the bench, timed from the spawn to
// their first presented frame, the game against a bare window
#pragma once

#include <vector>

#include "wrapped.h"

// CLOCK_MONOTONIC when main() began.
extern double mainEntryTime;

// Reported by a child of the bench on the pipe named by WOBBLER_BENCH_FD.
struct ChildReport {
    double presented = 0;  // CLOCK_MONOTONIC at the first present
    double phases[phaseCount] = {};
    double mainEntry = 0;                // CLOCK_MONOTONIC when main() began
    long peakKb = 0;                     // peak resident set after the memory frames
    double floorCpu = 0, floorWall = 0;  // the floor child: median empty frame
};
// In a child: sends the report to the bench.
void sendReport(const ChildReport &r);
// Starts this program again with the one argument mode and reads its report; elapsed is from
// the spawn to the child's first present. False when the child did not report.
bool spawnChild(const char *mode, double &elapsed, ChildReport &r);

// The start-up children: the game through its own SDL_main, and the bare window.
int runStartupGame();
int runStartupBare();

struct Startup {
    std::vector<double> game, bare, gameMain, bareMain;
    std::vector<double> phases[phaseCount];
    std::vector<double> gameKb, bareKb;
};

// Rounds of both children, alternating which goes first.
void measureStartup(int rounds, Startup &out);
// The memory frames: each scene state for a while, as a player would see them all.
constexpr int memoryFramesPerScene = 10;
