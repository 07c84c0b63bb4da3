// SPDX-License-Identifier: MIT
// autopilot.h -- walks the hero through the game by keys alone: a route planner over each
// scene's walk area and an autopilot that follows the routes, for the story tests
//
// The autopilot only holds arrow keys: it plans a route over the scene's walk
// area (asking mapPnpoly, as the update does), then turns and walks along it
// while the test owns the update's clock.
#pragma once

#include <SDL/SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hotspots.h"
#include "objectloader.h"
#include "scenes.h"

namespace autopilot {

// ---------------------------------------------------------------- the clock

extern int32_t gameClock;  // the SDL tick handed to the update
constexpr int32_t walkFrameMs = 16;
constexpr int32_t idleFrameMs = 40;

// One pass of the main loop: the update up to the new tick, then the frame.
void frame(int32_t ms);

// ---------------------------------------------------------------- where we are

const ModelPart &hero();

struct Point {
    double x, y;
};

Point heroAt();
double distance(Point a, Point b);
std::string text(Point p);

// What the test is doing, for where().
extern std::string storyStep;
// The story step, the hero's spot and the game's state, for failure messages.
std::string where();

// ---------------------------------------------------------------- the keys

// A key as SDL hands it to the game, pressed or released: the symbol alone.
void keyDown(SDLKey sym);
void keyUp(SDLKey sym);
void releaseKeys();
// Presses and releases a verb key; the verbs print the ids of the items they add.
void pressVerb(SDLKey sym);

// ---------------------------------------------------------------- the hotspots

struct Hotspot {
    int32_t scene;
    int32_t id;
    const char *label;
};

// The game's hotspots, in the order it tries them, read from its own table.
extern const std::array<Hotspot, hotspotCount> hotspots;

// Where the game says the hotspot stands, in the hero's placement frame (the
// box where its model is placed).
Point hotspotPoint(const Hotspot &spot);
// True where standing at p names the hotspot: within reach of it and, with
// the given margin, out of reach of every hotspot tried before it.
bool names(const Hotspot &spot, Point p, double margin);

// ---------------------------------------------------------------- the route planner

constexpr double cellSize = 0.1;
enum Room : uint8_t { refused, allowed, clear };  // clear: allowed, and so are its 8 neighbours

// The walk area of one scene sampled on a grid of cell centres, each asked of
// the game's own walk-area test.
struct RouteGrid {
    int32_t scene = -1;
    double x0 = 0, y0 = 0;
    int nx = 0, ny = 0;
    std::vector<uint8_t> room;

    Point centre(int c) const { return {x0 + (c % nx) * cellSize, y0 + (c / nx) * cellSize}; }
    int cellAt(Point p) const {
        const int i = int(std::lround((p.x - x0) / cellSize));
        const int j = int(std::lround((p.y - y0) / cellSize));
        if (i < 0 || j < 0 || i >= nx || j >= ny) return -1;
        return j * nx + i;
    }
    uint8_t roomAt(Point p) const {
        const int c = cellAt(p);
        return c < 0 ? uint8_t(refused) : room[c];
    }
};

// The grid of a scene, built on first use.
const RouteGrid &gridOf(int32_t scene);

// Cheapest ways from one cell to every cell it connects to; going through
// ground next to an edge costs more, so routes keep their distance from it.
struct Reach {
    int start = -1;
    std::vector<double> cost;
    std::vector<int> from;
};

Reach reachFrom(const RouteGrid &grid, Point p);

// ---------------------------------------------------------------- the autopilot

// Game time until the message showing runs out; the clock may jump there
// while no key is held (see autopilot.cpp).
int32_t messageLeftMs();
// Lets the message showing run out, then draws a frame with the verb panel,
// which names the nearest hotspot again.
bool waitForIdle(int32_t limitMs = 30000);
// Walks to the cheapest spot that names the hotspot, waits for any message
// to end and checks that the panel names it.
bool reachHotspot(int32_t id);
// Walks back to a spot, such as the scene's entry.
bool walkTo(Point target);

// ---------------------------------------------------------------- reading the frame back

// Pixels of the frame just presented inside an overlay rectangle that pass a test.
int countPixels(int left, int top, int right, int bottom,
                const std::function<bool(int, int, int)> &wanted);
bool isMagenta(int r, int g, int b);
bool isWhite(int r, int g, int b);
// A speech row without its trailing spaces.
std::string trimmed(const char *row);

}  // namespace autopilot
