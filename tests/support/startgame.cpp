// SPDX-License-Identifier: MIT
// startgame.cpp -- how a test starts the game: the game's own window, and its own start-up
// from the shipped data/
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include "game.h"
#include "models.h"
#include "startup.h"
#include "testsupport.h"

bool openGLWindow(int width, int height) {
    // A test that shut SDL down took the window with it.
    static bool open = false;
    if (open && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetVideoSurface()) {
        // The state reset before every test forgets the surface; the window is still the game's.
        surface = SDL_GetVideoSurface();
        return true;
    }
    if (!openGameWindow(width, height)) {
        ADD_FAILURE() << "openGameWindow failed: " << SDL_GetError();
        return false;
    }
    open = true;
    return true;
}

void startShippedGame() {
    ASSERT_TRUE(openGLWindow());
    beginCaptureStdout();  // the first item's id and the loader's lines
    startGame(1024, 768);
    endCaptureStdout();
    ASSERT_GT(Wobbleri.partCount, 0) << "data/wobbleri.fm1 did not load";
    ASSERT_GT(Box.partCount, 0) << "data/box.fm1 did not load";
}
