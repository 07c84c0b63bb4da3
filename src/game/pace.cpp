// SPDX-License-Identifier: MIT
// pace.cpp -- the display's pace: how often a frame can be shown, and the clock that measures it
//
// A display shows a new picture once per refresh; a frame drawn between two refreshes is never
// seen. Where the driver honours a swap interval the swap waits for the refresh by itself;
// elsewhere the loop waits until the next refresh is due (drawtarget.cpp reads the refresh from
// the display where it says it, else 60 Hz).
#include "pace.h"

#include <SDL/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drawtarget.h"

DisplayPace displayPace;

int64_t steadyMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t (*paceClock)() = steadyMicroseconds;
void (*paceDelay)(uint32_t) = SDL_Delay;

namespace {

// The swap before, for the check that a swap said to wait does wait.
int64_t lastSwapEnd = 0;

}  // namespace

PacingSetting pacingSetting(const char *value) {
    if (!value || !*value || strcmp(value, "on") == 0) return {true, 0.0};
    if (strcmp(value, "off") == 0) return {false, 0.0};
    char *end = nullptr;
    const double hertz = strtod(value, &end);
    if (end != value && *end == '\0' && hertz >= 0.0 && hertz <= 1000.0)
        return {hertz > 0.0, hertz};
    // Read at the window's mode set and again once it is open: said once.
    static std::string said;
    if (said != value) {
        fprintf(stderr,
                "pacingSetting: WOBBLER_PACING \"%s\" is none of on, off or a rate in hertz; "
                "pacing to the display\n",
                value);
        said = value;
    }
    return {true, 0.0};
}

void askForSwapInterval() {
#ifndef __EMSCRIPTEN__
    const PacingSetting setting = pacingSetting(getenv("WOBBLER_PACING"));
    // A rate of its own is kept by the loop's clock; only the display's own lets the swap wait.
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, setting.paced && setting.hertz == 0.0 ? 1 : 0);
#endif
}

void startPacing() {
    const PacingSetting setting = pacingSetting(getenv("WOBBLER_PACING"));
    displayPace = DisplayPace{};
    displayPace.paced = setting.paced;
    if (!setting.paced) return;
    const double hertz = setting.hertz > 0.0 ? setting.hertz : displayRefreshRate();
    if (hertz >= 1.0) displayPace.period = int64_t(1e6 / hertz + 0.5);
#ifdef __EMSCRIPTEN__
    // The browser's animation frame comes once per refresh.
    displayPace.swapWaits = setting.hertz == 0.0;
#else
    int interval = 0;
    displayPace.swapWaits = setting.hertz == 0.0 &&
                            SDL_GL_GetAttribute(SDL_GL_SWAP_CONTROL, &interval) == 0 &&
                            interval > 0;
#endif
    displayPace.nextFrameAt = paceClock();
    lastSwapEnd = 0;
}

void noteSwap(int64_t end, bool previousPassSwapped) {
    if (displayPace.swapWaits && previousPassSwapped && lastSwapEnd != 0 &&
        end - lastSwapEnd < displayPace.period / 2)
        displayPace.swapWaits = false;
    lastSwapEnd = end;
}

void resetPace() {
    displayPace = DisplayPace{};
    paceClock = steadyMicroseconds;
    paceDelay = SDL_Delay;
    lastSwapEnd = 0;
}
