// SPDX-License-Identifier: MIT
// webmain.cpp -- the browser's entry: the game's start-up, then one pass of the main loop per
// animation frame
#include <SDL/SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "frame.h"
#include "game.h"
#include "input.h"
#include "layout.h"
#include "physics.h"
#include "redraw.h"
#include "renderer.h"
#include "sound.h"
#include "startup.h"
#include "webevents.h"

// The GL layer's triangles held back for one draw (library_wobbler.js).
extern "C" void wobblerFlushGL();

namespace {

int active = 1;

[[noreturn]] void quitGame(int code) {
    printf("Closing game\n");
    fflush(stdout);
    emscripten_cancel_main_loop();
    freeGLResources(surface != nullptr);
    freeSounds();
    closeAudio();
    SDL_Quit();
    exit(code);
}

void runPass() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_ACTIVEEVENT:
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
            case SDL_VIDEORESIZE:
                if (!resizeVideo(event.resize.w, event.resize.h)) quitGame(1);
                break;
            case SDL_VIDEOEXPOSE:
                forceFullFrame();
                break;
            default:
                break;
        }
    }
    if (active) {
        calculatePhysics();
        drawGLScene();
    }
}

void browserFrame() {
    prepareBrowserEvents();
    runPass();
    wobblerFlushGL();
    if (done) quitGame(0);
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "Video initialization failed: %s\n", SDL_GetError());
        return 1;
    }
    if (!openGameWindow(hudWidth, hudHeight)) return 1;
    openAudio();
    startGame(hudWidth, hudHeight);
    initBrowserEvents();
    emscripten_set_main_loop(browserFrame, 0, 1);
    return 0;
}
