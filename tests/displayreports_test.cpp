// SPDX-License-Identifier: MIT
// displayreports_test.cpp -- on a display that says its refresh rate, the age of the window's
// back buffer and whether it keeps the swap interval (fakedisplay.cpp), the game paces to what
// it says, 60 Hz where it says nothing, and draws over a kept picture only the frame its age names
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "drawtarget.h"
#include "fakedisplay.h"
#include "frame.h"
#include "frameplan.h"
#include "game.h"
#include "models.h"
#include "pace.h"
#include "redraw.h"
#include "renderer.h"
#include "scenes.h"
#include "testsupport.h"

namespace {

// Buffer ages are the window's own buffer's: read when the window opens, the first time a test
// asks for one, so before any.
const bool scalingOff = setenv("SDL12COMPAT_OPENGL_SCALING", "0", 1) == 0;

struct PaceCase {
    const char *what;
    const char *pacing;  // WOBBLER_PACING; null: unset
    double refresh;      // what the display says; 0: nothing
    bool keepsInterval;  // the display keeps the swap interval asked for
    bool paced;
    int64_t period;  // microseconds
    bool swapWaits;
};

const PaceCase paceCases[] = {
    {"nothing said: 60 Hz", nullptr, 0.0, false, true, 16667, false},
    {"nothing said of the rate, the interval kept", nullptr, 0.0, true, true, 16667, true},
    {"60 Hz said", nullptr, 60.0, true, true, 16667, true},
    {"144 Hz said", nullptr, 144.0, true, true, 6944, true},
    {"144 Hz said, the interval not kept", nullptr, 144.0, false, true, 6944, false},
    {"75 Hz said, the setting empty", "", 75.0, true, true, 13333, true},
    {"a rate of its own over the display's", "30", 144.0, true, true, 33333, false},
    {"off", "off", 144.0, true, false, 16667, false},
};

TEST(DisplayReports, ThePaceIsTheDisplaysOr60Hz) {
    ASSERT_TRUE(scalingOff);
    ASSERT_TRUE(openGLWindow());
    for (const PaceCase &c : paceCases) {
        SCOPED_TRACE(c.what);
        if (c.pacing)
            setenv("WOBBLER_PACING", c.pacing, 1);
        else
            unsetenv("WOBBLER_PACING");
        fakeDisplay = FakeDisplay{c.refresh, -1, c.keepsInterval};
        forgetDrawTarget();
        askForSwapInterval();
        startPacing();
        EXPECT_EQ(displayPace.paced, c.paced);
        EXPECT_EQ(displayPace.period, c.period);
        EXPECT_EQ(displayPace.swapWaits, c.swapWaits);
        // A swap interval is asked for only to keep the display's own pace.
        EXPECT_EQ(fakeAskedInterval, c.pacing && *c.pacing ? 0 : 1);
        if (c.swapWaits) {
            // Swaps a refresh apart are swaps that wait; two in a row within half of one are not.
            const int64_t at = 10000000;
            noteSwap(at, false);
            for (int k = 1; k <= 4; ++k) noteSwap(at + k * c.period, true);
            EXPECT_TRUE(displayPace.swapWaits) << "swaps a refresh apart taken for none";
            noteSwap(at + 4 * c.period + c.period / 3, true);
            EXPECT_FALSE(displayPace.swapWaits);
        }
    }
    unsetenv("WOBBLER_PACING");
    fakeDisplay = FakeDisplay{};
    resetPace();
}

// What the frame after five steps in the house sees: a record of the frames the buffer may
// hold, the last of them `count` long, and a buffer of the age the display says.
struct AgeCase {
    const char *what;
    int count;  // frames recorded since the last whole frame (the record keeps four)
    int age;    // what the display says
    FullFrameReason reason;
    int heldAge;  // the frame the box is drawn over
};

const AgeCase ageCases[] = {
    {"the frame shown last", 4, 1, FullFrameReason::none, 1},
    {"one short of the oldest kept", 4, oldestBufferAge - 1, FullFrameReason::none, 3},
    {"the oldest kept", 4, oldestBufferAge, FullFrameReason::none, 4},
    {"one older than the oldest kept", 4, oldestBufferAge + 1, FullFrameReason::bufferTooOld, 0},
    {"far older", 4, 12, FullFrameReason::bufferTooOld, 0},
    {"of no known age", 4, 0, FullFrameReason::bufferUnknown, 0},
    {"the first frame after a whole one, two kept", 2, 2, FullFrameReason::none, 2},
    {"older than the whole frame, two kept", 2, 3, FullFrameReason::bufferTooOld, 0},
};

// One frame as the game draws it.
void drawFrame() {
    const FramePlan plan = prepareFrame();
    drawPlannedFrame(plan);
    finishFrame(plan);
}

bool inside(const PixelBox &b, const PixelBox &r) {
    return b.x >= r.x && b.y >= r.y && b.x + b.w <= r.x + r.w && b.y + b.h <= r.y + r.h;
}

TEST(DisplayReports, TheBoxIsDrawnOverTheFrameTheBuffersAgeNames) {
    ASSERT_TRUE(scalingOff);
    ASSERT_NO_FATAL_FAILURE(startShippedGame());
    showText = 0;
    for (const AgeCase &c : ageCases) {
        SCOPED_TRACE(c.what);
        fakeDisplay = FakeDisplay{0.0, 1, true};
        resetFramePlan();
        ASSERT_EQ(queryDrawTarget().framebuffer, 0) << "not the window's own buffer";
        ASSERT_EQ(queryDrawTarget().bufferAge, 1) << "the display's age not read";
        switchMap(sceneHouse);
        ModelPart *hero = heroPart();
        hero->x = hero->y = -3.0f;
        // A whole frame and five steps fill the record; a whole frame more and the steps after
        // it leave it shorter, with older frames still in it.
        drawFrame();
        std::vector<PixelBox> boxes;  // [0] the frame shown last
        const auto step = [&] {
            hero->x -= 0.5f;
            drawFrame();
            PixelBox box;
            ASSERT_TRUE(heroScreenBox(box));
            boxes.insert(boxes.begin(), box);
        };
        for (int k = 0; k < 5; ++k) ASSERT_NO_FATAL_FAILURE(step());
        ASSERT_EQ(lastFramePlan().reason, FullFrameReason::none);
        if (c.count < oldestBufferAge) {
            forceFullFrame();
            for (int k = 0; k < c.count; ++k) ASSERT_NO_FATAL_FAILURE(step());
        }
        ASSERT_EQ(drawnFrames.count, c.count);

        fakeDisplay.bufferAge = c.age;
        hero->x = -9.0f;
        drawFrame();
        PixelBox now;
        ASSERT_TRUE(heroScreenBox(now));
        const FramePlan &plan = lastFramePlan();
        EXPECT_EQ(plan.reason, c.reason);
        EXPECT_EQ(plan.heldAge, c.heldAge);
        EXPECT_TRUE(plan.present);
        if (c.reason == FullFrameReason::none) {
            // Where he stood in the frame the buffer holds, and where he stands now.
            EXPECT_TRUE(inside(boxes[size_t(c.age - 1)], plan.sceneBox));
            EXPECT_TRUE(inside(now, plan.sceneBox));
            EXPECT_LT(plan.sceneBox.w, sceneScissor[2]);
        } else {
            EXPECT_EQ(plan.sceneBox.w, sceneScissor[2]);
            EXPECT_EQ(plan.sceneBox.h, sceneScissor[3]);
        }
    }
    fakeDisplay = FakeDisplay{};
    freeGLResources();
}

}  // namespace
