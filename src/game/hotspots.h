// SPDX-License-Identifier: MIT
// hotspots.h -- the things in each scene the verbs act on, and which one is in reach
#pragma once

#include <cstdint>

constexpr int hotspotCount = 8;

// The house door hotspot.
extern float taloDoorX;
extern float taloDoorY;

// The first hotspot of the current scene within reach of the hero, or -1
// (always -1 in the story scenes, which have none).
int32_t hotspotInReach();
// Finds the nearest hotspot of the scene and draws its name.
void drawNameAndCheckObject();
