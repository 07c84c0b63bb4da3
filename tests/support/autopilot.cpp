// SPDX-License-Identifier: MIT
// autopilot.cpp -- walks the hero through the game by keys alone: a route planner over each
// scene's walk area and an autopilot that follows the routes, for the story tests
#include "autopilot.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <queue>

#include "actions.h"
#include "frame.h"
#include "input.h"
#include "models.h"
#include "physics.h"
#include "scenes.h"
#include "speech.h"
#include "streams.h"
#include "walkareas.h"
#include "walkgrid.h"

namespace autopilot {

int32_t gameClock = 0;

// One pass of the main loop: the update up to the new tick, then the frame.
void frame(int32_t ms) {
    gameClock += ms;
    QuietStream quiet;
    calculatePhysicsAt(gameClock);
    drawGLScene();
}

// ---------------------------------------------------------------- where we are

const ModelPart &hero() {
    return Wobbleri.parts[0];
}

Point heroAt() {
    return {hero().x, hero().y};
}

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::string text(Point p) {
    char out[64];
    snprintf(out, sizeof out, "(%.2f, %.2f)", p.x, p.y);
    return out;
}

std::string storyStep = "start-up";

std::string where() {
    char text[320];
    snprintf(text, sizeof text,
             "stopped at story step \"%s\": hero at (%.3f, %.3f) heading %.1f, map %d, "
             "closeObject %d, action %d, game time %d ms",
             storyStep.c_str(), hero().x, hero().y, hero().rotZ, map, closeObject, action,
             gameClock);
    return text;
}

// ---------------------------------------------------------------- the keys

void keyDown(SDLKey sym) {
    SDL_keysym key{};
    key.sym = sym;
    handleKeyPressed(&key);
}

void keyUp(SDLKey sym) {
    SDL_keysym key{};
    key.sym = sym;
    handleKeyUp(&key);
}

struct HeldKeys {
    bool up = false, left = false, right = false;
} held;

// Releasing either turn key stops any turn, so the other key is let go before
// a new one goes down.
void holdKeys(Turn turn, bool walk) {
    const auto let = [](bool &isHeld, bool want, SDLKey sym) {
        if (isHeld && !want) keyUp(sym);
        if (!isHeld && want) keyDown(sym);
        isHeld = want;
    };
    let(held.left, turn == turnLeft, SDLK_LEFT);
    let(held.right, turn == turnRight, SDLK_RIGHT);
    let(held.up, walk, SDLK_UP);
}

void releaseKeys() {
    holdKeys(turnNone, false);
}

// The verbs print the ids of the items they add.
void pressVerb(SDLKey sym) {
    QuietStream quiet;
    keyDown(sym);
    keyUp(sym);
}

// ---------------------------------------------------------------- the hotspots

const std::array<Hotspot, hotspotCount> hotspots = [] {
    std::array<Hotspot, hotspotCount> spots{};
    for (int32_t id = 0; id < hotspotCount; ++id)
        spots[size_t(id)] = {hotspotScene(id), id, hotspotLabel(id)};
    return spots;
}();

Point hotspotPoint(const Hotspot &spot) {
    float x = NAN, y = NAN;
    hotspotSpot(spot.id, x, y);
    return {x, y};
}

// True where standing at p names the hotspot: within reach of it and, with
// the given margin, out of reach of every hotspot tried before it.
bool names(const Hotspot &spot, Point p, double margin) {
    if (distance(p, hotspotPoint(spot)) > hotspotReach - margin) return false;
    for (const Hotspot &before : hotspots)
        if (before.scene == spot.scene && before.id < spot.id &&
            distance(p, hotspotPoint(before)) <= hotspotReach + margin)
            return false;
    return true;
}

// ---------------------------------------------------------------- the route planner

bool allowedIn(int32_t scene, Point p) {
    const int32_t saved = map;
    map = scene;
    const bool ok = standAllowed(float(p.x), float(p.y));
    map = saved;
    return ok;
}

RouteGrid buildGrid(int32_t scene) {
    RouteGrid grid;
    grid.scene = scene;
    const SceneOutline outline = sceneOutline(scene);
    if (outline.count == 0) return grid;
    const PlacementBounds bounds = placementBounds(outline);
    const double minX = bounds.lowX, maxX = bounds.highX, minY = bounds.lowY, maxY = bounds.highY;
    grid.x0 = std::floor(minX) - 1.0;
    grid.y0 = std::floor(minY) - 1.0;
    grid.nx = int((maxX - grid.x0) / cellSize) + 12;
    grid.ny = int((maxY - grid.y0) / cellSize) + 12;
    grid.room.assign(size_t(grid.nx) * grid.ny, refused);
    QuietStream quiet;
    for (int c = 0; c < grid.nx * grid.ny; c++)
        if (allowedIn(scene, grid.centre(c))) grid.room[c] = allowed;
    for (int j = 1; j + 1 < grid.ny; j++)
        for (int i = 1; i + 1 < grid.nx; i++) {
            bool all = true;
            for (int dj = -1; dj <= 1 && all; dj++)
                for (int di = -1; di <= 1 && all; di++)
                    all = grid.room[(j + dj) * grid.nx + i + di] != refused;
            if (all) grid.room[j * grid.nx + i] = clear;
        }
    return grid;
}

const RouteGrid &gridOf(int32_t scene) {
    static std::array<RouteGrid, 6> grids;
    if (grids[scene].scene != scene) grids[scene] = buildGrid(scene);
    return grids[scene];
}

Reach reachFrom(const RouteGrid &grid, Point p) {
    Reach reach;
    reach.cost.assign(grid.room.size(), std::numeric_limits<double>::infinity());
    reach.from.assign(grid.room.size(), -1);
    // The hero's own spot may lie between cells: start from the nearest allowed one.
    double best = 0.2;
    const int nearest = grid.cellAt(p);
    if (nearest < 0) return reach;
    for (int dj = -1; dj <= 1; dj++)
        for (int di = -1; di <= 1; di++) {
            const int c = nearest + dj * grid.nx + di;
            if (c < 0 || c >= int(grid.room.size()) || grid.room[c] == refused) continue;
            const double d = distance(p, grid.centre(c));
            if (d < best) best = d, reach.start = c;
        }
    if (reach.start < 0) return reach;
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    reach.cost[reach.start] = 0;
    open.push({0.0, reach.start});
    while (!open.empty()) {
        const auto [cost, c] = open.top();
        open.pop();
        if (cost > reach.cost[c]) continue;
        const int i = c % grid.nx, j = c / grid.nx;
        for (int dj = -1; dj <= 1; dj++)
            for (int di = -1; di <= 1; di++) {
                if ((di == 0 && dj == 0) || i + di < 0 || j + dj < 0 || i + di >= grid.nx ||
                    j + dj >= grid.ny)
                    continue;
                const int n = (j + dj) * grid.nx + i + di;
                if (grid.room[n] == refused) continue;
                const double step = (di != 0 && dj != 0) ? M_SQRT2 : 1.0;
                const double next = cost + step * (grid.room[n] == clear ? 1.0 : 6.0);
                if (next < reach.cost[n]) {
                    reach.cost[n] = next;
                    reach.from[n] = c;
                    open.push({next, n});
                }
            }
    }
    return reach;
}

// The straight way from a to b stays on ground at least as open as its ends.
bool straightWay(const RouteGrid &grid, Point a, Point b) {
    const uint8_t need = std::max<uint8_t>(allowed, std::min(grid.roomAt(a), grid.roomAt(b)));
    const int samples = int(std::ceil(distance(a, b) / 0.03)) + 1;
    for (int s = 0; s <= samples; s++) {
        const double t = double(s) / samples;
        if (grid.roomAt({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}) < need) return false;
    }
    return true;
}

// Waypoints from the hero's spot to the goal cell, with every corner that a
// straight way can skip taken out.
std::vector<Point> route(const RouteGrid &grid, const Reach &reach, Point from, int goal) {
    std::vector<Point> cells;
    for (int c = goal; c >= 0; c = reach.from[c]) cells.push_back(grid.centre(c));
    cells.push_back(from);
    std::reverse(cells.begin(), cells.end());
    std::vector<Point> way = {from};
    size_t at = 0;
    while (at + 1 < cells.size()) {
        size_t next = at + 1;
        for (size_t k = cells.size() - 1; k > at + 1; k--)
            if (straightWay(grid, cells[at], cells[k])) {
                next = k;
                break;
            }
        way.push_back(cells[next]);
        at = next;
    }
    return way;
}

// ---------------------------------------------------------------- the autopilot

// Heading h walks along (sin h, -cos h) of the placement frame.
double headingTowards(Point from, Point to) {
    return std::atan2(to.x - from.x, -(to.y - from.y)) * 180.0 / M_PI;
}

double wrapDegrees(double a) {
    a = std::fmod(a, 360.0);
    if (a > 180.0) a -= 360.0;
    if (a <= -180.0) a += 360.0;
    return a;
}

// Walks the waypoints by holding keys: turn on the spot towards the next one,
// walk while aimed, and steer a little on the way. Fails when the hero makes
// no headway for several seconds of game time.
bool followRoute(const std::vector<Point> &way) {
    constexpr double aimed = 1.0, steerWhileWalking = 6.0, arrived = 0.03, passed = 0.12;
    constexpr int32_t patience = 4000;
    double bestLeft = std::numeric_limits<double>::infinity();
    int32_t sinceBest = 0;
    size_t next = 1;
    while (next < way.size()) {
        const Point p = heroAt();
        const double d = distance(p, way[next]);
        const bool last = next + 1 == way.size();
        if (d < (last ? arrived : passed)) {
            next++;
            continue;
        }
        double left = d;
        for (size_t k = next; k + 1 < way.size(); k++) left += distance(way[k], way[k + 1]);
        if (left < bestLeft - 0.01) {
            bestLeft = left;
            sinceBest = 0;
        } else if (sinceBest > patience) {
            releaseKeys();
            ADD_FAILURE() << "the hero makes no headway towards waypoint " << next << " of "
                          << way.size() - 1 << " at " << text(way[next]) << ", " << left
                          << " units from the goal; " << where();
            return false;
        }
        const double error = wrapDegrees(headingTowards(p, way[next]) - hero().rotZ);
        const Turn turn = error > aimed ? turnLeft : error < -aimed ? turnRight : turnNone;
        // Steering on the move only far from the mark: close to it the hero
        // would circle it.
        const bool walk = turn == turnNone || (d > 1.0 && std::fabs(error) < steerWhileWalking);
        // Short frames at the end of a turn or a walk, so the hero stops on his mark.
        int32_t ms = walkFrameMs;
        if (turn != turnNone)
            ms = std::clamp(int32_t(std::ceil(std::fabs(error) / rotateSpeed)), 1, ms);
        else
            ms = std::clamp(int32_t(d / moveSpeed), 1, ms);
        holdKeys(turn, walk);
        frame(ms);
        sinceBest += ms;
    }
    releaseKeys();
    return true;
}

// Game time until the message showing runs out: its countdown turns negative
// on the step after it reaches 0. While a message is up and no key is held
// nothing but the countdowns moves, so the clock may jump there in one frame
// instead of drawing every frame in between. A message that got no countdown
// (the pool ran dry) is waited for frame by frame.
int32_t messageLeftMs() {
    const bool keyHeld = held.up || held.left || held.right;
    if (drawSpeechStatus > 1 && speechTimer <= 0 && !keyHeld) {
        const int32_t left = timer[size_t(-speechTimer)];
        if (left >= 0) return left + 1;
    }
    return idleFrameMs;
}

// Lets the message showing run out, then draws a frame with the verb panel,
// which names the nearest hotspot again.
bool waitForIdle(int32_t limitMs) {
    int32_t waited = 0;
    while (action != verbIdle || drawSpeechStatus > 1) {
        if (waited > limitMs) {
            ADD_FAILURE() << "the message \"" << tmpText1 << "\" is still up after " << waited
                          << " ms; " << where();
            return false;
        }
        const int32_t ms = messageLeftMs();
        frame(ms);
        waited += ms;
    }
    frame(walkFrameMs);
    return true;
}

// Any route at all starts from a spot the walk area allows.
bool heroCanMove() {
    QuietStream quiet;
    return allowedIn(map, heroAt());
}

// Walks to the cheapest spot that names the hotspot, waits for any message
// to end and checks that the panel names it.
bool reachHotspot(int32_t id) {
    const Hotspot &spot = hotspots[id];
    if (map != spot.scene) {
        ADD_FAILURE() << "hotspot \"" << spot.label << "\" is in scene " << spot.scene
                      << ", not here; " << where();
        return false;
    }
    if (!heroCanMove()) {
        ADD_FAILURE() << "the walk area of scene " << map << " refuses the hero's spot "
                      << text(heroAt()) << ", so he cannot take a step; " << where();
        return false;
    }
    const RouteGrid &grid = gridOf(map);
    const Reach reach = reachFrom(grid, heroAt());
    if (reach.start < 0) {
        ADD_FAILURE() << "no allowed ground next to the hero in scene " << map << "; " << where();
        return false;
    }
    // Prefer open ground well inside the hotspot's reach; settle for less.
    int goal = -1;
    const std::array<std::pair<Room, double>, 2> tries = {{{clear, 0.25}, {allowed, 0.02}}};
    for (const auto &[room, margin] : tries) {
        for (size_t c = 0; c < grid.room.size(); c++)
            if (grid.room[c] >= room && std::isfinite(reach.cost[c]) &&
                names(spot, grid.centre(int(c)), margin) &&
                (goal < 0 || reach.cost[c] < reach.cost[goal]))
                goal = int(c);
        if (goal >= 0) break;
    }
    if (goal < 0) {
        double nearest = std::numeric_limits<double>::infinity();
        Point nearestAt{};
        for (size_t c = 0; c < grid.room.size(); c++) {
            const double d = distance(grid.centre(int(c)), hotspotPoint(spot));
            if (std::isfinite(reach.cost[c]) && d < nearest)
                nearest = d, nearestAt = grid.centre(int(c));
        }
        ADD_FAILURE() << "hotspot \"" << spot.label << "\" at " << text(hotspotPoint(spot))
                      << " cannot be reached in scene " << map
                      << ": no reachable allowed spot within " << hotspotReach
                      << " of it and out of reach of the hotspots before it (the nearest reachable"
                      << " spot is " << text(nearestAt) << ", " << nearest << " away); " << where();
        return false;
    }
    if (!followRoute(route(grid, reach, heroAt(), goal))) return false;
    if (!waitForIdle()) return false;
    if (closeObject != spot.id) {
        ADD_FAILURE() << "the panel should name \"" << spot.label << "\" (" << spot.id << "); "
                      << where();
        return false;
    }
    return true;
}

// Walks back to a spot, such as the scene's entry.
bool walkTo(Point target) {
    const RouteGrid &grid = gridOf(map);
    const Reach reach = reachFrom(grid, heroAt());
    // The spot itself may lie between cells: aim for the nearest reachable one.
    int goal = -1;
    const int nearest = grid.cellAt(target);
    for (int dj = -1; dj <= 1 && nearest >= 0; dj++)
        for (int di = -1; di <= 1; di++) {
            const int c = nearest + dj * grid.nx + di;
            if (c < 0 || c >= int(grid.room.size()) || !std::isfinite(reach.cost[c])) continue;
            if (goal < 0 || distance(grid.centre(c), target) < distance(grid.centre(goal), target))
                goal = c;
        }
    if (reach.start < 0 || goal < 0) {
        ADD_FAILURE() << "no way to " << text(target) << "; " << where();
        return false;
    }
    std::vector<Point> way = route(grid, reach, heroAt(), goal);
    way.back() = target;
    return followRoute(way);
}

// ---------------------------------------------------------------- reading the frame back

// Pixels of the frame just presented inside an overlay rectangle that pass a test.
int countPixels(int left, int top, int right, int bottom,
                const std::function<bool(int, int, int)> &wanted) {
    const int w = right - left, h = bottom - top;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_FRONT);
    glReadPixels(left, 768 - bottom, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glReadBuffer(GL_BACK);
    int count = 0;
    for (size_t k = 0; k < rgba.size(); k += 4)
        if (wanted(rgba[k], rgba[k + 1], rgba[k + 2])) count++;
    return count;
}

bool isMagenta(int r, int g, int b) {
    return r > 200 && g < 60 && b > 200;
}
bool isWhite(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}

std::string trimmed(const char *row) {
    std::string s(row);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace autopilot
