// SPDX-License-Identifier: MIT
// hud_test.cpp -- the overlay read back from a real GL context, and the frame counter
#include "hud.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "actions.h"
#include "fontengine.h"
#include "frame.h"
#include "inventory.h"
#include "models.h"
#include "renderer.h"
#include "scenefixture.h"
#include "scenes.h"
#include "speech.h"
#include "testsupport.h"

namespace {

constexpr std::array<int, 3> wandColour = {0, 200, 0};
constexpr std::array<int, 3> hatColour = {0, 0, 200};
constexpr std::array<int, 3> sausageColour = {200, 200, 0};

// A font whose every glyph is a solid square, so text reads back as the
// exact rectangles the overlay asks for; icons of plain colours; the hero
// at the house door.
struct HudFixture {
    FixtureModels models;
    HudFixture() {
        if (!openGLWindow()) return;
        fixtureGLState();
        glClearColor(0.35f, 0.35f, 0.35f, 1.0f);
        solidTexture(5, 255, 255, 255);
        solidTexture(0, uint8_t(wandColour[0]), uint8_t(wandColour[1]), uint8_t(wandColour[2]));
        solidTexture(1, uint8_t(hatColour[0]), uint8_t(hatColour[1]), uint8_t(hatColour[2]));
        solidTexture(2, uint8_t(sausageColour[0]), uint8_t(sausageColour[1]),
                     uint8_t(sausageColour[2]));
        BuildFont(textureObjects[fontSlot]);
        Wobbleri = fixtureCube(0.2f);
        Box = fixtureCube(0.2f);
        Box.parts[0].x = -14.0f;
        Box.parts[0].y = -14.0f;
        standAt(-2.5f, 0.0f);
        inventory[0] = itemSausage;
        itemCount = 1;
    }
    ~HudFixture() { KillFont(); }
    static void standAt(float x, float y) {
        Wobbleri.parts[0].x = x;
        Wobbleri.parts[0].y = y;
    }
};

Frame drawFrame() {
    drawScene();
    updateOverlay();
    drawHud();
    return Frame::read();
}

long countInPanel(const Frame &f, const std::array<int, 3> &colour) {
    long n = 0;
    for (int y = 618; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) n += near(f.hud(x, y), colour);
    return n;
}

// Width of a text of n glyphs at a scale: 16-unit squares, 14 apart.
int textRight(int x, int n, float scale) {
    return x + int(float(14 * (n - 1) + 16) * scale) - 1;
}

// The rows of a message: solid white from x 10 for exactly as many glyphs as the row holds.
void expectRows(const Frame &f, const std::array<size_t, 5> &lengths) {
    for (int k = 0; k < 5; ++k) {
        const int mid = 628 + 25 * k + 8;
        SCOPED_TRACE("row " + std::to_string(k + 1));
        if (lengths[k] == 0) {
            for (int x = 0; x < 1024; ++x) ASSERT_TRUE(near(f.hud(x, mid), black)) << "x " << x;
            continue;
        }
        const int right = textRight(10, int(lengths[k]), 1.0f);
        EXPECT_TRUE(near(f.hud(9, mid), black));
        for (int x = 10; x <= right; ++x) ASSERT_TRUE(near(f.hud(x, mid), white)) << "x " << x;
        EXPECT_TRUE(near(f.hud(right + 2, mid), black));
    }
}

TEST(Overlay, FirstFrameShowsTheIntroInTheSpeechBox) {
    HudFixture fixture;
    ASSERT_TRUE(openGLWindow());
    const Frame f = drawFrame();
    EXPECT_EQ(showText, 0);
    EXPECT_EQ(drawSpeechStatus, 2);
    EXPECT_EQ(action, verbBusy);
    EXPECT_EQ(std::string(tmpText1) + tmpText2, introText);
    expectRows(f, {70, 58, 0, 0, 0});
    EXPECT_EQ(countInPanel(f, magenta), 0) << "the verb panel showed under the intro";
    // The hero stands at the door, but nothing looked for it.
    EXPECT_EQ(closeObject, -1);
    // The panel's top edge.
    EXPECT_TRUE(near(f.hud(500, 618), black));
    EXPECT_FALSE(near(f.hud(500, 617), black));
}

struct LabelBox {
    const char *text;
    int x, y;
    float scale;
};

// The hotspot name first, then the verb labels and the inventory label.
const LabelBox panelLabels[] = {
    {"Door", 20, 628, 1.2f},         {"(U)se", 1, 678, 1.0f},    {"(T)alk", 130, 678, 1.0f},
    {"(E)xamine", 1, 718, 1.0f},     {"(P)ick", 130, 718, 1.0f}, {"up", 220, 718, 1.0f},
    {"(I)nventory", 255, 668, 0.9f},
};

void expectVerbPanel(const Frame &f) {
    for (const LabelBox &label : panelLabels) {
        SCOPED_TRACE(label.text);
        const int n = int(std::string(label.text).size());
        const int right = textRight(label.x, n, label.scale);
        const int bottom = label.y + int(16 * label.scale) - 1;
        for (int x = label.x; x <= right; ++x) {
            ASSERT_TRUE(near(f.hud(x, label.y + 1), magenta)) << "x " << x;
            ASSERT_TRUE(near(f.hud(x, bottom - 1), magenta)) << "x " << x;
        }
    }
    // Past the end of "(T)alk" and below "(E)xamine" there is only the panel.
    EXPECT_TRUE(near(f.hud(218, 685), black));
    EXPECT_TRUE(near(f.hud(60, 740), black));
    // The divider between verbs and inventory, one unit wide.
    for (int y : {664, 700, 740, 767}) EXPECT_TRUE(near(f.hud(250, y), magenta)) << "y " << y;
    EXPECT_TRUE(near(f.hud(252, 700), black));
    EXPECT_TRUE(near(f.hud(248, 700), black));
    // The line across the panel.
    for (int x : {0, 400, 600, 1023}) {
        EXPECT_TRUE(near(f.hud(x, 662), magenta) || near(f.hud(x, 663), magenta)) << "x " << x;
        EXPECT_TRUE(near(f.hud(x, 660), black)) << "x " << x;
    }
    // The sausage's icon.
    EXPECT_TRUE(near(f.hud(302, 726), sausageColour));
}

TEST(Overlay, VerbPanelReturnsOnTheFrameAfterTheIntroExpires) {
    HudFixture fixture;
    ASSERT_TRUE(openGLWindow());
    drawFrame();
    for (int tick = 1; tick <= 5000; ++tick) {
        runTimers();
        if (tick % 250 == 0) {
            const Frame f = drawFrame();
            ASSERT_EQ(drawSpeechStatus, 2) << "tick " << tick;
            ASSERT_EQ(countInPanel(f, magenta), 0) << "tick " << tick;
        }
    }
    runTimers();
    // The frame whose check finds the slot run out shows an empty panel.
    const Frame expiry = drawFrame();
    EXPECT_EQ(drawSpeechStatus, 1);
    EXPECT_EQ(action, verbIdle);
    EXPECT_EQ(countInPanel(expiry, black), 1024L * 150);
    // A verb before the next frame acts on what is in reach: the door.
    EXPECT_EQ(closeObject, 1);

    const Frame next = drawFrame();
    EXPECT_EQ(closeObject, 1);
    expectVerbPanel(next);
    EXPECT_EQ(countInPanel(next, white), 0);
}

TEST(Overlay, SelectionFrameSurroundsTheSelectedIcon) {
    HudFixture fixture;
    ASSERT_TRUE(openGLWindow());
    showText = 0;  // past the intro
    inventory[1] = itemWand;
    inventory[2] = itemHat;
    itemCount = 3;
    const std::array<std::array<int, 3>, 3> icons = {sausageColour, wandColour, hatColour};

    for (int mode : {0, 1}) {
        for (int32_t s = 0; s < 3; ++s) {
            inventoryMode = mode;
            selectedItem = s;
            const Frame f = drawFrame();
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " selected " + std::to_string(s) +
                             " icon " + std::to_string(i));
                const int left = 270 + 74 * i, right = 334 + 74 * i, midX = 302 + 74 * i;
                const bool framed = mode == 1 && i == s;
                auto edge = [&](int x0, int y0, int x1, int y1) {
                    return near(f.hud(x0, y0), magenta) || near(f.hud(x1, y1), magenta);
                };
                EXPECT_EQ(edge(left - 1, 726, left, 726), framed) << "left edge";
                EXPECT_EQ(edge(right - 1, 726, right, 726), framed) << "right edge";
                EXPECT_EQ(edge(midX, 693, midX, 694), framed) << "top edge";
                EXPECT_EQ(edge(midX, 757, midX, 758), framed) << "bottom edge";
                EXPECT_TRUE(near(f.hud(midX, 726), icons[i])) << "the icon itself";
                EXPECT_TRUE(near(f.hud(left + 3, 697), icons[i])) << "inside the frame";
            }
        }
    }
}

