// SPDX-License-Identifier: MIT
// walkgrid.h -- the walk area searched on a grid with the game's own rules: where the hero may
// stand, which hotspot is named there, and every spot he walks to from where he enters
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

using GridCell = std::pair<int, int>;

// A square grid in the hero's placement frame, anchored at an entry and reaching `reach` cells
// each way from it. The hero himself moves 0.01 per step: the grid only stands in for him at a
// coarser grain.
struct WalkGrid {
    float originX, originY;
    float step;
    int reach;

    float x(GridCell c) const { return originX + step * float(c.first); }
    float y(GridCell c) const { return originY + step * float(c.second); }
    GridCell at(float px, float py) const {
        return {int(std::lround((px - originX) / step)), int(std::lround((py - originY) / step))};
    }
    bool holds(GridCell c) const {
        return std::abs(c.first) <= reach && std::abs(c.second) <= reach;
    }
};

// The outline that bounds a scene's walk area, in the walk-area frame (the negation of the hero's
// placement); no corners in the scenes that have none (the voyage and the ending).
struct SceneOutline {
    const float *x, *y;
    int32_t count;
};
SceneOutline sceneOutline(int32_t scene);

// The box round an outline's corners in the hero's placement frame.
struct PlacementBounds {
    float lowX, lowY, highX, highY;
};
PlacementBounds placementBounds(const SceneOutline &outline);

// True where mapPnpoly lets the hero's centre stand in the current scene. It prints its line, as
// mapPnpoly does: many calls want a QuietStream around them.
bool standAllowed(float x, float y);

// The hotspot the game names with the hero at (x, y), by its own first-within-reach rule (-1:
// none); the hero is left standing there.
int32_t hotspotNamedAt(float x, float y);

// The cells of a walk from which the game names hotspot id, in the walk's order.
std::vector<GridCell> cellsNaming(const WalkGrid &grid, const std::map<GridCell, int> &walk,
                                  int32_t id);

// Every cell the hero walks to from the starts in the current scene, a step to one of four
// neighbours at a time, with the length of the walk to it in cells (0 at a start). A start he
// may not stand on leads nowhere. mapPnpoly's lines are silenced.
std::map<GridCell, int> walkFrom(const WalkGrid &grid, const std::vector<GridCell> &starts);
