// SPDX-License-Identifier: MIT
// keyrepeat.h -- SDL 1.2's key repeat as a rule over presses, releases and the clock: for the
// controls that are no keys (pad buttons, touch), and for a platform whose SDL keeps none
#pragma once

#include <cstdint>

// The repeat as the game asks SDL_EnableKeyRepeat for it.
struct KeyRepeat {
    int delay = 0;     // ms from the press to the first repeat; 0: no repeat
    int interval = 0;  // ms between repeats
};

// The key that repeats (as in SDL, the one pressed last, while it is down), and when its next
// repeat falls due.
struct HeldKey {
    bool down = false;
    int sym = 0;
    uint32_t due = 0;
};

// A press at now: false for a press of the key already held (a browser's own repeat, which the
// game must not see).
bool keyPressed(HeldKey &held, int sym, uint32_t now, const KeyRepeat &repeat);
// A release: the held key stops repeating; releasing another key changes nothing.
void keyReleased(HeldKey &held, int sym);
// How many repeats of the held key have fallen due by now, at most limit; the due time moves
// on by the interval for each, so that the pace holds at any frame rate. After a stall longer
// than limit repeats, the rest are dropped and the next falls due an interval from now.
int repeatsDue(HeldKey &held, uint32_t now, const KeyRepeat &repeat, int limit);
