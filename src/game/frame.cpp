// SPDX-License-Identifier: MIT
// frame.cpp -- one frame: its plan, the scene, the overlay, the swap and the frame counter
#include "frame.h"

#include <SDL/SDL.h>

#include <cstdio>

#include "game.h"
#include "hud.h"
#include "pace.h"
#include "renderer.h"
#include "scenes.h"

uint32_t (*frameTicks)() = SDL_GetTicks;
uint64_t framesPresented = 0;

namespace {

constexpr uint32_t frameReportInterval = 5000;

// Frames at the display's pace since the last frame-rate line (shown, or found to change
// nothing), and the tick of that line.
int32_t Frames = 0;
uint32_t T0 = 0;

FramePlan lastPlan;

}  // namespace

// What this frame would show: the game's state, GL's and the target's.
FrameView frameViewNow(const DrawTarget &target) {
    FrameView f;
    f.view.scene = map;
    f.view.scissor = sceneScissor;
    f.view.aspect = aspectRatio;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, f.view.clearColour.data());
    f.view.framebuffer = target.framebuffer;
    f.view.appState = target.appState;
    f.view.fullScreen = target.fullScreen;
    f.hero = heroPlaceNow(sceneShowsHero(map));
    f.overlay = currentOverlay();
    f.buffers = buffersReplaced;
    return f;
}

void resetFrameCounter() {
    Frames = 0;
    T0 = 0;
    framesPresented = 0;
    lastPlan = FramePlan{};
}

FramePlan prepareFrame() {
    takeSceneStep();
    updateOverlay();
    // New buffers may come with another target.
    if (buffersReplaced != drawnFrames.buffers) forgetDrawTarget();
    // Every frame drawn whole needs nothing kept; a new kept buffer holds nothing yet.
    if (bindKeptBuffer(!drawnFrames.everyFrameWhole)) forceFullFrame();
    const DrawTarget target = queryDrawTarget();
    return planFrame(drawnFrames, target, frameViewNow(target), displayPace, paceClock());
}

void drawPlannedFrame(const FramePlan &plan) {
    drawScene(plan);
    if (plan.due && plan.drawOverlay) drawHud();
}

void finishFrame(const FramePlan &plan) {
    if (plan.present) {
        showKeptBuffer();
        SDL_GL_SwapBuffers();
        ++framesPresented;
        noteSwap(paceClock(), lastPlan.present);
    }
    recordFrame(drawnFrames, plan, heroMatrix);
    if (plan.due) {
        displayPace.nextFrameAt = plan.nextFrameAt;
        displayPace.lastShownAt = plan.shownAt;
    }
    lastPlan = plan;
    // A frame held back for the display's refresh is not a frame yet.
    if (!plan.due) return;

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
}

int drawGLScene() {
    const FramePlan plan = prepareFrame();
    drawPlannedFrame(plan);
    finishFrame(plan);
    return 1;
}

const FramePlan &lastFramePlan() {
    return lastPlan;
}
