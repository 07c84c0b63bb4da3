// SPDX-License-Identifier: MIT
// hotspots.h -- the things in each scene the verbs act on, and which one is in reach
#pragma once

#include <cstdint>

constexpr int hotspotCount = 8;
// The hero names a hotspot from this far away, or nearer.
constexpr float hotspotReach = 5.0f;

// The house door hotspot.
extern float taloDoorX;
extern float taloDoorY;

// The scene a hotspot stands in, or -1 for an id that names none.
int32_t hotspotScene(int32_t id);
// The name the panel shows for a hotspot, or null for an id that names none.
const char *hotspotLabel(int32_t id);
// Where a hotspot stands in the hero's placement frame (the box where its model
// is placed, the house door where taloDoorX/Y say); false when it has no place
// to test (an unloaded box, or an id that names none).
bool hotspotSpot(int32_t id, float &x, float &y);

// The first hotspot of the current scene within reach of the hero, or -1
// (always -1 in the story scenes, which have none).
int32_t hotspotInReach();
// What the verbs act on, as the verb panel finds it: the hotspot in reach, in a scene that has
// hotspots; returns the name the panel shows for it, or null. A frame that keeps the panel it
// drew last still finds it.
const char *checkObject();
// Finds the nearest hotspot of the scene and draws its name.
void drawNameAndCheckObject();
// Puts the house door back where it starts.
void resetHotspots();
