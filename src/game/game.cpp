// SPDX-License-Identifier: MIT
// game.cpp -- the state every part of the game shares, and its seeding
#include "game.h"

#include "inventory.h"
#include "renderer.h"
#include "sound.h"
#include "speech.h"
#include "walkareas.h"

int32_t done = 0;
SDL_Surface *surface = nullptr;
int32_t map = sceneHouse;
int32_t showText = -1;
int32_t action = verbIdle;
int32_t closeObject = -1;

int initGame() {
    // The hero starts with the rubber sausage.
    addInventoryItem(itemSausage);
    loadWalkAreas();
    return 1;
}

void startGame(int width, int height) {
    initGame();
    initGL();
    resizeWindow(width, height);
    clearTimers();
    loadSounds();
}
