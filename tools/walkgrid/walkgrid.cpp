// SPDX-License-Identifier: MIT
// walkgrid.cpp -- the walk area searched on a grid with the game's own rules
#include "walkgrid.h"

#include <algorithm>
#include <deque>
#include <set>

#include "game.h"
#include "hotspots.h"
#include "models.h"
#include "physics.h"
#include "quietstream.h"
#include "scenes.h"
#include "walkareas.h"

// Answers where the hero may stand and what is named there by putting each position to the game's
// own tests rather than repeating their rules. walkFrom floods outward from the starts through
// standAllowed, and its map is what cellsNaming then filters through hotspotNamedAt. The naming
// query works through the game's shared state, the hero's placement and closeObject, while
// sceneOutline and placementBounds only read the corner tables.
SceneOutline sceneOutline(int32_t scene) {
    switch (scene) {
        case sceneHouse:
            return {taloXCrd.data(), taloYCrd.data(), taloCrdCount};
        case sceneBeach:
            return {beachXCrd.data(), beachYCrd.data(), beachCrdCount};
        case sceneBank:
            return {bankXCrd.data(), bankYCrd.data(), bankCrdCount};
        case sceneIsland:
            return {landXCrd.data(), landYCrd.data(), landCrdCount};
        default:
            return {nullptr, nullptr, 0};
    }
}

PlacementBounds placementBounds(const SceneOutline &outline) {
    PlacementBounds b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int32_t k = 0; k < outline.count; ++k) {
        // Negation swaps the ends: corners at x = 2 and 5 give lowX = -5 and highX = -2. An
        // outline with no corners leaves the infinities inverted, so check count before using the
        // box.
        b.lowX = std::min(b.lowX, -outline.x[k]);
        b.highX = std::max(b.highX, -outline.x[k]);
        b.lowY = std::min(b.lowY, -outline.y[k]);
        b.highY = std::max(b.highY, -outline.y[k]);
    }
    return b;
}

bool standAllowed(float x, float y) {
    float cx = x, cy = y;
    return mapPnpoly(&cx, &cy) == 1;
}

// Overwrites the placement and closeObject without restoring them, so a caller that needs the old
// values saves them first. Wobbleri must have at least one part.
int32_t hotspotNamedAt(float x, float y) {
    Wobbleri.parts[0].x = x;
    Wobbleri.parts[0].y = y;
    drawNameAndCheckObject();
    return closeObject;
}

std::vector<GridCell> cellsNaming(const WalkGrid &grid, const std::map<GridCell, int> &walk,
                                  int32_t id) {
    std::vector<GridCell> cells;
    // The map iterates in cell order, by first and then second, not by walking distance.
    for (const auto &entry : walk)
        if (hotspotNamedAt(grid.x(entry.first), grid.y(entry.first)) == id)
            cells.push_back(entry.first);
    return cells;
}

std::map<GridCell, int> walkFrom(const WalkGrid &grid, const std::vector<GridCell> &starts) {
    std::map<GridCell, int> seen;
    std::set<GridCell> refused;  // asked once: the searches reach most edge cells many times
    std::deque<GridCell> open;
    QuietStream quiet;
    for (const GridCell &s : starts)
        if (!seen.count(s) && standAllowed(grid.x(s), grid.y(s))) {
            seen[s] = 0;
            open.push_back(s);
        }
    // First in, first out: cells leave in order of distance, so the first length recorded for a
    // cell is its shortest.
    while (!open.empty()) {
        const GridCell c = open.front();
        open.pop_front();
        for (const GridCell &d :
             {GridCell{1, 0}, GridCell{-1, 0}, GridCell{0, 1}, GridCell{0, -1}}) {
            const GridCell n{c.first + d.first, c.second + d.second};
            if (!grid.holds(n) || seen.count(n) || refused.count(n)) continue;
            if (!standAllowed(grid.x(n), grid.y(n))) {
                refused.insert(n);
                continue;
            }
            // Recorded on queueing, not on removal, so no cell is queued twice.
            seen[n] = seen[c] + 1;
            open.push_back(n);
        }
    }
    return seen;
}
