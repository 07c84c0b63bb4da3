// SPDX-License-Identifier: MIT
// scene.cpp -- checks a scene's walk area against its entry and hotspots with the game's own
// rules, and tells how far the hero walks to each hotspot
#include <SDL/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "actions.h"
#include "fm1tool.h"
#include "game.h"
#include "hotspots.h"
#include "models.h"
#include "physics.h"
#include "polygonpoint.h"
#include "quietstream.h"
#include "renderer.h"
#include "scenes.h"
#include "startup.h"
#include "walkareas.h"
#include "walkgrid.h"

// mapPnpoly prints the mirrored position on every call, and the searches make many thousands
// (walkFrom silences its own); the beach's arrival sound reports on standard error that the
// tool opened no sound device. QuietStream keeps both off the report.

namespace {

// The walk is searched on a grid anchored at the entry, as the data tests search it.
constexpr float gridStep = 0.25f;
constexpr int gridReach = 200;  // cells each way from the entry

WalkGrid gridAt(float x, float y) {
    return {x, y, gridStep, gridReach};
}

// Every hotspot the game names anywhere on the grid, walkable or not: the scene's hotspots.
std::set<int32_t> hotspotsOfScene(const WalkGrid &grid) {
    std::set<int32_t> ids;
    for (int i = -gridReach; i <= gridReach; i += 2)
        for (int j = -gridReach; j <= gridReach; j += 2) {
            const int32_t id = hotspotNamedAt(grid.x({i, j}), grid.y({i, j}));
            if (id >= 0) ids.insert(id);
        }
    return ids;
}

std::string point(float x, float y) {
    char text[64];
    snprintf(text, sizeof text, "(%.2f, %.2f)", double(x), double(y));
    return text;
}

// Reports the walk from one entry: its extent and how far each hotspot lies. Returns the
// number of the scene's hotspots that cannot be reached.
int reportWalk(const WalkGrid &grid, const std::map<GridCell, int> &walk,
               const std::set<int32_t> &ids, const char *from) {
    float lowX = INFINITY, highX = -INFINITY, lowY = INFINITY, highY = -INFINITY;
    struct Reach {
        int spots = 0;
        int steps = -1;
        GridCell first{};
    };
    std::map<int32_t, Reach> reach;
    for (const auto &[cell, steps] : walk) {
        const float x = grid.x(cell), y = grid.y(cell);
        lowX = std::min(lowX, x), highX = std::max(highX, x);
        lowY = std::min(lowY, y), highY = std::max(highY, y);
        const int32_t id = hotspotNamedAt(x, y);
        if (id < 0) continue;
        Reach &r = reach[id];
        ++r.spots;
        if (r.steps < 0 || steps < r.steps) r.steps = steps, r.first = cell;
    }
    printf("  walkable from %s: %zu spots on a %.2f grid (about %.1f square units)", from,
           walk.size(), double(gridStep), double(walk.size()) * gridStep * gridStep);
    if (!walk.empty())
        printf(", x %.2f to %.2f, y %.2f to %.2f", double(lowX), double(highX), double(lowY),
               double(highY));
    printf("\n");
    int unreachable = 0;
    for (int32_t id : ids) {
        auto found = reach.find(id);
        if (found == reach.end()) {
            printf("  hotspot %d: NOT reachable from %s\n", id, from);
            ++unreachable;
            continue;
        }
        const Reach &r = found->second;
        printf("  hotspot %d: named from %d spots; first after a %.2f-unit walk, at %s\n", id,
               r.spots, double(r.steps) * gridStep,
               point(grid.x(r.first), grid.y(r.first)).c_str());
    }
    return unreachable;
}

struct SceneName {
    const char *name;
    int32_t id;
    const char *outline;
};
constexpr SceneName sceneNames[] = {{"house", sceneHouse, "data/talo.crd and data/box.crd"},
                                    {"beach", sceneBeach, "data/beach.crd"},
                                    {"bank", sceneBank, "data/bank.crd"},
                                    {"island", sceneIsland, "data/land.crd"}};

// The house: no spot inside the box's outline may be allowed, and the box must be nameable
// from more than one side.
int checkBox(const WalkGrid &grid, const std::map<GridCell, int> &walk) {
    int inside = 0, allowedInside = 0;
    {
        QuietStream quiet;
        for (int i = -gridReach; i <= gridReach; ++i)
            for (int j = -gridReach; j <= gridReach; ++j) {
                const float x = grid.x({i, j}), y = grid.y({i, j});
                if (!pnpoly(boxCrdCount, boxXCrd.data(), boxYCrd.data(), -x, -y)) continue;
                ++inside;
                if (standAllowed(x, y)) ++allowedInside;
            }
    }
    std::set<int> sides;
    for (const auto &entry : walk) {
        const float x = grid.x(entry.first), y = grid.y(entry.first);
        if (hotspotNamedAt(x, y) != 0) continue;
        const float dx = x - Box.parts[0].x, dy = y - Box.parts[0].y;
        sides.insert(std::fabs(dx) > std::fabs(dy) ? (dx > 0 ? 0 : 1) : (dy > 0 ? 2 : 3));
    }
    printf(
        "  box: %d spots inside its outline, %d of them allowed; named from %zu of its 4 sides\n",
        inside, allowedInside, sides.size());
    int problems = 0;
    if (inside == 0) printf("  PROBLEM: the box outline holds no spot of the grid\n"), ++problems;
    if (allowedInside > 0) printf("  PROBLEM: the hero can stand inside the box\n"), ++problems;
    if (sides.size() < 2) printf("  PROBLEM: the hero cannot walk round the box\n"), ++problems;
    return problems;
}

// The island is entered wherever the hero stood when he talked to the charterer on the beach.
int checkIsland() {
    {
        QuietStream quiet(STDERR_FILENO);
        switchMap(sceneBeach);
    }
    const WalkGrid grid = gridAt(Wobbleri.parts[0].x, Wobbleri.parts[0].y);
    const std::map<GridCell, int> beach = walkFrom(grid, {{0, 0}});
    const std::vector<GridCell> talkSpots = cellsNaming(grid, beach, 4);
    map = sceneIsland;
    const std::set<int32_t> ids = hotspotsOfScene(grid);
    printf(
        "scene island (map %d): outline data/land.crd; entered where the hero talked to the "
        "charterer on the beach: %zu spots\n",
        sceneIsland, talkSpots.size());
    if (talkSpots.empty()) {
        printf("  PROBLEM: the charterer cannot be talked to on the beach\n");
        return 1;
    }
    std::set<GridCell> visited;
    int refused = 0, cutOff = 0;
    std::map<GridCell, int> widest;
    for (const GridCell &spot : talkSpots) {
        if (visited.count(spot)) continue;
        const std::map<GridCell, int> walk = walkFrom(grid, {spot});
        if (walk.empty()) {
            ++refused;
            continue;
        }
        bool button = false;
        for (const auto &entry : walk) {
            visited.insert(entry.first);
            button = button || hotspotNamedAt(grid.x(entry.first), grid.y(entry.first)) == 7;
        }
        if (!button) ++cutOff;
        if (walk.size() > widest.size()) widest = walk;
    }
    printf("  %d of them refused on the island, %d cut off from the button\n", refused, cutOff);
    const int unreachable = reportWalk(grid, widest, ids, "the best of them");
    if (refused) printf("  PROBLEM: the hero can arrive where he may not stand\n");
    if (cutOff || unreachable) printf("  PROBLEM: the button cannot always be reached\n");
    return refused + cutOff + unreachable;
}

}  // namespace

