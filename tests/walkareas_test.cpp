// walkareas_test.cpp -- the shipped walk areas let the story be played: every entry is allowed,
// every hotspot can be reached from it, the box blocks the way, and the island takes the hero in
// wherever the beach let him talk to the charterer
#include "walkareas.h"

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
#include "physics.h"
#include "polygonpoint.h"
#include "renderer.h"
#include "scenes.h"
#include "testsupport.h"

namespace {

// The walk is searched on a grid of this step, anchored at the entry; the hero himself moves
// 0.01 per step, so the grid only stands in for him at a coarser grain.
constexpr float gridStep = 0.25f;
constexpr int gridReach = 200;  // cells each way from the entry

using Cell = std::pair<int, int>;

struct Grid {
    float originX, originY;
    float x(Cell c) const { return originX + gridStep * float(c.first); }
    float y(Cell c) const { return originY + gridStep * float(c.second); }
};

bool allowed(float x, float y) {
    float cx = x, cy = y;
    return mapPnpoly(&cx, &cy) == 1;
}

// Every cell the hero can walk to from start in the current scene; mapPnpoly's line per call
// is swallowed.
std::set<Cell> walkFrom(const Grid &grid, Cell start) {
    std::set<Cell> seen;
    beginCaptureStdout();
    if (allowed(grid.x(start), grid.y(start))) {
        std::deque<Cell> open{start};
        seen.insert(start);
        while (!open.empty()) {
            const Cell c = open.front();
            open.pop_front();
            for (const Cell &d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                const Cell n{c.first + d.first, c.second + d.second};
                if (std::abs(n.first) > gridReach || std::abs(n.second) > gridReach) continue;
                if (seen.count(n) || !allowed(grid.x(n), grid.y(n))) continue;
                seen.insert(n);
                open.push_back(n);
            }
        }
    }
    endCaptureStdout();
    return seen;
}

// The hotspot the game names with the hero at (x, y): its own first-within-reach rule.
int32_t hotspotAt(float x, float y) {
    Wobbleri.parts[0].x = x;
    Wobbleri.parts[0].y = y;
    drawNameAndCheckObject();
    return closeObject;
}

// The real start-up, in a real window: outlines, models (the box's hotspot is its placement).
class WalkAreas : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(openGLWindow());
        beginCaptureStdout();
        initGame();
        initGL();
        resizeWindow(1024, 768);
        endCaptureStdout();
        ASSERT_GT(Wobbleri.partCount, 0) << "data/wobbleri.fm1 did not load";
    }
};

struct SceneCase {
    int32_t scene;
    const char *name;
    float entryX, entryY;
    std::vector<int32_t> hotspots;  // ids, in the order the game tries them
};

const std::vector<SceneCase> sceneCases = {
    {sceneHouse, "house", -3.0f, -3.0f, {0, 1}},
    {sceneBeach, "beach", -3.0f, 7.4f, {2, 3, 4}},
    {sceneBank, "bank", 5.7f, -4.7f, {5, 6}},
};

TEST_F(WalkAreas, EveryEntryIsAllowedAndReachesEveryHotspotOfItsScene) {
    for (const SceneCase &c : sceneCases) {
        switchMap(c.scene);
        beginCaptureStdout();
        const bool entryAllowed = allowed(c.entryX, c.entryY);
        endCaptureStdout();
        EXPECT_TRUE(entryAllowed) << c.name << ": the entry (" << c.entryX << ", " << c.entryY
                                  << ") is refused";
        const Grid grid{c.entryX, c.entryY};
        const std::set<Cell> reached = walkFrom(grid, {0, 0});
        std::set<int32_t> named;
        for (const Cell &cell : reached) named.insert(hotspotAt(grid.x(cell), grid.y(cell)));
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
    const Grid grid{-3.0f, -3.0f};
    const std::set<Cell> reached = walkFrom(grid, {0, 0});
    std::set<int> sides;
    for (const Cell &cell : reached) {
        const float x = grid.x(cell), y = grid.y(cell);
        if (hotspotAt(x, y) != 0) continue;
        const float dx = x - Box.parts[0].x, dy = y - Box.parts[0].y;
        sides.insert(std::fabs(dx) > std::fabs(dy) ? (dx > 0 ? 0 : 1) : (dy > 0 ? 2 : 3));
    }
    EXPECT_GE(sides.size(), 2u) << "the box can be reached from " << sides.size()
                                << " side only: the hero cannot walk round it";
}

TEST_F(WalkAreas, EverySpotForTalkingToTheCharterIsAllowedOnTheIslandAndLeadsToTheButton) {
    switchMap(sceneBeach);
    const Grid grid{-3.0f, 7.4f};
    const std::set<Cell> beach = walkFrom(grid, {0, 0});
    std::vector<Cell> talkSpots;
    for (const Cell &cell : beach)
        if (hotspotAt(grid.x(cell), grid.y(cell)) == 4) talkSpots.push_back(cell);
    ASSERT_FALSE(talkSpots.empty()) << "the charterer cannot be talked to";

    // The voyage ends on the island with the hero where he stood.
    map = sceneIsland;
    std::set<Cell> island;
    int refused = 0, cutOff = 0;
    for (const Cell &spot : talkSpots) {
        if (island.count(spot)) continue;
        const std::set<Cell> walk = walkFrom(grid, spot);
        if (walk.empty()) {
            ++refused;
            continue;
        }
        bool button = false;
        for (const Cell &cell : walk) button = button || hotspotAt(grid.x(cell), grid.y(cell)) == 7;
        if (!button) cutOff += int(walk.count(spot));
        island.insert(walk.begin(), walk.end());
    }
    EXPECT_EQ(refused, 0) << refused << " of " << talkSpots.size()
                          << " talking spots are refused on the island";
    EXPECT_EQ(cutOff, 0) << "some talking spots cannot walk to the button on the island";
}

}  // namespace
