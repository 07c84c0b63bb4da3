// SPDX-License-Identifier: MIT
// webevents.h -- the browser's events as the game's SDL 1.2 loop expects them: activation,
// key repeat, the page's size
#pragma once

#include <SDL/SDL.h>

#include <cstdint>

// Starts following the page's size; the first pass then fits the game to it.
void initBrowserEvents();
// Before each pass: turns the page's focus and visibility into activation events, drops the
// browser's own key repeats and adds the game's (at the delay and interval it asked SDL for),
// and asks for a resize when the page's size has changed. The events stay in SDL's queue, in
// their order, for the pass to take.
void prepareBrowserEvents();

// The key repeat as the game asked for it; emscripten's SDL keeps none.
struct KeyRepeat {
    int delay;     // ms from the press to the first repeat; 0: no repeat
    int interval;  // ms between repeats
};
KeyRepeat keyRepeatSetting();

// What the repeat does with the key events of one pass and the clock: the held key, and when
// its next repeat falls due. Apart from SDL so that its rule can be tested on its own.
struct HeldKey {
    bool down = false;
    SDLKey sym = SDLK_UNKNOWN;
    uint32_t due = 0;
};
// A press: false for the browser's own repeat of the held key, which the game must not see.
bool keyPressed(HeldKey &held, SDLKey sym, uint32_t now, const KeyRepeat &repeat);
void keyReleased(HeldKey &held, SDLKey sym);
// How many repeats of the held key fall due by now (at most limit), moving the due time on.
int repeatsDue(HeldKey &held, uint32_t now, const KeyRepeat &repeat, int limit);