int checkScene(const std::string &name) {
    const SceneName *scene = nullptr;
    for (const SceneName &s : sceneNames)
        if (name == s.name || name == std::to_string(s.id)) scene = &s;
    if (!scene) {
        fprintf(stderr,
                "checkScene: no walk area in scene \"%s\": house, beach, bank or island (0, 1, 2, "
                "4)\n",
                name.c_str());
        return 2;
    }
    // The game's own start-up reads the outlines and places the box, and the hotspot names
    // need the font: a GL context, offscreen when there is no display.
    if (!openGameWindow(64, 64)) {
        SDL_Quit();
        return 1;
    }
    {
        QuietStream quiet;
        startGame(64, 64);
    }
    int problems = 0;
    if (Wobbleri.partCount == 0) {
        fprintf(stderr,
                "checkScene: data/wobbleri.fm1 did not load: run from the folder that "
                "holds data/\n");
        problems = 1;
    } else if (scene->id == sceneIsland) {
        problems = checkIsland();
    } else {
        {
            QuietStream quiet(STDERR_FILENO);
            switchMap(scene->id);
        }
        const float entryX = Wobbleri.parts[0].x, entryY = Wobbleri.parts[0].y;
        const WalkGrid grid = gridAt(entryX, entryY);
        const std::set<int32_t> ids = hotspotsOfScene(grid);
        bool entryAllowed;
        {
            QuietStream quiet;
            entryAllowed = standAllowed(entryX, entryY);
        }
        printf("scene %s (map %d): outline %s\n", scene->name, scene->id, scene->outline);
        printf("  entry %s: %s\n", point(entryX, entryY).c_str(),
               entryAllowed ? "allowed" : "REFUSED");
        const std::map<GridCell, int> walk = walkFrom(grid, {{0, 0}});
        const int unreachable = reportWalk(grid, walk, ids, "the entry");
        if (!entryAllowed) printf("  PROBLEM: the hero may not stand where he enters\n");
        if (unreachable) printf("  PROBLEM: %d hotspots cannot be reached\n", unreachable);
        problems = (entryAllowed ? 0 : 1) + unreachable;
        if (scene->id == sceneHouse) problems += checkBox(grid, walk);
    }
    printf("%s\n", problems ? "problems found" : "ok");
    freeGLResources();
    SDL_Quit();
    return problems ? 1 : 0;
}
