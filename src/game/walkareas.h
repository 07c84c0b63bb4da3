// SPDX-License-Identifier: MIT
// walkareas.h -- the five walk-area outlines, their loading, and where the hero may stand
#pragma once

#include <array>
#include <cstdint>

// Walk-area outlines, in the scene's frame (the hero's placement negated).
constexpr int32_t beachCrdCount = 5;
constexpr int32_t taloCrdCount = 6;
constexpr int32_t boxCrdCount = 4;
constexpr int32_t bankCrdCount = 4;
constexpr int32_t landCrdCount = 4;
extern std::array<float, beachCrdCount> beachXCrd, beachYCrd;
extern std::array<float, taloCrdCount> taloXCrd, taloYCrd;
extern std::array<float, boxCrdCount> boxXCrd, boxYCrd;
extern std::array<float, bankCrdCount> bankXCrd, bankYCrd;
extern std::array<float, landCrdCount> landXCrd, landYCrd;

// Loads the five outlines from data/.
void loadWalkAreas();
// 1 when the hero may stand at (*x, *y) in the current scene; prints the
// mirrored position.
int32_t mapPnpoly(float *x, float *y);
// Zeroes the five outlines, as they are before loading.
void resetWalkAreas();
