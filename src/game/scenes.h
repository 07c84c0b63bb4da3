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
struct FramePlan;

// Whether a scene draws the hero: every scene with a camera does.
bool sceneShowsHero(int32_t id);
// The story step of the current scene, taken every frame before it is planned: the voyage's
// and the ending's texts.
void takeSceneStep();
// The scene half of a frame as its plan says: whole, only inside its box, or not at all.
void drawScene(const FramePlan &plan);
// The scene half of a frame drawn whole outside the game's planned frames, story step included
// (tools and tests); the next planned frame is then whole too.
void drawScene();
