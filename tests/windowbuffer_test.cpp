// SPDX-License-Identifier: MIT
// windowbuffer_test.cpp -- drawn into the window's own back buffer (sdl12-compat without its
// framebuffer, or the classic SDL 1.2), a standing game neither draws nor swaps until the window
// system says the window lost its picture
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "drawtarget.h"
#include "frame.h"
#include "game.h"
#include "models.h"
#include "pass.h"
#include "physics.h"
#include "renderer.h"
#include "scenes.h"
#include "startup.h"
#include "testsupport.h"

namespace {

// Read when the window opens, the first time a test asks for it: before main, so before any.
const bool scalingOff = setenv("SDL12COMPAT_OPENGL_SCALING", "0", 1) == 0;

// Passes of the game's own loop, unpaced, so they come as fast as the processor allows; the
// swaps they made.
uint64_t swapsIn(int passes) {
    const uint64_t before = framesPresented;
    for (int k = 0; k < passes; ++k) {
        runPass();
        waitForNextPass();
    }
    return framesPresented - before;
}

// What the window system sends on its own (the map's expose, focus as the pointer comes and
// goes) would make the counts depend on the display: only the events the test sends count.
int onlyPushed(const SDL_Event *event) {
    return event->type != SDL_VIDEOEXPOSE && event->type != SDL_ACTIVEEVENT;
}

void push(Uint8 type) {
    SDL_Event event{};
    event.type = type;
    ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
}

TEST(WindowBuffer, AStandingGameSwapsNothingUntilAnExpose) {
    ASSERT_TRUE(scalingOff);
    ASSERT_NO_FATAL_FAILURE(startShippedGame());
    // The window's own, or the one the game keeps in its place (bound by an earlier case).
    const GLint drawnInto = queryDrawTarget().framebuffer;
    ASSERT_TRUE(drawnInto == 0 || GLuint(drawnInto) == keptBufferName())
        << "the game draws into another framebuffer object, not the window's own buffer";
    showText = 0;  // the intro read
    SDL_SetEventFilter(onlyPushed);
    SDL_PumpEvents();
    for (SDL_Event e; SDL_PollEvent(&e);) {
    }
    lastTick = int32_t(SDL_GetTicks());

    // The first frame is drawn whole and swapped; then he stands, and nothing is.
    EXPECT_EQ(swapsIn(1), 1u);
    EXPECT_EQ(swapsIn(200), 0u) << "standing frames were swapped";
    // An expose brings the whole frame back, once.
    push(SDL_VIDEOEXPOSE);
    EXPECT_EQ(swapsIn(1), 1u);
    EXPECT_EQ(lastFramePlan().reason, FullFrameReason::asked);
    EXPECT_EQ(swapsIn(200), 0u);
    // A step of his is swapped; standing again, nothing more.
    heroPart()->x += 0.5f;
    EXPECT_EQ(swapsIn(1), 1u);
    EXPECT_EQ(swapsIn(200), 0u);

    // Inactive, nothing runs; an expose still puts the picture back, once, and moves nothing.
    SDL_Event away{};
    away.type = SDL_ACTIVEEVENT;
    away.active.type = SDL_ACTIVEEVENT;
    away.active.gain = 0;
    away.active.state = SDL_APPINPUTFOCUS;
    ASSERT_EQ(SDL_PushEvent(&away), 0) << SDL_GetError();
    // Each pass alone: inactive with nothing to put back, the wait would wait for an event.
    const uint64_t swaps = framesPresented;
    runPass();
    ASSERT_EQ(active, 0);
    const int32_t tick = lastTick;
    push(SDL_VIDEOEXPOSE);
    runPass();
    runPass();
    EXPECT_EQ(framesPresented - swaps, 1u);
    EXPECT_EQ(lastTick, tick) << "an update step ran while inactive";
    SDL_SetEventFilter(nullptr);
    freeGLResources();
}

struct ModeSetCase {
    const char *what;
    int width, height;
    // The mode sets the resize makes, and so the frames that put the picture back.
    uint32_t modeSets;
};

// A resize to the window's own size is SDL's echo of a mode set: it sets no mode, throws nothing
// away and so draws nothing.
const ModeSetCase modeSetCases[] = {
    {"a resize to the same size", 1024, 768, 0},
    {"a resize to a smaller window", 800, 600, 1},
};

// Where the window system sends no expose after a mode set, the mode set alone says the picture
// is gone: inactive, the game still draws it again, once, and moves nothing.
TEST(WindowBuffer, AModeSetWhileInactivePutsThePictureBack) {
    ASSERT_TRUE(scalingOff);
    ASSERT_NO_FATAL_FAILURE(startShippedGame());
    showText = 0;
    SDL_SetEventFilter(onlyPushed);
    for (const ModeSetCase &c : modeSetCases) {
        SCOPED_TRACE(c.what);
        SDL_PumpEvents();
        for (SDL_Event e; SDL_PollEvent(&e);) {
        }
        active = 1;
        lastTick = int32_t(SDL_GetTicks());
        swapsIn(1);
        ASSERT_EQ(swapsIn(1), 0u) << "standing frames were swapped";

        SDL_Event away{};
        away.type = SDL_ACTIVEEVENT;
        away.active.type = SDL_ACTIVEEVENT;
        away.active.gain = 0;
        away.active.state = SDL_APPINPUTFOCUS;
        ASSERT_EQ(SDL_PushEvent(&away), 0) << SDL_GetError();
        runPass();
        ASSERT_EQ(active, 0);
        const uint64_t swaps = framesPresented;
        const uint32_t setsBefore = modeSets;
        const int32_t tick = lastTick;
        SDL_Event resize{};
        resize.type = SDL_VIDEORESIZE;
        resize.resize.type = SDL_VIDEORESIZE;
        resize.resize.w = c.width;
        resize.resize.h = c.height;
        ASSERT_EQ(SDL_PushEvent(&resize), 0) << SDL_GetError();
        // Each pass alone: inactive with nothing to put back, the wait would wait for an event.
        runPass();
        runPass();
        runPass();
        EXPECT_EQ(modeSets - setsBefore, c.modeSets);
        EXPECT_EQ(framesPresented - swaps, c.modeSets)
            << "the picture was not put back, or more often";
        if (c.modeSets > 0) {
            EXPECT_EQ(lastFramePlan().reason, FullFrameReason::asked);
        }
        EXPECT_EQ(lastTick, tick) << "an update step ran while inactive";
        ASSERT_NE(resizeVideo(1024, 768), nullptr);
    }
    active = 1;
    SDL_SetEventFilter(nullptr);
    freeGLResources();
}

}  // namespace
