// SPDX-License-Identifier: MIT
// states.h -- the scene states the bench draws, and the game brought up and shut down in it
#pragma once

#include <cstddef>
#include <cstdint>

// A scene state: the scene, the hero standing in it, the overlay drawn.
struct State {
    const char *name;
    int32_t scene;
    float x, y, heading;
    bool allItems;    // carry all five items
    int inventoryOn;  // inventory mode, with the fourth item selected
    bool intro;       // the speech box with the intro text instead of the verb panel
};

// One state per scene for the frame figures.
extern const State frameStates[6];
// The pictures that prove a change leaves the frame alone.
extern const State pictureStates[14];

// Puts the game where the state says, the way play gets there.
void enterState(const State &s);
// The bare window: SDL, GL and nothing of the game, the least a frame can cost.
bool openBareWindow();
// The game as SDL_main sets it up, in one window that the bare frames share.
bool startGameInProcess();
// A bare frame: clear and swap.
void emptyFrame();
// The game's own shutdown, without ending the process. Returns 0.
int shutDown();
