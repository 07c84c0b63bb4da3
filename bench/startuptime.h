// SPDX-License-Identifier: MIT
// startuptime.h -- the start-up figures: child processes of the bench, timed from the spawn to
// their first presented frame, the game against a bare window
#pragma once

#include <vector>

#include "wrapped.h"

// CLOCK_MONOTONIC when main() began.
extern double mainEntryTime;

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
