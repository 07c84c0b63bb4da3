// story_test.cpp -- the whole story played on the shipped data by keys, updates and frames
//
// The hero is steered by an autopilot that only holds arrow keys: it plans a
// route over the scene's walk area (asking mapPnpoly, as the update does),
// then turns and walks along it while the test owns the update's clock. Every
// verb goes through the key handlers, every scene change through the game.
#include <SDL/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <vector>

#include "actions.h"
#include "game.h"
#include "hud.h"
#include "input.h"
#include "inventory.h"
#include "physics.h"
#include "renderer.h"
#include "scenes.h"
#include "sound.h"
#include "speech.h"
#include "testsupport.h"

namespace {

// ---------------------------------------------------------------- the clock

int32_t gameClock = 0;  // the SDL tick handed to the update
constexpr int32_t walkFrameMs = 16;
constexpr int32_t idleFrameMs = 40;

// The update prints the hero's position on every walking step and the frame
// counter its rate; the test's own output must stay readable, so fd 1 goes to
// /dev/null while the game runs (and only then: GoogleTest reports on it).
class QuietStdout {
public:
    QuietStdout() {
        fflush(stdout);
        saved = dup(1);
        const int sink = open("/dev/null", O_WRONLY);
        dup2(sink, 1);
        close(sink);
    }
    ~QuietStdout() {
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
    QuietStdout(const QuietStdout &) = delete;
    QuietStdout &operator=(const QuietStdout &) = delete;

private:
    int saved;
};

// Everything written to standard error while the game is played, for the
// check that it stays empty. A sanitizer's report of a crash would land here
// too, so it is handed on to the real stream when the process dies.
class StderrLog {
public:
    void begin() {
        fflush(stderr);
        log = tmpfile();
        if (!log) return;
        saved = dup(2);
        dup2(fileno(log), 2);
        active = this;
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(&StderrLog::onDeath);
#endif
    }
    std::string end() {
        if (!log) return "";
        const std::string text = contents();
        dup2(saved, 2);
        close(saved);
        fclose(log);
        log = nullptr;
        active = nullptr;
        return text;
    }

private:
    std::string contents() const {
        fflush(stderr);
        struct stat info {};
        fstat(fileno(log), &info);
        std::string text(size_t(info.st_size), '\0');
        const ssize_t got = pread(fileno(log), text.data(), text.size(), 0);
        text.resize(got > 0 ? size_t(got) : 0);
        return text;
    }
    static void onDeath() {
        if (!active) return;
        const std::string text = active->contents();
        if (write(active->saved, text.data(), text.size()) < 0) return;
    }

