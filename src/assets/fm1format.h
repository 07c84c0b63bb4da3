// SPDX-License-Identifier: MIT
// fm1format.h -- the .fm1 model format's limits, shared by its loader, its writer and its checker
#pragma once

#include <cstddef>
#include <cstdint>

// Every line is read with this limit, terminating zero included.
constexpr int fm1LineBufferSize = 255;
// The longest line a model file may hold, not counting its line end.
constexpr size_t fm1MaxLineLength = fm1LineBufferSize - 2;
// A part count is held in eight bits.
constexpr long fm1MaxParts = 255;
// Material slot value of a triangle that keeps whatever material is current.
constexpr uint8_t noMaterial = 255;
// Material lines one part can hold.
constexpr int maxMaterials = 128;
