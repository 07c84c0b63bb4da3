// SPDX-License-Identifier: MIT
// webmain.cpp -- the browser's entry: the game's start-up, then one pass of the main loop per
// animation frame, and none while the game stands with nothing due
#include <SDL/SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "frame.h"
#include "frameplan.h"
#include "game.h"
#include "input.h"
#include "layout.h"
#include "pace.h"
#include "pad.h"
#include "pass.h"
#include "physics.h"
#include "sound.h"
#include "speech.h"
#include "startup.h"
#include "webevents.h"

// The GL layer's triangles held back for one draw (library_wobbler.js).
extern "C" void wobblerFlushGL();
// After each pass (library_wobbler.js): counts it, and with rest 0 or more stops asking for
// animation frames until the page's next input, or for at most rest milliseconds when it is
// more than 0.
extern "C" void wobblerPassEnded(int rest);

namespace {

// What wobblerPassEnded takes for "go on" and "rest until input".
constexpr int keepRunning = -1, untilInput = 0;

// The sooner of a rest's end and a time due on SDL's clock; false when that time has come.
bool restUntil(int &rest, uint32_t due, uint32_t now) {
    const int32_t left = int32_t(due - now);
    if (left <= 0) return false;
    if (rest == untilInput || left < rest) rest = left;
    return true;
}

// How long the game may stand without a pass: a pass that showed nothing, with nobody walking
// or turning, changes nothing until input comes or something of its own falls due: a countdown
// (the speech box's), a held key's or control's repeat, a held Start's quit. Game time is SDL's
// clock, so the pass after a rest catches up the steps as it would after a slow frame. A pad is
// read only by polling, so the game does not rest while one is open.
int restAfterPass() {
    if (openPadCount() > 0) return keepRunning;
    const uint32_t now = SDL_GetTicks();
    int rest = untilInput;
    uint32_t due = 0;
    if (nextKeyRepeat(due) && !restUntil(rest, due, now)) return keepRunning;
    if (nextControlRepeat(due) && !restUntil(rest, due, now)) return keepRunning;
    if (nextPadDeadline(due) && !restUntil(rest, due, now)) return keepRunning;
    // Inactive, nothing updates or draws until the page is shown and focused again (an event);
    // SDL's clock runs on, and the first pass after catches up, as on the desktop.
    if (!active) return rest;
    const FramePlan &plan = lastFramePlan();
    if (!plan.due || plan.present || rotateActor != turnNone || moveForward != walkNone)
        return keepRunning;
    // A slot counting down turns negative on the step after its last; a message whose slot ran
    // out is taken down by the next pass.
    bool counting = false;
    for (const int32_t left : timer) {
        if (left < 0) continue;
        counting = true;
        if (!restUntil(rest, uint32_t(lastTick) + uint32_t(left) + 1, now)) return keepRunning;
    }
    if (drawSpeechStatus == 2 && !counting) return keepRunning;
    return rest;
}

}  // namespace

// As the rest ends (library_wobbler.js, in the handler of the input that ends it, before the
// page's SDL sees the input): the steps of the rest are run with the input as it was, so that
// the input counts from now, as it would on the pass after a frame, not from the rest's start.
extern "C" EMSCRIPTEN_KEEPALIVE void wobblerCatchUp() {
    if (active) calculatePhysics();
}

namespace {

// One pass of the game's loop per animation frame: the browser's frame is the display's pace,
// so the pass never waits.
void browserFrame() {
    prepareBrowserEvents();
    runPass();
    wobblerFlushGL();
    if (done) {
        emscripten_cancel_main_loop();
        Quit(0);
    }
    wobblerPassEnded(restAfterPass());
}

}  // namespace

int main() {
    // Emscripten's SDL reads the page's pads only when asked for joysticks here.
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        fprintf(stderr, "Video initialization failed: %s\n", SDL_GetError());
        Quit(1);
    }
    // The page has laid the canvas out by now: opened at that size, the game needs no resize
    // on its first pass, and the canvas's drawing buffer is made once.
    int width = 0, height = 0;
    if (!pageSize(width, height)) {
        width = hudWidth;
        height = hudHeight;
    }
    if (!openGameWindow(width, height)) Quit(1);
    openAudio();
    startGame(width, height);
    openPads(SDL_GetTicks());
    startPacing();
    initBrowserEvents();
    // The page lays out its touch controls and its help from the program's table of controls.
    EM_ASM({
        if (Module['onGameStart']) Module['onGameStart']();
    });
    emscripten_set_main_loop(browserFrame, 0, 1);
    return 0;
}
