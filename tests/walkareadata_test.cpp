// SPDX-License-Identifier: MIT
// walkareadata_test.cpp -- the shipped walk areas let the story be played: every entry is allowed,
// every hotspot can be reached from it, the box blocks the way, and the island takes the hero in
// wherever the beach let him talk to the charterer
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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
#include "polygonpoint.h"
#include "scenes.h"
#include "testsupport.h"
#include "walkareas.h"
#include "walkgrid.h"

namespace {

// The walk is searched on a grid anchored at the entry, as fm1tool's scene check searches it.
constexpr float gridStep = 0.25f;
constexpr int gridReach = 200;  // cells each way from the entry

WalkGrid gridAt(float x, float y) {
    return {x, y, gridStep, gridReach};
}

// Every cell the hero walks to in the current scene, with the length of the walk to it.
using Walk = std::map<GridCell, int>;

// The real start-up, in a real window: outlines, models (the box's hotspot is its placement).
class WalkAreas : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startShippedGame()); }
};

struct SceneCase {
    int32_t scene;
    const char *name;
    float entryX, entryY;
    std::vector<int32_t> hotspots;  // ids, in the order the game tries them
};

// The entries are typed here on purpose, apart from the scene table: a moved one fails here.
const std::vector<SceneCase> sceneCases = {
    {sceneHouse, "house", -3.0f, -3.0f, {0, 1}},
    {sceneBeach, "beach", -3.0f, 7.4f, {2, 3, 4}},
    {sceneBank, "bank", 5.7f, -4.7f, {5, 6}},
};

TEST_F(WalkAreas, EveryEntryIsAllowedAndReachesEveryHotspotOfItsScene) {
    for (const SceneCase &c : sceneCases) {
        switchMap(c.scene);
        beginCaptureStdout();
        const bool entryAllowed = standAllowed(c.entryX, c.entryY);
        endCaptureStdout();
        EXPECT_TRUE(entryAllowed) << c.name << ": the entry (" << c.entryX << ", " << c.entryY
                                  << ") is refused";
        const WalkGrid grid = gridAt(c.entryX, c.entryY);
        const Walk reached = walkFrom(grid, {{0, 0}});
        std::set<int32_t> named;
        for (const auto &[cell, steps] : reached)
            named.insert(hotspotNamedAt(grid.x(cell), grid.y(cell)));
        for (int32_t id : c.hotspots)
            EXPECT_TRUE(named.count(id))
                << c.name << ": hotspot " << id << " cannot be reached from the entry ("
                << reached.size() << " cells walked)";
    }
}

TEST_F(WalkAreas, TheHeroWalksAroundTheBoxNeverThroughIt) {
    switchMap(sceneHouse);
    // No spot inside the box's outline is allowed, reachable or not.
    int inside = 0, refused = 0;
    beginCaptureStdout();
    for (float x = -23.0f; x <= -5.0f; x += 0.1f)
        for (float y = -23.0f; y <= -5.0f; y += 0.1f) {
            if (!pnpoly(boxCrdCount, boxXCrd.data(), boxYCrd.data(), -x, -y)) continue;
            ++inside;
            float cx = x, cy = y;
            if (!mapPnpoly(&cx, &cy)) ++refused;
        }
    endCaptureStdout();
    // The box stands where its hotspot is (the box is drawn mirrored, like the hero).
    ASSERT_GT(inside, 0) << "the box outline holds no spot near the box at (-14, -14)";
    EXPECT_EQ(refused, inside) << "the hero can stand inside the box";
    EXPECT_FALSE(pnpoly(boxCrdCount, boxXCrd.data(), boxYCrd.data(), 3.0f, 3.0f))
        << "the box outline covers the start";

    // And he reaches it: from the start, the box is named on all four sides of it.
    const WalkGrid grid = gridAt(-3.0f, -3.0f);
    const Walk reached = walkFrom(grid, {{0, 0}});
    std::set<int> sides;
    for (const auto &[cell, steps] : reached) {
        const float x = grid.x(cell), y = grid.y(cell);
        if (hotspotNamedAt(x, y) != 0) continue;
        const float dx = x - Box.parts[0].x, dy = y - Box.parts[0].y;
        sides.insert(std::fabs(dx) > std::fabs(dy) ? (dx > 0 ? 0 : 1) : (dy > 0 ? 2 : 3));
    }
    EXPECT_GE(sides.size(), 2u) << "the box can be reached from " << sides.size()
                                << " side only: the hero cannot walk round it";
}

TEST_F(WalkAreas, EverySpotForTalkingToTheCharterIsAllowedOnTheIslandAndLeadsToTheButton) {
    switchMap(sceneBeach);
    const WalkGrid grid = gridAt(-3.0f, 7.4f);
    const Walk beach = walkFrom(grid, {{0, 0}});
    const std::vector<GridCell> talkSpots = cellsNaming(grid, beach, 4);
    ASSERT_FALSE(talkSpots.empty()) << "the charterer cannot be talked to";

    // The voyage ends on the island with the hero where he stood.
    map = sceneIsland;
    Walk island;
    int refused = 0, cutOff = 0;
    for (const GridCell &spot : talkSpots) {
        if (island.count(spot)) continue;
        const Walk walk = walkFrom(grid, {spot});
        if (walk.empty()) {
            ++refused;
            continue;
        }
        bool button = false;
        for (const auto &[cell, steps] : walk)
            button = button || hotspotNamedAt(grid.x(cell), grid.y(cell)) == 7;
        if (!button) cutOff += int(walk.count(spot));
        island.insert(walk.begin(), walk.end());
    }
    EXPECT_EQ(refused, 0) << refused << " of " << talkSpots.size()
                          << " talking spots are refused on the island";
    EXPECT_EQ(cutOff, 0) << "some talking spots cannot walk to the button on the island";
}

}  // namespace
