// SPDX-License-Identifier: MIT
// pace.h -- the display's pace: how often a frame can be shown, and the clock that measures it
#pragma once

#include <cstdint>

// One refresh at 60 Hz, in microseconds: the period when the display does not say its own.
constexpr int64_t defaultRefreshPeriod = 16667;

struct DisplayPace {
    // Frames wait for the display; false: each pass draws whatever changed at once.
    bool paced = false;
    // The swap itself waits for the display's refresh (a swap interval the driver honours, or a
    // browser's animation frame): the loop then never holds a frame back itself.
    bool swapWaits = false;
    int64_t period = defaultRefreshPeriod;  // one refresh of the display, microseconds
    int64_t nextFrameAt = 0;                // when the next frame is due, on paceClock
    int64_t lastShownAt = INT64_MIN / 2;    // when the last frame shown was planned
};
// The pace the frames keep; the game's loop sets it up once its window is open (the tests,
// tools and the bench's frame tables draw unpaced unless they ask).
extern DisplayPace displayPace;

// Microseconds of a steady clock: the pace's, unless a test hands it a clock of its own.
extern int64_t (*paceClock)();
int64_t steadyMicroseconds();
// The wait's sleep between two looks for input: SDL_Delay, unless a test hands it one of its own
// (which then moves its own clock).
extern void (*paceDelay)(uint32_t milliseconds);

// How the player asked for it: WOBBLER_PACING unset, empty or "on": the display's pace; "off"
// or "0": none; a number of hertz: that rate.
struct PacingSetting {
    bool paced;
    double hertz;  // 0: the display's own
};
PacingSetting pacingSetting(const char *value);

// Before the window's mode set: asks for a swap interval of one refresh when pacing is on, none
// when it is off.
void askForSwapInterval();
// With the window open: the setting, the display's refresh and whether the swap waits for it.
void startPacing();
// After a swap that came back at end: a swap said to wait that came back within half a period
// of the swap before, on the pass right after it, did not wait; the loop waits itself from then
// on.
void noteSwap(int64_t end, bool previousPassSwapped);
// Unpaced, at the start values.
void resetPace();
