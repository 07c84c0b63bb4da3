// SPDX-License-Identifier: MIT
// walkoverlay.h -- paints, over a rendered scene, the floor where the walk test lets the hero's
// centre stand and the part of it from which each hotspot is named
#pragma once

#include <cstdint>
#include <vector>

// The pictures the overlay is painted over: 1024 x 768, rows top first.
constexpr int overlayWidth = 1024, overlayHeight = 768;

// rgb is the frame just drawn for scene (3 bytes a pixel) and depth its depth buffer (one float
// a pixel, same rows); the walk area is drawn in the hero's own frame through the game's
// scene code, hidden where the frame shows something in front of the floor. Leaves the game's
// models, textures and the hero's placement as it found them.
void paintWalkOverlay(int32_t scene, std::vector<unsigned char> &rgb,
                      const std::vector<float> &depth);

// The same over the frame just presented, whose depth buffer is still the GL's: rgb holds that
// frame's pixels (rows top first), as read back after the swap.
void paintWalkOverlayOnFrame(int32_t scene, std::vector<unsigned char> &rgb);
