// reach_test.cpp -- the reach table over the shipped data: for every story hotspot, the floor
// from which the panel names it (walked to from the scene's entry, as the probes allow) and
// how deep that band is on the side the player comes from
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "actions.h"
#include "game.h"
#include "hotspots.h"
#include "physics.h"
#include "renderer.h"
#include "scenes.h"
#include "testsupport.h"

namespace {

constexpr float gridStep = 0.1f;  // fine enough for areas to a tenth of a square unit
constexpr int gridReach = 400;    // cells each way from the anchor
constexpr float reach = 5.0f;     // the naming radius
constexpr float pi = 3.14159265358979f;

using Cell = std::pair<int, int>;

struct Grid {
    float originX, originY;
    float x(Cell c) const { return originX + gridStep * float(c.first); }
    float y(Cell c) const { return originY + gridStep * float(c.second); }
    Cell at(float x, float y) const {
        return {int(std::lround((x - originX) / gridStep)),
                int(std::lround((y - originY) / gridStep))};
    }
};

bool allowed(float x, float y) {
    float cx = x, cy = y;
    return mapPnpoly(&cx, &cy) == 1;
}

// Every cell the hero walks to from the starts in the current scene.
std::set<Cell> walkFrom(const Grid &grid, const std::vector<Cell> &starts) {
    std::set<Cell> seen, refused;
    std::deque<Cell> open;
    beginCaptureStdout();
    for (const Cell &s : starts)
        if (!seen.count(s) && allowed(grid.x(s), grid.y(s))) {
            seen.insert(s);
            open.push_back(s);
        }
    while (!open.empty()) {
        const Cell c = open.front();
        open.pop_front();
        for (const Cell &d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
            const Cell n{c.first + d.first, c.second + d.second};
            if (std::abs(n.first) > gridReach || std::abs(n.second) > gridReach) continue;
            if (seen.count(n) || refused.count(n)) continue;
            if (!allowed(grid.x(n), grid.y(n))) {
                refused.insert(n);
                continue;
            }
            seen.insert(n);
            open.push_back(n);
        }
    }
    endCaptureStdout();
    return seen;
}

int32_t hotspotAt(float x, float y) {
    Wobbleri.parts[0].x = x;
    Wobbleri.parts[0].y = y;
    drawNameAndCheckObject();
    return closeObject;
}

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
Figures measure(const HotspotCase &h, const Grid &grid, const std::set<Cell> &walk) {
    std::set<Cell> named;
    for (const Cell &c : walk)
        if (std::hypot(grid.x(c) - h.x, grid.y(c) - h.y) <= reach + 0.2f &&
            hotspotAt(grid.x(c), grid.y(c)) == h.id)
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
    void SetUp() override {
        ASSERT_TRUE(openGLWindow());
        beginCaptureStdout();
        initGame();
        initGL();
        resizeWindow(1024, 768);
        endCaptureStdout();
        ASSERT_GT(Wobbleri.partCount, 0) << "data/wobbleri.fm1 did not load";
        ASSERT_GT(Box.partCount, 0) << "data/box.fm1 did not load";
    }
};

TEST_F(Reach, EveryStoryHotspotIsNamedFromADeepWideBandOnItsApproach) {
    const float diagonal = std::sqrt(0.5f);
    // The approach: into the room for the box and the door, off the sand towards the houses
    // and the charterer, up to the counter, in from the hall to its door, up to the button.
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
    const std::vector<Entry> entries = {
        {sceneHouse, -3.0f, -3.0f}, {sceneBeach, -3.0f, 7.4f}, {sceneBank, 5.7f, -4.7f}};

    // The island is reached from wherever the charterer was talked to on the beach.
    switchMap(sceneBeach);
    const Grid beachGrid{-3.0f, 7.4f};
    const std::set<Cell> beach = walkFrom(beachGrid, {{0, 0}});
    std::vector<Cell> talkSpots;
    for (const Cell &c : beach)
        if (hotspotAt(beachGrid.x(c), beachGrid.y(c)) == 4) talkSpots.push_back(c);
    ASSERT_FALSE(talkSpots.empty());

    std::printf("| Hotspot | Named from (square units) | Share of the walk area | Band depth |\n");
    std::printf("|---|---|---|---|\n");
    for (const HotspotCase &h : cases) {
        Grid grid = beachGrid;
        std::set<Cell> walk;
        if (h.scene == sceneIsland) {
            switchMap(sceneBeach);
            map = sceneIsland;
            walk = walkFrom(grid, talkSpots);
        } else {
            for (const Entry &e : entries)
                if (e.scene == h.scene) grid = Grid{e.x, e.y};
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
            if (!allowed(a.x + r * a.fromX, a.y + r * a.fromY)) break;
            stop = r;
        }
        endCaptureStdout();
        ASSERT_GT(stop, 0.0f) << a.label << ": the approach is refused from 8 units out";
        ASSERT_LT(stop, 7.99f) << a.label << ": nothing stops the hero on his way";
        EXPECT_EQ(hotspotAt(a.x + stop * a.fromX, a.y + stop * a.fromY), a.id)
            << a.label << " is not named where the hero stops, " << stop << " from it";
        EXPECT_LE(stop, reach - 2.0f) << a.label << ": the hero stops " << stop << " from it";
    }
}

}  // namespace
