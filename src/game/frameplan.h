// SPDX-License-Identifier: MIT
// frameplan.h -- one frame's plan: what it draws, and whether and when it is shown, made in one
// place from what the last frames drew, the buffer it draws into, what it would show and the
// display's pace
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <tuple>

#include "drawtarget.h"
#include "hud.h"
#include "pace.h"
#include "redraw.h"
#include "screenbox.h"

// Why a frame draws the whole scene, or that it does not.
enum class FullFrameReason {
    none,           // only the changed region is drawn, or nothing
    firstFrame,     // nothing drawn yet, or the record was dropped
    asked,          // forceFullFrame: resize, new context, expose, full screen, new buffers
    everyFrame,     // WOBBLER_WHOLE_FRAMES: every frame is drawn whole
    viewChanged,    // another scene, window size, clear colour, target or focus
    bufferUnknown,  // nothing says what the buffer holds
    bufferTooOld,   // the buffer holds a frame older than the record keeps
    heroUnknown,    // the hero's place on screen cannot be bounded
};

// Everything the scene's picture outside the hero depends on that can change during play.
struct View {
    int32_t scene = -1;
    std::array<GLint, 4> scissor{};
    float aspect = 0.0f;
    std::array<GLfloat, 4> clearColour{};
    GLint framebuffer = 0;
    uint8_t appState = 0;
    bool fullScreen = false;

    // Every field, once: two views are the same view when all of them are.
    auto fields() const {
        return std::tie(scene, scissor, aspect, clearColour, framebuffer, appState, fullScreen);
    }
    bool operator==(const View &o) const { return fields() == o.fields(); }
};

// What a frame would show: the view, the hero in it and the overlay over it.
struct FrameView {
    View view;
    HeroPlace hero;
    OverlayState overlay;
    unsigned buffers = 0;  // buffersReplaced: a new count means buffers nobody drew into
};

// A frame that was shown: the hero in it and where his pixels lay.
struct ShownHero {
    HeroPlace place;
    bool boxKnown = false;
    PixelBox box;
};

// What the last frames shown drew, for the next one to build on.
struct DrawnFrames {
    std::array<ShownHero, oldestBufferAge> heroes{};  // [0] the frame shown last
    int count = 0;                                    // frames kept; 0: none to build on
    View view;                                        // the view they were drawn in
    OverlayState overlay;                             // what the panel of the last one shows
    HeroMatrix heroMatrix;                            // the frame the scene drew the hero in
    unsigned buffers = 0;                             // buffersReplaced when the last one was shown
    bool wholeAsked = false;                          // forceFullFrame since
    bool everyFrameWhole = false;                     // WOBBLER_WHOLE_FRAMES
};
extern DrawnFrames drawnFrames;

struct FramePlan {
    // This pass shows a frame. False: the display's next refresh is not due yet, and the frame
    // waits for it; nothing is drawn, presented or counted.
    bool due = true;
    // Why the whole scene is drawn, or none.
    FullFrameReason reason = FullFrameReason::firstFrame;
    // The scene's pixels drawn again (scissored): the whole scene rectangle when reason is not
    // none; empty: the scene is not drawn.
    PixelBox sceneBox;
    // How many frames old the picture is that the box is drawn over (1: the frame shown last);
    // 0 when the scene is drawn whole.
    int heldAge = 0;
    bool drawOverlay = false;  // the panel is drawn; else the buffer keeps the one it shows
    bool present = false;      // the frame is swapped to the window
    int64_t nextFrameAt = 0;   // on paceClock: when the frame after this one is due
    int64_t shownAt = 0;       // when the last frame shown, this one or an earlier, was planned
    int64_t nextPassAt = 0;    // when the loop runs its next pass, unless input comes first
    FrameView shows;           // what the frame shows, for the record once it is drawn
};

// The one place a frame is planned.
FramePlan planFrame(const DrawnFrames &drawn, const DrawTarget &target, const FrameView &now,
                    const DisplayPace &pace, int64_t clock);
// A plan that draws the whole scene and the overlay and presents nothing (tools and tests that
// draw a scene outside the game's frames).
FramePlan wholeScenePlan();
// After a planned frame was drawn (and presented, if planned): the record it leaves.
void recordFrame(DrawnFrames &drawn, const FramePlan &plan, const HeroMatrix &matrix);

// The next frame draws the whole window: something changed that the record cannot see.
void forceFullFrame();
// Forgets every frame drawn so far (the game's start state); reads WOBBLER_WHOLE_FRAMES.
void resetFramePlan();
