// SPDX-License-Identifier: MIT
// scenes.h -- the six scenes, switching between them and drawing them in 3D
#pragma once

#include <cstdint>

// The scene ids and the current scene, map.
#include "game.h"

extern const char voyageText[];
extern const char victoryText[];

// Makes id the current scene (colour, entry position, arrival sound); returns id.
int32_t switchMap(int32_t id);
// Sets the clear colour the current scene has in play again (after a new
// GL context has started from the fixed state).
void restoreSceneColour();
// Forgets the window boxes kept for the models of the scenes (the game's start state).
void resetScenes();
// The scene half of every frame: the perspective view of the current scene.
void drawScene();
