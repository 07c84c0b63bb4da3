// SPDX-License-Identifier: MIT
// frame.cpp -- one whole frame: the scene, the overlay, the swap if anything changed, the counter
#include "frame.h"

#include <SDL/SDL.h>

#include <cstdio>

#include "hud.h"
#include "redraw.h"
#include "scenes.h"

uint32_t (*frameTicks)() = SDL_GetTicks;

namespace {

constexpr uint32_t frameReportInterval = 5000;

// Frames presented since the last frame-rate line, and the tick of that line.
int32_t Frames = 0;
uint32_t T0 = 0;

}  // namespace

void resetFrameCounter() {
    Frames = 0;
    T0 = 0;
}

int drawGLScene() {
    drawScene();
    updateOverlay();
    const bool overlayDrawn = overlayMustBeDrawn();
    if (overlayDrawn) drawHud();
    if (frameMustBePresented(overlayDrawn)) {
        SDL_GL_SwapBuffers();
        noteFramePresented();
    }

    // A frame that changed nothing is still a frame of the game: it is on screen as it was.
    ++Frames;
    const uint32_t t = frameTicks();
    if (t - T0 >= frameReportInterval) {
        const float seconds = float(t - T0) / 1000.0f;
        const float fps = float(Frames) / seconds;
        printf("%d frames in %g seconds = %g FPS\n", Frames, seconds, fps);
        T0 = t;
        Frames = 0;
    }
    return 1;
}
