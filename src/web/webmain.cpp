// SPDX-License-Identifier: MIT
// webmain.cpp -- the browser's entry: the game's start-up, then one pass of the main loop per
// animation frame
#include <SDL/SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "game.h"
#include "layout.h"
#include "pace.h"
#include "pad.h"
#include "pass.h"
#include "sound.h"
#include "startup.h"
#include "webevents.h"

// The GL layer's triangles held back for one draw (library_wobbler.js).
extern "C" void wobblerFlushGL();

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
}

}  // namespace

int main() {
    // Emscripten's SDL reads the page's pads only when asked for joysticks here.
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        fprintf(stderr, "Video initialization failed: %s\n", SDL_GetError());
        Quit(1);
    }
    if (!openGameWindow(hudWidth, hudHeight)) Quit(1);
    openAudio();
    startGame(hudWidth, hudHeight);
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
