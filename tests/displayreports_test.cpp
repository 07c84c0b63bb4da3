// SPDX-License-Identifier: MIT
// displayreports_test.cpp -- on a display that says its refresh rate, the age of the window's
// back buffer and whether it keeps the swap interval (fakedisplay.cpp), the game paces to what
// it says, 60 Hz where it says nothing, and draws over a kept picture only the frame its age names
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "speech.h"
#include "testsupport.h"
// Last: Xlib's macros would rename what the headers above declare.
#include "xscreen.h"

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

uint64_t hashPixels(const std::vector<unsigned char> &rgb) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : rgb) h = (h ^ c) * 1099511628211ull;
    return h;
}

// What the window shows on each frame of a walk round the house's box (he turns as he goes,
// stands a while, reads a message that comes and goes), every frame drawn as the game draws it
// or whole.
struct ShownWalk {
    std::vector<uint64_t> screens;
    int unlike = 0;           // frames the window showed otherwise than the kept buffer holds
    int partial = 0;          // frames that drew only a box of the scene
    long long boxPixels = 0;  // the pixels of those boxes
    int kept = 0;             // frames drawn into the game's own framebuffer object
    bool readable = true;
};

ShownWalk walkAndLook(const ScreenWindow &window, bool whole) {
    ShownWalk walk;
    switchMap(sceneHouse);
    resetSpeech();
    ModelPart *hero = heroPart();
    hero->x = hero->y = -3.0f;
    hero->rotZ = hero->rotY = 0.0f;
    forceFullFrame();
    drawGLScene();
    for (int i = 0; i < 48; ++i) {
        if (i < 36 && i % 12 < 9) {
            const float angle = float(i) * 0.15f;
            hero->x = -3.0f - 4.0f * std::sin(angle);
            hero->y = -3.0f - 3.0f * (1.0f - std::cos(angle));
            hero->rotZ = float(i) * 10.0f;
            hero->rotY = 8.0f * std::sin(float(i));
        }
        if (i == 20) addSpeech("A word while he walks.", 6);
        runTimers();
        if (whole) forceFullFrame();
        drawGLScene();
        const FramePlan &plan = lastFramePlan();
        walk.kept +=
            keptBufferName() != 0 && plan.shows.view.framebuffer == GLint(keptBufferName());
        if (plan.present && plan.reason == FullFrameReason::none) {
            ++walk.partial;
            walk.boxPixels += (long long)plan.sceneBox.w * plan.sceneBox.h;
        }
        const std::vector<unsigned char> screen = readScreen(window, 1024, 768);
        walk.readable = walk.readable && !screen.empty();
        std::vector<unsigned char> frame(screen.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, frame.data());
        walk.unlike += frame != screen;
        walk.screens.push_back(hashPixels(screen));
    }
    return walk;
}

// Where nothing says how old the window's back buffer is, the game keeps its frames in a
// framebuffer object of its own and copies it to the window at the swap: a walk then draws only
// Wobbler's boxes, and the window shows, frame for frame, what it shows when each is drawn
// whole.
TEST(DisplayReports, WithNoAgeSaidTheWindowShowsTheWholeFramesFromAKeptBuffer) {
    ASSERT_TRUE(scalingOff);
    fakeDisplay = FakeDisplay{};
    ASSERT_NO_FATAL_FAILURE(startShippedGame());
    showText = 0;
    ScreenWindow window;
    ASSERT_TRUE(windowOnScreen(window)) << "the game's window never came on screen at depth 24";
    const ShownWalk drawn = walkAndLook(window, false);
    const ShownWalk whole = walkAndLook(window, true);
    ASSERT_TRUE(drawn.readable && whole.readable) << "the window's picture could not be read";
    EXPECT_EQ(drawn.kept, 48) << "frames drawn into the window's own buffer";
    EXPECT_GT(drawn.partial, 24);
    EXPECT_LT(drawn.boxPixels, (long long)drawn.partial * 1024 * 768 / 4);
    EXPECT_EQ(whole.partial, 0);
    EXPECT_EQ(drawn.unlike, 0) << "frames the window showed otherwise than drawn";
    EXPECT_EQ(whole.unlike, 0);
    int differing = 0;
    for (size_t i = 0; i < drawn.screens.size(); ++i)
        differing += drawn.screens[i] != whole.screens[i];
    EXPECT_EQ(differing, 0) << "frames the window showed otherwise than drawn whole";

    // Every frame drawn whole wants nothing kept: the window's own buffer again.
    drawnFrames.everyFrameWhole = true;
    drawGLScene();
    EXPECT_EQ(keptBufferName(), 0u);
    EXPECT_EQ(lastFramePlan().shows.view.framebuffer, 0);
    freeGLResources();
}

}  // namespace
