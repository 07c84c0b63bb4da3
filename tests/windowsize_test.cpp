// SPDX-License-Identifier: MIT
// windowsize_test.cpp -- the window's size: fitted to a screen's work area, kept through full
// screen and back, and a resize to the size it has that sets no mode
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "game.h"
#include "startup.h"
#include "testsupport.h"

namespace {

struct FitCase {
    const char *what;
    WindowSize work, frame, design, want;
};

constexpr std::array fitCases = {
    FitCase{"room to spare: the design's size", {1920, 1040}, {16, 39}, {1024, 768}, {1024, 768}},
    FitCase{"exactly room for it and its frame", {1040, 807}, {16, 39}, {1024, 768}, {1024, 768}},
    // 1280 x 720 at 150 %: 1280 x 680 logical pixels of work area, the height runs out first.
    FitCase{"a scaled laptop screen", {1280, 680}, {16, 39}, {1024, 768}, {854, 641}},
    FitCase{"one row short", {1040, 806}, {16, 39}, {1024, 768}, {1022, 767}},
    FitCase{"a narrow screen: the width runs out first",
            {800, 1200},
            {16, 39},
            {1024, 768},
            {784, 588}},
    FitCase{"no frame (the desktop's size alone)", {1024, 700}, {0, 0}, {1024, 768}, {933, 700}},
    FitCase{"a player's own size, too tall for the screen",
            {1920, 1040},
            {16, 39},
            {900, 1400},
            {643, 1001}},
    FitCase{"a frame larger than the screen", {10, 10}, {16, 39}, {1024, 768}, {1, 1}},
    FitCase{"no design size", {1920, 1040}, {16, 39}, {0, 0}, {1, 1}},
};

TEST(FitWindowSize, KeepsTheDesignWhereItFitsElseTheLargestOfItsShape) {
    for (const FitCase &c : fitCases) {
        const WindowSize got = fitWindowSize(c.work, c.frame, c.design);
        EXPECT_EQ(got.width, c.want.width) << c.what;
        EXPECT_EQ(got.height, c.want.height) << c.what;
        // Never past the room, whatever the case.
        EXPECT_LE(got.width, std::max(1, c.work.width - c.frame.width)) << c.what;
        EXPECT_LE(got.height, std::max(1, c.work.height - c.frame.height)) << c.what;
    }
}

TEST(TakeResize, ToTheSizeTheWindowHasSetsNoMode) {
    ASSERT_TRUE(openGLWindow());
    ASSERT_NE(resizeVideo(1024, 768), nullptr);
    const uint32_t before = modeSets;
    ASSERT_TRUE(takeResize(1024, 768));
    EXPECT_EQ(modeSets, before) << "an echo of the mode set set it again";
    ASSERT_TRUE(takeResize(800, 600));
    EXPECT_EQ(modeSets, before + 1);
    EXPECT_EQ(surface->w, 800);
    EXPECT_EQ(surface->h, 600);
}

// F1 twice, after a resize by the player: the window is back at the player's size.
TEST(ToggleFullScreen, BackAtTheSizeFromBefore) {
    ASSERT_TRUE(openGLWindow());
    ASSERT_NE(resizeVideo(800, 600), nullptr);
    toggleFullScreen();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(fullScreen);
    toggleFullScreen();
    ASSERT_NE(surface, nullptr);
    EXPECT_FALSE(fullScreen);
    EXPECT_EQ(surface->w, 800);
    EXPECT_EQ(surface->h, 600);
    ASSERT_NE(resizeVideo(1024, 768), nullptr);
}

}  // namespace
