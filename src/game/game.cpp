// SPDX-License-Identifier: MIT
// game.cpp -- the state every part of the game shares
#include "game.h"

int32_t done = 0;
SDL_Surface *surface = nullptr;
int32_t map = sceneHouse;
int32_t showText = -1;
int32_t action = verbIdle;
int32_t closeObject = -1;

void resetGame() {
    done = 0;
    surface = nullptr;
    map = sceneHouse;
    showText = -1;
    action = verbIdle;
    closeObject = -1;
}