    FILE *log = nullptr;
    int saved = -1;
    static inline StderrLog *active = nullptr;
};

// One pass of the main loop: the update up to the new tick, then the frame.
void frame(int32_t ms) {
    gameClock += ms;
    QuietStdout quiet;
    calculatePhysicsAt(gameClock);
    drawGLScene();
}

// ---------------------------------------------------------------- where we are

const ModelPart &hero() {
    return Wobbleri.parts[0];
}

struct Point {
    double x, y;
};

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

enum Turn { noTurn, turnLeft, turnRight };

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
    holdKeys(noTurn, false);
}

// The verbs print the ids of the items they add.
void pressVerb(SDLKey sym) {
    QuietStdout quiet;
    keyDown(sym);
    keyUp(sym);
}

// ---------------------------------------------------------------- the hotspots

struct Hotspot {
    int32_t scene;
    int32_t id;
    const char *label;
    float x, y;  // in the hero's placement frame
};

// In the order the game tries them; the box stands where its model is placed.
constexpr std::array<Hotspot, 8> hotspots = {{
    {sceneHouse, 0, "Box", NAN, NAN},
    {sceneHouse, 1, "Door", -2.5f, 0.0f},
    {sceneBeach, 2, "Door to home", 4.25f, 8.03f},
    {sceneBeach, 3, "Door to bank", 4.22f, 2.34f},
    {sceneBeach, 4, "Shipcharter", 2.63f, -5.2f},
    {sceneBank, 5, "Bank officer", 0.05f, 1.17f},
    {sceneBank, 6, "Bank door", 11.13f, -4.29f},
    {sceneIsland, 7, "Panic Button", -0.0f, 4.76f},
}};
constexpr double hotspotReach = 5.0;

Point hotspotAt(const Hotspot &spot) {
    if (spot.id == 0) return {Box.parts[0].x, Box.parts[0].y};
    return {spot.x, spot.y};
}

// True where standing at p names the hotspot: within reach of it and, with
// the given margin, out of reach of every hotspot tried before it.
bool names(const Hotspot &spot, Point p, double margin) {
    if (distance(p, hotspotAt(spot)) > hotspotReach - margin) return false;
    for (const Hotspot &before : hotspots)
        if (before.scene == spot.scene && before.id < spot.id &&
            distance(p, hotspotAt(before)) <= hotspotReach + margin)
            return false;
    return true;
}

// ---------------------------------------------------------------- the route planner

struct Outline {
    const float *x, *y;
    int32_t n;
};

// The outline that bounds each scene's walk area (scenes 3 and 5 have none).
Outline outlineOf(int32_t scene) {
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

constexpr double cellSize = 0.1;
enum Room : uint8_t { refused, allowed, clear };  // clear: allowed, and so are its 8 neighbours

// The walk area of one scene sampled on a grid of cell centres, each asked of
// the game's own walk-area test.
struct WalkGrid {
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

bool allowedIn(int32_t scene, Point p) {
    const int32_t saved = map;
    map = scene;
    float x = float(p.x), y = float(p.y);
    const bool ok = mapPnpoly(&x, &y) != 0;
    map = saved;
    return ok;
}

WalkGrid buildGrid(int32_t scene) {
    WalkGrid grid;
    grid.scene = scene;
    const Outline outline = outlineOf(scene);
    if (outline.n == 0) return grid;
    // The outline is in the scene's frame, the negation of the placement frame.
    double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
    for (int32_t v = 0; v < outline.n; v++) {
        minX = std::min(minX, -double(outline.x[v]));
        maxX = std::max(maxX, -double(outline.x[v]));
        minY = std::min(minY, -double(outline.y[v]));
        maxY = std::max(maxY, -double(outline.y[v]));
    }
    grid.x0 = std::floor(minX) - 1.0;
    grid.y0 = std::floor(minY) - 1.0;
    grid.nx = int((maxX - grid.x0) / cellSize) + 12;
    grid.ny = int((maxY - grid.y0) / cellSize) + 12;
    grid.room.assign(size_t(grid.nx) * grid.ny, refused);
    QuietStdout quiet;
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

const WalkGrid &gridOf(int32_t scene) {
    static std::array<WalkGrid, 6> grids;
    if (grids[scene].scene != scene) grids[scene] = buildGrid(scene);
    return grids[scene];
}

// Cheapest ways from one cell to every cell it connects to; going through
// ground next to an edge costs more, so routes keep their distance from it.
struct Reach {
    int start = -1;
    std::vector<double> cost;
    std::vector<int> from;
};

Reach reachFrom(const WalkGrid &grid, Point p) {
    Reach reach;
    reach.cost.assign(grid.room.size(), std::numeric_limits<double>::infinity());
    reach.from.assign(grid.room.size(), -1);
    // The hero's own spot may lie between cells: start from the nearest allowed one.
    double best = 0.2;
    const int near = grid.cellAt(p);
    if (near < 0) return reach;
    for (int dj = -1; dj <= 1; dj++)
        for (int di = -1; di <= 1; di++) {
            const int c = near + dj * grid.nx + di;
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
bool straightWay(const WalkGrid &grid, Point a, Point b) {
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
std::vector<Point> route(const WalkGrid &grid, const Reach &reach, Point from, int goal) {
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
        const Turn turn = error > aimed ? turnLeft : error < -aimed ? turnRight : noTurn;
        // Steering on the move only far from the mark: close to it the hero
        // would circle it.
        const bool walk = turn == noTurn || (d > 1.0 && std::fabs(error) < steerWhileWalking);
        // Short frames at the end of a turn or a walk, so the hero stops on his mark.
        int32_t ms = walkFrameMs;
        if (turn != noTurn)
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
bool waitForIdle(int32_t limitMs = 30000) {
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
    QuietStdout quiet;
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
    const WalkGrid &grid = gridOf(map);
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
            const double d = distance(grid.centre(int(c)), hotspotAt(spot));
            if (std::isfinite(reach.cost[c]) && d < nearest)
                nearest = d, nearestAt = grid.centre(int(c));
        }
        ADD_FAILURE() << "hotspot \"" << spot.label << "\" at " << text(hotspotAt(spot))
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
    const WalkGrid &grid = gridOf(map);
    const Reach reach = reachFrom(grid, heroAt());
    // The spot itself may lie between cells: aim for the nearest reachable one.
    int goal = -1;
    const int near = grid.cellAt(target);
    for (int dj = -1; dj <= 1 && near >= 0; dj++)
        for (int di = -1; di <= 1; di++) {
            const int c = near + dj * grid.nx + di;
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

// ---------------------------------------------------------------- the story

struct StoryStep {
    const char *what;
    int32_t hotspot;       // walked to first
    SDLKey verb;           // then pressed
    int32_t sceneAfter;    // the scene right after the key
    const char *firstRow;  // the speech box's first row right after the key, or null
    bool tourOnly;         // only when every hotspot is visited
};

constexpr StoryStep story[] = {
    {"take the box's contents", 0, SDLK_p, sceneHouse, "Hmm. I found some cool stuff here, cool!",
     false},
    {"go to the beach", 1, SDLK_u, sceneBeach, nullptr, false},
    {"go back home", 2, SDLK_u, sceneHouse, nullptr, true},
    {"go to the beach again", 1, SDLK_u, sceneBeach, nullptr, true},
    {"talk to the charterer", 4, SDLK_t, sceneBeach, "Wobbler: Hi! Can I charter a ship?", false},
    {"go to the bank", 3, SDLK_u, sceneBank, nullptr, false},
    {"take the loan", 5, SDLK_t, sceneBank,
     "Wobbler: Hi! Can I loan some money? I got these fine items for pawn.", false},
    {"go back to the beach", 6, SDLK_u, sceneBeach, nullptr, false},
    {"talk again and sail", 4, SDLK_t, sceneVoyage, nullptr, false},
    {"press the button", 7, SDLK_u, sceneEnding, nullptr, false},
};

constexpr int32_t noTour = -1;

const std::array<Point, 3> entries = {{{-3.0, -3.0}, {-3.0, 7.4}, {5.7, -4.7}}};

constexpr const char *expectedIntro =
    "Once upon a time there was a wobbler who didn't like summer because it was too hot. Now he "
    "must find the mystical refrigerator!!";
constexpr const char *expectedVictory =
    "CONGRATULATIONS YOU WIN THE GAME! Remember to vote this game or Grumf will cut your "
    "balls off! Press esc to quit!";
constexpr const char *voyageStory =
    "And so Wobbler and Garvik sailed to secret island, but Garvik betrayed Wobbler and left him "
    "to island and sailed away. Wobbler must now find the mystical refrigerator all by himself!";

// The game as the program starts it, on a real window with the dummy sound driver.
class Story : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        errorLog.begin();
        ASSERT_TRUE(openGLWindow(1024, 768));
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        openAudio();
        ASSERT_EQ(audioOpen, 1) << "the dummy sound device did not open";
        {
            QuietStdout quiet;  // the item ids and the model loader's lines
            initGame();
            initGL();
        }
        resizeWindow(1024, 768);
        clearTimers();
        loadSounds();
        ASSERT_TRUE(Wobbleri.parts != nullptr && Wobbleri.partCount > 0)
            << "data/wobbleri.fm1 gave no hero";
        ASSERT_TRUE(Box.parts != nullptr && Box.partCount > 0) << "data/box.fm1 gave no box";
        ASSERT_EQ(map, sceneHouse);
    }

    void TearDown() override {
        releaseKeys();
        freeGLResources();
        freeSounds();
        closeAudio();
        const std::string errors = errorLog.end();
        EXPECT_EQ(errors, "") << "the game reported errors while it was played";
    }

    // Visits every hotspot of the scene just entered, going back to the
    // entry after each, so that each one is shown reachable from there.
    void visitEveryHotspot(Point entry) {
        for (const Hotspot &spot : hotspots) {
            if (spot.scene != map) continue;
            storyStep = std::string("visit \"") + spot.label + "\" from the entry of scene " +
                        std::to_string(map);
            ASSERT_TRUE(reachHotspot(spot.id));
            EXPECT_GT(countPixels(15, 620, 400, 660, isMagenta), 50)
                << "no hotspot name drawn; " << where();
            ASSERT_TRUE(walkTo(entry));
            ASSERT_LT(distance(heroAt(), entry), 0.05) << where();
        }
    }

    void checkAfterStep(const StoryStep &step) {
        ASSERT_EQ(map, step.sceneAfter) << "the key did not lead on; " << where();
        if (step.firstRow) {
            EXPECT_EQ(drawSpeechStatus, 2) << where();
            EXPECT_EQ(trimmed(tmpText1), step.firstRow) << where();
        }
        if (step.sceneAfter != map || step.verb != SDLK_u) return;
        if (map <= sceneBank) {
            // Arrivals in the house, on the beach and in the bank place the hero.
            EXPECT_FLOAT_EQ(hero().x, entries[map].x) << where();
            EXPECT_FLOAT_EQ(hero().y, entries[map].y) << where();
        }
    }

    // The voyage text replaces the departure dialogue, and the island
    // follows when it runs out; the hero stays where he stood on the beach.
    void sail() {
        storyStep = "the voyage";
        const Point onBeach = heroAt();
        frame(walkFrameMs);
        ASSERT_EQ(map, sceneVoyage) << where();
        EXPECT_EQ(std::string(tmpText1) + tmpText2 + tmpText3, voyageStory) << where();
        int32_t waited = 0;
        while (map == sceneVoyage && waited <= 16000) {
            const int32_t ms = messageLeftMs();
            frame(ms);
            waited += ms;
        }
        ASSERT_EQ(map, sceneIsland) << "the voyage never ends; " << where();
        EXPECT_GE(waited, 15000) << "the voyage text went too soon; " << where();
        EXPECT_EQ(hero().x, float(onBeach.x)) << where();
        EXPECT_EQ(hero().y, float(onBeach.y)) << where();
    }

    void theEnd() {
        storyStep = "the ending";
        for (int k = 0; k < 40; k++) {
            frame(k < 20 ? walkFrameMs : 500);
            ASSERT_EQ(map, sceneEnding) << where();
            ASSERT_EQ(drawSpeechStatus, 2) << "the speech box is not up; " << where();
            ASSERT_EQ(std::string(tmpText1), std::string(expectedVictory, 70)) << where();
            ASSERT_EQ(std::string(tmpText2), std::string(expectedVictory + 70)) << where();
            ASSERT_EQ(tmpText3[0], '\0') << where();
        }
        EXPECT_GT(countPixels(10, 628, 900, 680, isWhite), 500)
            << "the victory text is not drawn in the speech box";
        EXPECT_EQ(countPixels(0, 620, 1024, 768, isMagenta), 0)
            << "the verb panel is drawn over the ending";
    }

    // Plays the story by keys. With a scene to tour, every hotspot of that
    // scene is visited on its first arrival, then the steps that only a tour
    // takes, and the play stops there.
    void play(int32_t tourScene = noTour) {
        storyStep = "the intro";
        frame(walkFrameMs);
        ASSERT_EQ(drawSpeechStatus, 2) << "the intro is not showing; " << where();
        ASSERT_EQ(std::string(tmpText1) + tmpText2, expectedIntro) << where();

        bool toured = false;
        for (const StoryStep &step : story) {
            if (tourScene != noTour && map == tourScene && !toured) {
                toured = true;
                if (map <= sceneBank) {
                    ASSERT_NO_FATAL_FAILURE(visitEveryHotspot(entries[map]));
                } else {
                    ASSERT_NO_FATAL_FAILURE(visitEveryHotspot(heroAt()));
                }
            }
            if (toured && !step.tourOnly) return;
            if (step.tourOnly && tourScene == noTour) continue;
            storyStep =
                std::string("walk to \"") + hotspots[step.hotspot].label + "\" to " + step.what;
            ASSERT_TRUE(reachHotspot(step.hotspot));
            storyStep = step.what;
            ASSERT_EQ(action, verbIdle) << where();
            pressVerb(step.verb);
            ASSERT_NO_FATAL_FAILURE(checkAfterStep(step));
            if (step.hotspot == 0) {
                // The four items go in behind the sausage; the strip still shows one.
                const std::array<int32_t, 5> slots = {itemSausage, itemWand, itemHat, itemCar,
                                                      itemWC};
                EXPECT_TRUE(std::equal(slots.begin(), slots.end(), inventory.begin())) << where();
                EXPECT_EQ(itemCount, 1) << where();
            }
            if (step.hotspot == 5) {
                // The pawned items are gone.
                const std::array<int32_t, 5> slots = {itemSausage, 0, 0, 0, 0};
                EXPECT_TRUE(std::equal(slots.begin(), slots.end(), inventory.begin())) << where();
            }
            if (map == sceneVoyage) {
                ASSERT_NO_FATAL_FAILURE(sail());
            }
        }
        ASSERT_FALSE(tourScene != noTour) << "the story never came to scene " << tourScene;
        ASSERT_NO_FATAL_FAILURE(theEnd());
    }

    StderrLog errorLog;
};

// From the house start to the victory text, by keys only.
TEST_F(Story, PlaysFromTheHouseToTheEnding) {
    play();
}

// Every hotspot of a scene, each reached from where the scene is entered, on
// the way through the story; one scene per case, so that they run side by side.
class StoryTour : public Story, public testing::WithParamInterface<int32_t> {};

TEST_P(StoryTour, ReachesEveryHotspotFromTheEntry) {
    play(GetParam());
}

std::string sceneName(const testing::TestParamInfo<int32_t> &info) {
    constexpr std::array<const char *, 6> names = {"House",  "Beach",  "Bank",
                                                   "Voyage", "Island", "Ending"};
    return names[size_t(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Scenes, StoryTour,
                         testing::Values(sceneHouse, sceneBeach, sceneBank, sceneIsland),
                         sceneName);

// The island keeps the hero's spot on the beach: wherever on the beach he can
// talk to the charterer, the island must let him stand and reach the button.
TEST(StoryWalkAreas, EveryTalkingSpotOnTheBeachLeadsToTheButton) {
    {
        QuietStdout quiet;
        initGame();
    }
    const WalkGrid &beach = gridOf(sceneBeach);
    const WalkGrid &island = gridOf(sceneIsland);
    const Reach fromEntry = reachFrom(beach, entries[sceneBeach]);
    ASSERT_GE(fromEntry.start, 0) << "the beach entry has no allowed ground";

    // The island ground from which some spot that names the button is reached.
    std::vector<uint8_t> leadsToButton(island.room.size(), 0);
    std::vector<int> open;
    for (size_t c = 0; c < island.room.size(); c++)
        if (island.room[c] != refused && names(hotspots[7], island.centre(int(c)), 0.0))
            leadsToButton[c] = 1, open.push_back(int(c));
    ASSERT_FALSE(open.empty()) << "no spot on the island names the button";
    while (!open.empty()) {
        const int c = open.back();
        open.pop_back();
        for (int dj = -1; dj <= 1; dj++)
            for (int di = -1; di <= 1; di++) {
                const int i = c % island.nx + di, j = c / island.nx + dj;
                if (i < 0 || j < 0 || i >= island.nx || j >= island.ny) continue;
                const int n = j * island.nx + i;
                if (island.room[n] != refused && !leadsToButton[n])
                    leadsToButton[n] = 1, open.push_back(n);
            }
    }

    int talkingSpots = 0;
    for (size_t c = 0; c < beach.room.size(); c++) {
        const Point p = beach.centre(int(c));
        if (!std::isfinite(fromEntry.cost[c]) || !names(hotspots[4], p, 0.0)) continue;
        talkingSpots++;
        const int onIsland = island.cellAt(p);
        ASSERT_TRUE(onIsland >= 0 && island.room[onIsland] != refused)
            << "talking to the charterer from " << text(p) << " sails to a spot the island refuses";
        ASSERT_TRUE(leadsToButton[onIsland])
            << "from " << text(p) << " on the island the button is out of reach";
    }
    EXPECT_GT(talkingSpots, 0) << "no reachable spot on the beach names the charterer";
}

}  // namespace
