// SPDX-License-Identifier: MIT
// walkareas.h -- the five walk-area outlines and their loading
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
