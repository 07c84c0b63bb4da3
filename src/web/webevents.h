// SPDX-License-Identifier: MIT
// webevents.h -- the browser's events as the game's SDL 1.2 loop expects them: activation,
// key repeat, the page's size and full screen
#pragma once

#include <cstdint>

#include "keyrepeat.h"

// The canvas's size on the page, in the device's pixels; false before the page has laid it out.
bool pageSize(int &width, int &height);
// Starts following the canvas's size on the page; the first pass then fits the game to it.
void initBrowserEvents();
// Before each pass: turns the page's focus and visibility into activation events, drops the
// browser's own key repeats and adds the game's (at the delay and interval it asked SDL for),
// and asks for a resize when the canvas's size on the page has changed. The events stay in
// SDL's queue, in their order, for the pass to take.
void prepareBrowserEvents();

// The key repeat as the game asked for it; emscripten's SDL keeps none.
KeyRepeat keyRepeatSetting();
// When the held key's next repeat falls due, on SDL's clock; false when no key repeats.
bool nextKeyRepeat(uint32_t &due);

// A key's name on the page's controls and help: "up", "down", "left", "right", "F1", "Esc", a
// letter in upper case, or "" (emscripten's SDL names no key).
extern "C" const char *wobblerKeyName(int sym);