TEST(Overlay, HotspotStaysAsItWasWhileAMessageShows) {
    HudFixture fixture;
    ASSERT_TRUE(openGLWindow());
    showText = 0;
    drawFrame();
    ASSERT_EQ(closeObject, 1);  // the door

    HudFixture::standAt(-14.0f, -14.0f);  // at the box
    addSpeech("It's a door, you stupid.", 3000);
    for (int tick = 1; tick <= 3000; ++tick) {
        runTimers();
        if (tick % 100 == 0) {
            drawFrame();
            ASSERT_EQ(closeObject, 1) << "tick " << tick;
        }
    }
    // The frame that finds the message run out draws no panel, but a verb
    // given before the next one acts on what is in reach now: the box.
    runTimers();
    drawFrame();
    ASSERT_EQ(drawSpeechStatus, 1);
    EXPECT_EQ(closeObject, 0);
    drawFrame();
    EXPECT_EQ(closeObject, 0);  // and the panel names it

    HudFixture::standAt(40.0f, 40.0f);
    drawFrame();
    EXPECT_EQ(closeObject, -1);
}

TEST(Overlay, MessageRowsAreDrawnAsTextNotAsFormats) {
    HudFixture fixture;
    ASSERT_TRUE(openGLWindow());
    showText = 0;
    addSpeech("100%s sure: %d%n", 2000);
    const Frame f = drawFrame();
    expectRows(f, {16, 0, 0, 0, 0});
}

