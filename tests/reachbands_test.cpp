// SPDX-License-Identifier: MIT
// reachbands_test.cpp -- the reach table over the shipped data: for every story hotspot, the floor
// from which the panel names it (walked to from the scene's entry, as the probes allow) and
// how deep that band is on the side the player comes from
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "actions.h"
#include "game.h"
#include "hotspots.h"
#include "models.h"
#include "physics.h"
#include "scenes.h"
#include "testsupport.h"
#include "walkgrid.h"

namespace {

constexpr float gridStep = 0.1f;  // fine enough for areas to a tenth of a square unit
constexpr int gridReach = 400;    // cells each way from the anchor
constexpr float reach = 5.0f;     // the naming radius
constexpr float pi = 3.14159265358979f;

WalkGrid gridAt(float x, float y) {
    return {x, y, gridStep, gridReach};
}

// Every cell the hero walks to in the current scene, with the length of the walk to it.
using Walk = std::map<GridCell, int>;

// A story hotspot, where it stands (the hero's placement frame) and the way the player comes
// to it, as a unit vector from the hotspot towards him.
struct HotspotCase {
    int32_t id;
    const char *label;
    int32_t scene;
    float x, y;
    float fromX, fromY;
};

struct Figures {
    float area;   // square units of reachable floor that name the hotspot
    float depth;  // the deepest such band along a ray within 45 degrees of the approach
};

// The band along a ray: the length of it, out to the naming radius, that lies on named floor.
Figures measure(const HotspotCase &h, const WalkGrid &grid, const Walk &walk) {
    std::set<GridCell> named;
    for (const auto &[c, steps] : walk)
        if (std::hypot(grid.x(c) - h.x, grid.y(c) - h.y) <= reach + 0.2f &&
            hotspotNamedAt(grid.x(c), grid.y(c)) == h.id)
            named.insert(c);
    Figures f{float(named.size()) * gridStep * gridStep, 0.0f};
    const float approach = std::atan2(h.fromY, h.fromX);
    constexpr float along = 0.02f;
    for (int degree = -45; degree <= 45; ++degree) {
        const float a = approach + float(degree) * pi / 180.0f;
        int inside = 0;
        for (float r = along / 2; r < reach; r += along)
            if (named.count(grid.at(h.x + r * std::cos(a), h.y + r * std::sin(a)))) ++inside;
        f.depth = std::max(f.depth, float(inside) * along);
    }
    return f;
}

class Reach : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startShippedGame()); }
};

TEST_F(Reach, EveryStoryHotspotIsNamedFromADeepWideBandOnItsApproach) {
    const float diagonal = std::sqrt(0.5f);
    // The approach: into the room for the box and the door, off the sand towards the houses
    // and the charterer, up to the counter, in from the hall to its door, up to the button.
    // The positions are typed here on purpose, apart from the game's own table.
    const std::vector<HotspotCase> cases = {
        {0, "Box", sceneHouse, Box.parts[0].x, Box.parts[0].y, diagonal, diagonal},
        {1, "Door", sceneHouse, taloDoorX, taloDoorY, 0.0f, -1.0f},
        {3, "Door to bank", sceneBeach, 4.22f, 2.34f, -1.0f, 0.0f},
        {4, "Shipcharter", sceneBeach, 2.63f, -5.2f, 0.0f, 1.0f},
        {5, "Bank officer", sceneBank, 0.05f, 1.17f, 0.0f, -1.0f},
        {6, "Bank door", sceneBank, 11.13f, -4.29f, -1.0f, 0.0f},
        {7, "Panic Button", sceneIsland, -0.0f, 4.76f, 0.0f, -1.0f},
    };
    struct Entry {
        int32_t scene;
        float x, y;
    };
    // The entries, typed on purpose apart from the scene table: a moved one fails here.
    const std::vector<Entry> entries = {
        {sceneHouse, -3.0f, -3.0f}, {sceneBeach, -3.0f, 7.4f}, {sceneBank, 5.7f, -4.7f}};

    // The island is reached from wherever the charterer was talked to on the beach.
    switchMap(sceneBeach);
    const WalkGrid beachGrid = gridAt(-3.0f, 7.4f);
    const Walk beach = walkFrom(beachGrid, {{0, 0}});
    const std::vector<GridCell> talkSpots = cellsNaming(beachGrid, beach, 4);
    ASSERT_FALSE(talkSpots.empty());

    std::printf("| Hotspot | Named from (square units) | Share of the walk area | Band depth |\n");
    std::printf("|---|---|---|---|\n");
    for (const HotspotCase &h : cases) {
        WalkGrid grid = beachGrid;
        Walk walk;
        if (h.scene == sceneIsland) {
            switchMap(sceneBeach);
            map = sceneIsland;
            walk = walkFrom(grid, talkSpots);
        } else {
            for (const Entry &e : entries)
                if (e.scene == h.scene) grid = gridAt(e.x, e.y);
            switchMap(h.scene);
            walk = walkFrom(grid, {{0, 0}});
        }
        ASSERT_FALSE(walk.empty()) << h.label << ": nowhere to walk";
        const Figures f = measure(h, grid, walk);
        const float total = float(walk.size()) * gridStep * gridStep;
        std::printf("| %s | %.1f | %.1f%% | %.2f |\n", h.label, double(f.area),
                    double(100.0f * f.area / total), double(f.depth));
        EXPECT_GE(f.area, 10.0f) << h.label << " is named from " << f.area << " square units";
        EXPECT_GE(f.depth, 2.0f) << h.label << " is named from a band " << f.depth
                                 << " deep on its approach";
    }
}

// Walking straight at the box, the counter or the button, the hero is stopped by it; the spot
// where he stops, touching it, must be in its reach, well inside the naming radius.
TEST_F(Reach, WhereTheHeroIsStoppedByAThingHeIsInItsReach) {
    struct Approach {
        int32_t id;
        const char *label;
        int32_t scene;
        float x, y;          // the hotspot
        float fromX, fromY;  // unit vector from it towards the hero
    };
    const float diagonal = std::sqrt(0.5f);
    const std::vector<Approach> cases = {
        {0, "Box", sceneHouse, Box.parts[0].x, Box.parts[0].y, diagonal, diagonal},
        {5, "Bank officer", sceneBank, 0.05f, 1.17f, 0.0f, -1.0f},
        {7, "Panic Button", sceneIsland, -0.0f, 4.76f, 0.0f, -1.0f},
    };
    for (const Approach &a : cases) {
        switchMap(a.scene == sceneIsland ? sceneBeach : a.scene);
        map = a.scene;
        // From 8 units out, a step of 0.01 at a time, as the hero walks.
        float stop = -1.0f;
        beginCaptureStdout();
        for (float r = 8.0f; r > 0.0f; r -= 0.01f) {
            if (!standAllowed(a.x + r * a.fromX, a.y + r * a.fromY)) break;
            stop = r;
        }
        endCaptureStdout();
        ASSERT_GT(stop, 0.0f) << a.label << ": the approach is refused from 8 units out";
        ASSERT_LT(stop, 7.99f) << a.label << ": nothing stops the hero on his way";
        EXPECT_EQ(hotspotNamedAt(a.x + stop * a.fromX, a.y + stop * a.fromY), a.id)
            << a.label << " is not named where the hero stops, " << stop << " from it";
        EXPECT_LE(stop, reach - 2.0f) << a.label << ": the hero stops " << stop << " from it";
    }
}

}  // namespace
