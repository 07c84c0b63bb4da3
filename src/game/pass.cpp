// SPDX-License-Identifier: MIT
// pass.cpp -- one pass of the main loop: the events, the update and the frame; and the wait
// before the next pass
#include "pass.h"

#include "frame.h"
#include "frameplan.h"
#include "game.h"
#include "input.h"
#include "pace.h"
#include "pad.h"
#include "physics.h"
#include "startup.h"

int active = 1;

namespace {

// The window system threw the picture away while the window was inactive (an expose, a mode
// set for a resize or for full screen), and no frame has put it back yet.
bool repaintPending = false;

#ifndef __EMSCRIPTEN__
// The wait ends this close to the time it aims at: SDL_Delay sleeps whole milliseconds.
constexpr int64_t waitSlack = 500;
#endif

}  // namespace

void handleEvent(const SDL_Event &event) {
    switch (event.type) {
        case SDL_ACTIVEEVENT:
            // Application, input and mouse focus alike.
            active = event.active.gain ? 1 : 0;
            break;
        case SDL_KEYDOWN:
            handleKeyPressed(&event.key.keysym);
            break;
        case SDL_KEYUP:
            handleKeyUp(&event.key.keysym);
            break;
        case SDL_QUIT:
            done = 1;
            break;
        case SDL_JOYAXISMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            handlePadEvent(event, SDL_GetTicks());
            break;
        case SDL_VIDEORESIZE:
            if (!takeResize(event.resize.w, event.resize.h)) Quit(1);
            break;
        case SDL_VIDEOEXPOSE:
            // The window lost some of its picture (shown again, uncovered): a frame that changed
            // nothing would not put it back.
            forceFullFrame();
            break;
        default:
            break;
    }
}

void runPass() {
    SDL_Event event;
    // A mode set (a resize, full screen) throws the picture away as an expose does.
    const uint32_t modeSetsBefore = modeSets;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
        if (event.type == SDL_VIDEOEXPOSE) repaintPending = true;
    }
    // A held pad button or touch control repeats as a held key does; a held Start quits.
    repeatControls(SDL_GetTicks());
    updatePads(SDL_GetTicks());
    if (modeSets != modeSetsBefore) repaintPending = true;
    if (active) {
        calculatePhysics();
        drawGLScene();
    } else if (repaintPending) {
        // The picture only: no update step runs, so nothing moves and no time is spent.
        forceFullFrame();
        drawGLScene();
    } else {
        return;
    }
    // A frame held back for the display's refresh puts nothing back yet.
    if (lastFramePlan().due) repaintPending = false;
}

void waitForNextPass() {
#ifndef __EMSCRIPTEN__
    if (done) return;
    // Inactive, the game neither updates nor draws: it sleeps until the next event instead of
    // polling at full speed. SDL's clock runs on, so the first update once active again
    // catches up the missed time.
    if (!active && !repaintPending) {
        SDL_WaitEvent(nullptr);
        return;
    }
    // Active, it sleeps a millisecond at a time and looks for input after each: a key is taken
    // at once, and held keys and countdowns catch up by the millisecond on the next pass.
    const int64_t at = lastFramePlan().nextPassAt;
    uint32_t inputDue = 0, padDue = 0;
    const bool inputWaits = nextControlRepeat(inputDue), padWaits = nextPadDeadline(padDue);
    while (paceClock() + waitSlack < at) {
        if (SDL_PollEvent(nullptr)) return;
        // A held control's repeat is taken at once, as a key's would be.
        if (inputWaits && int32_t(SDL_GetTicks() - inputDue) >= 0) return;
        if (padWaits && int32_t(SDL_GetTicks() - padDue) >= 0) return;
        SDL_Delay(1);
    }
#endif
}

void resetPass() {
    active = 1;
    repaintPending = false;
}
