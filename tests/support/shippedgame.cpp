// SPDX-License-Identifier: MIT
// shippedgame.cpp -- the game's own start-up from the shipped data/, for the tests of that data
#include <gtest/gtest.h>

#include "game.h"
#include "models.h"
#include "startup.h"
#include "testsupport.h"

void startShippedGame() {
    ASSERT_TRUE(openGLWindow());
    beginCaptureStdout();  // the first item's id and the loader's lines
    startGame(1024, 768);
    endCaptureStdout();
    ASSERT_GT(Wobbleri.partCount, 0) << "data/wobbleri.fm1 did not load";
    ASSERT_GT(Box.partCount, 0) << "data/box.fm1 did not load";
}