// A clock the test moves by hand, put in the frame counter's place while it lives.
struct HandClock {
    static inline uint32_t now = 0;
    static uint32_t ticks() { return now; }
    HandClock() {
        resetFrameCounter();
        now = 0;
        frameTicks = ticks;
    }
    ~HandClock() {
        frameTicks = SDL_GetTicks;
        resetFrameCounter();
    }
    HandClock(const HandClock &) = delete;
    HandClock &operator=(const HandClock &) = delete;
};

TEST(FrameCounter, ReadsSdlsClockByDefault) {
    EXPECT_EQ(frameTicks, &SDL_GetTicks);
}

// Counted from the clock's start, not from the first frame: frames from 1 s on
// give the first line on the frame at 5 s, the next 5 s after that, and a late
// frame reports the whole gap.
TEST(FrameCounter, ReportsOnceTheClockReachesFiveSeconds) {
    HudFixture fixture;
    ASSERT_TRUE(openGLWindow());
    showText = 0;
    HandClock clock;
    struct Tick {
        uint32_t tick;
        const char *line;  // what the frame at that tick prints
    };
    const Tick frames[] = {
        {1000, ""},
        {2000, ""},
        {3000, ""},
        {4999, ""},
        {5000, "5 frames in 5 seconds = 1 FPS\n"},
        {7000, ""},
        {9999, ""},
        {10000, "3 frames in 5 seconds = 0.6 FPS\n"},
        {14999, ""},
        {17500, "2 frames in 7.5 seconds = 0.266667 FPS\n"},
        {17501, ""},
    };
    for (const Tick &f : frames) {
        HandClock::now = f.tick;
        beginCaptureStdout();
        drawGLScene();
        EXPECT_EQ(endCaptureStdout(), f.line) << "the frame at " << f.tick << " ms";
    }
}

}  // namespace
