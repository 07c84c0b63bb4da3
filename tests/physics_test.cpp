// SPDX-License-Identifier: MIT
// physics_test.cpp -- the fixed-step update: clock, turning, walking, waddle and walk areas
#include "physics.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "models.h"
#include "polygonpoint.h"
#include "scenes.h"
#include "speech.h"
#include "testsupport.h"
#include "walkareas.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                         void (*)(const volatile void *));
#endif

namespace {

using Vertex = std::pair<float, float>;

template <size_t N>
void setOutline(std::array<float, N> &xs, std::array<float, N> &ys,
                const std::vector<Vertex> &vertices) {
    ASSERT_EQ(vertices.size(), N);
    for (size_t i = 0; i < N; i++) {
        xs[i] = vertices[i].first;
        ys[i] = vertices[i].second;
    }
}

// An axis-aligned square of half side h about the origin, padded with
// repeats of its last corner to the outline's vertex count.
template <size_t N>
void setSquare(std::array<float, N> &xs, std::array<float, N> &ys, float h) {
    std::vector<Vertex> vertices = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    while (vertices.size() < N) vertices.push_back({-h, h});
    setOutline(xs, ys, vertices);
}

int countLines(const std::string &text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

std::vector<std::pair<double, double>> parseLines(const std::string &text) {
    std::vector<std::pair<double, double>> points;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        double a = 0, b = 0;
        EXPECT_EQ(sscanf(line.c_str(), "%lf %lf", &a, &b), 2) << line;
        points.push_back({a, b});
    }
    return points;
}

class Physics : public testing::Test {
protected:
    void SetUp() override {
        hero = static_cast<ModelPart *>(calloc(1, sizeof(ModelPart)));
        ASSERT_NE(hero, nullptr);
        Wobbleri.partCount = 1;
        Wobbleri.parts = hero;
        map = sceneBeach;
        setSquare(beachXCrd, beachYCrd, 50.0f);
        lastTick = 1000;
        rotateActor = 0;
        moveForward = 0;
        backwardMoving = 0;
        walkingDirection = 1;
    }
    void TearDown() override {
        Wobbleri.parts = nullptr;
        Wobbleri.partCount = 0;
        free(hero);
    }
    // Runs ms milliseconds of game time in one call and returns what it printed.
    std::string run(int32_t ms) {
        beginCaptureStdout();
        calculatePhysicsAt(lastTick + ms);
        return endCaptureStdout();
    }
    // Runs ms steps one call at a time; the lowest and highest waddle angle seen.
    std::pair<float, float> swingOver(int ms, std::string *printed = nullptr) {
        float low = 0, high = 0;
        for (int step = 0; step < ms; step++) {
            const std::string out = run(1);
            if (printed) *printed += out;
            low = std::min(low, hero->rotY);
            high = std::max(high, hero->rotY);
        }
        return {low, high};
    }
    int32_t mapPnpolyAt(float x, float y, std::string *printed = nullptr) {
        beginCaptureStdout();
        int32_t allowed = mapPnpoly(&x, &y);
        std::string out = endCaptureStdout();
        if (printed) *printed = out;
        return allowed;
    }
    ModelPart *hero = nullptr;
};

TEST_F(Physics, NoStepWhenTheClockHasNotMovedOn) {
    moveForward = 1;
    rotateActor = 1;
    hero->x = 1;
    hero->y = 2;
    timer[0] = 10;
    lastTick = 50;
    // A reading behind the last step runs nothing, also one from before the
    // wrap of the 32-bit count (-5 is 55 ms behind 50, not 49.7 days ahead).
    for (int32_t T : {50, 49, 0, -5}) {
        SCOPED_TRACE(T);
        beginCaptureStdout();
        calculatePhysicsAt(T);
        EXPECT_EQ(endCaptureStdout(), "");
        EXPECT_EQ(lastTick, 50);
        EXPECT_EQ(timer[0], 10);
        EXPECT_EQ(hero->x, 1.0f);
        EXPECT_EQ(hero->y, 2.0f);
        EXPECT_EQ(hero->rotZ, 0.0f);
        EXPECT_EQ(hero->rotY, 0.0f);
    }
}

// SDL's tick count passes 2^31 after 24.8 days and wraps to 0 after 49.7:
// the steps go on through both, one per millisecond.
TEST_F(Physics, TheClockRunsOnPastTwoToTheThirtyFirstAndThroughTheWrap) {
    struct Crossing {
        uint32_t from, to;
    };
    for (const Crossing c : {Crossing{0x7ffffffeu, 0x80000001u}, Crossing{0x7fffffffu, 0x80000000u},
                             Crossing{0xfffffffdu, 0x00000002u}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        lastTick = int32_t(c.from);
        timer[0] = 100;
        moveForward = 1;
        hero->y = 0.0f;
        beginCaptureStdout();
        calculatePhysicsAt(int32_t(c.to));
        const std::string out = endCaptureStdout();
        const int32_t steps = int32_t(c.to - c.from);
        EXPECT_EQ(uint32_t(lastTick), c.to);
        EXPECT_EQ(countLines(out), steps);
        EXPECT_EQ(timer[0], 100 - steps);
        EXPECT_NEAR(hero->y, -0.01f * float(steps), 1e-5);
        // And the next millisecond is one more step, not a stop.
        beginCaptureStdout();
        calculatePhysicsAt(int32_t(c.to + 1u));
        EXPECT_EQ(countLines(endCaptureStdout()), 1);
        EXPECT_EQ(uint32_t(lastTick), c.to + 1u);
    }
}

TEST_F(Physics, OneStepPerElapsedMillisecond) {
    moveForward = 1;
    timer[0] = 10;
    timer[1] = -1;
    lastTick = 10;
    std::string out = run(3);
    EXPECT_EQ(lastTick, 13);
    EXPECT_EQ(countLines(out), 3);
    EXPECT_EQ(timer[0], 7);
    EXPECT_EQ(timer[1], -1);
    EXPECT_NEAR(hero->y, -0.03f, 1e-6);

    // From the start of the clock, every millisecond since counts.
    lastTick = 0;
    hero->y = 0;
    out = run(250);
    EXPECT_EQ(lastTick, 250);
    EXPECT_EQ(countLines(out), 250);
    EXPECT_NEAR(hero->y, -2.5f, 1e-4);
}

TEST_F(Physics, CalculatePhysicsFollowsSdlClock) {
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0) << SDL_GetError();
    lastTick = 0;
    SDL_Delay(5);
    int32_t before = int32_t(SDL_GetTicks());
    calculatePhysics();
    int32_t after = int32_t(SDL_GetTicks());
    EXPECT_GE(lastTick, before);
    EXPECT_LE(lastTick, after);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

TEST_F(Physics, ForwardWalkAtHeadingZeroGoesTowardsMinusY) {
    hero->x = 3;
    hero->y = 4;
    moveForward = 1;
    std::string out = run(100);
    EXPECT_NEAR(hero->x, 3.0f, 1e-6);
    EXPECT_NEAR(hero->y, 3.0f, 1e-4);
    EXPECT_NEAR(hero->rotY, 6.6f, 1e-3);
    EXPECT_EQ(hero->rotZ, 0.0f);
    EXPECT_EQ(walkingDirection, 1);
    // Each line is the candidate of its step, mirrored.
    auto points = parseLines(out);
    ASSERT_EQ(points.size(), 100u);
    for (size_t k = 0; k < points.size(); k++) {
        EXPECT_NEAR(points[k].first, -3.0, 1e-6) << k;
        EXPECT_NEAR(points[k].second, -(4.0 - 0.01 * double(k + 1)), 1e-4) << k;
    }
    EXPECT_NEAR(points.back().second, -double(hero->y), 1e-6);
}

TEST_F(Physics, WalkingWaddleSwingsBetweenTenDegrees) {
    moveForward = 1;
    const auto [low, high] = swingOver(1000);
    EXPECT_GT(high, 10.0f);
    EXPECT_LT(high, 10.04f);
    EXPECT_LT(low, -10.0f);
    EXPECT_GT(low, -10.04f);
}

TEST_F(Physics, LeftTurnFor450MillisecondsTurnsNinetyDegrees) {
    rotateActor = 1;
    hero->x = 1;
    hero->y = 1;
    std::string printed;
    const auto [low, high] = swingOver(450, &printed);
    EXPECT_NEAR(hero->rotZ, 90.0f, 1e-3);
    EXPECT_GT(high, 5.0f);
    EXPECT_LE(high, 5.02f);
    EXPECT_GE(low, -5.02f);
    EXPECT_LT(low, -4.0f);
    // Turning alone never asks the walk area.
    EXPECT_EQ(printed, "");
    EXPECT_EQ(hero->x, 1.0f);
    EXPECT_EQ(hero->y, 1.0f);
}

TEST_F(Physics, RightTurnLowersTheHeading) {
    rotateActor = 2;
    run(450);
    EXPECT_NEAR(hero->rotZ, -90.0f, 1e-3);
}

TEST_F(Physics, TurningWhileWalkingKeepsTheSmallSwing) {
    rotateActor = 1;
    moveForward = 1;
    const auto [low, high] = swingOver(2000);
    EXPECT_GT(high, 5.0f);
    EXPECT_LT(high, 5.06f);
    EXPECT_LT(low, -5.0f);
    EXPECT_GT(low, -5.06f);
}

TEST_F(Physics, BackwardWalkMakesOneLastingHalfTurn) {
    moveForward = 2;
    run(10);
    EXPECT_EQ(hero->rotZ, 180.0f);
    EXPECT_EQ(backwardMoving, 1);
    // He moves the way he faced before the key went down.
    EXPECT_NEAR(hero->x, 0.0f, 1e-6);
    EXPECT_NEAR(hero->y, -0.1f, 1e-5);
    run(10);
    EXPECT_EQ(hero->rotZ, 180.0f);
    EXPECT_NEAR(hero->y, -0.2f, 1e-5);

    // The key is released: the half turn stays.
    moveForward = 0;
    backwardMoving = 0;
    run(5);
    EXPECT_EQ(hero->rotZ, 180.0f);
    EXPECT_NEAR(hero->y, -0.2f, 1e-5);

    moveForward = 1;
    run(10);
    EXPECT_EQ(hero->rotZ, 180.0f);
    EXPECT_NEAR(hero->x, 0.0f, 1e-6);
    EXPECT_NEAR(hero->y, -0.1f, 1e-5);

    // The next press turns him round again and walks him on towards +y.
    moveForward = 2;
    run(10);
    EXPECT_EQ(hero->rotZ, 360.0f);
    EXPECT_NEAR(hero->y, 0.0f, 1e-5);
}

TEST_F(Physics, RefusedStepTurnsOnTheSpot) {
    setSquare(beachXCrd, beachYCrd, 10.0f);
    struct Case {
        int32_t turn;
        float startY;
        bool accepted;
        float headingChange;
        float waddleChange;
    } cases[] = {
        // At y -7.995 the probe 2 units ahead of the candidate crosses the edge at 10.
        {0, -7.995f, false, 0.5f, 0.0f},
        {2, -7.995f, false, -0.7f, 0.033f},
        {1, -7.995f, false, 0.7f, 0.033f},
        {0, -7.98f, true, 0.0f, 0.066f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("turn key " + std::to_string(c.turn) + " at y " + std::to_string(c.startY));
        *hero = ModelPart{};
        hero->y = c.startY;
        hero->rotY = 1.0f;
        walkingDirection = 1;
        rotateActor = c.turn;
        moveForward = 1;
        std::string out = run(1);
        EXPECT_EQ(countLines(out), 1);
        EXPECT_NEAR(hero->rotZ, c.headingChange, 1e-5);
        EXPECT_NEAR(hero->rotY, 1.0f + c.waddleChange, 1e-5);
        EXPECT_NEAR(hero->x, 0.0f, 1e-6);
        if (c.accepted)
            EXPECT_NEAR(hero->y, c.startY - 0.01f, 1e-6);
        else
            EXPECT_EQ(hero->y, c.startY);
    }
}

TEST_F(Physics, WalkIntoAnEdgeTurnsUntilFree) {
    setSquare(beachXCrd, beachYCrd, 10.0f);
    hero->y = -7.995f;
    moveForward = 1;
    std::string out = run(400);
    EXPECT_EQ(countLines(out), 400);
    // He has turned away from the edge and walked on.
    EXPECT_GT(hero->rotZ, 0.0f);
    EXPECT_NE(hero->x, 0.0f);
    EXPECT_EQ(mapPnpolyAt(hero->x, hero->y), 1);
}

TEST_F(Physics, VoyageEndingAndUnknownScenesRefuseEveryStep) {
    setSquare(taloXCrd, taloYCrd, 50.0f);
    setSquare(bankXCrd, bankYCrd, 50.0f);
    setSquare(landXCrd, landYCrd, 50.0f);
    for (int32_t scene : {int32_t(sceneVoyage), int32_t(sceneEnding), 6, -1}) {
        SCOPED_TRACE(scene);
        map = scene;
        *hero = ModelPart{};
        hero->x = 0.5f;
        moveForward = 1;
        std::string out = run(20);
        EXPECT_EQ(countLines(out), 20);
        EXPECT_EQ(hero->x, 0.5f);
        EXPECT_EQ(hero->y, 0.0f);
        EXPECT_NEAR(hero->rotZ, 10.0f, 1e-4);
        EXPECT_EQ(hero->rotY, 0.0f);
    }
}

TEST_F(Physics, EachWalkingSceneUsesItsOwnOutline) {
    setSquare(taloXCrd, taloYCrd, 50.0f);
    setSquare(bankXCrd, bankYCrd, 50.0f);
    setSquare(landXCrd, landYCrd, 50.0f);
    // Shift one outline at a time so that the origin is no longer inside it.
    struct Case {
        int32_t scene;
        float *xs;
        int32_t count;
    } cases[] = {
        {sceneHouse, taloXCrd.data(), taloCrdCount},
        {sceneBeach, beachXCrd.data(), beachCrdCount},
        {sceneBank, bankXCrd.data(), bankCrdCount},
        {sceneIsland, landXCrd.data(), landCrdCount},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scene);
        map = c.scene;
        EXPECT_EQ(mapPnpolyAt(0, 0), 1);
        for (int32_t i = 0; i < c.count; i++) c.xs[i] += 100.0f;
        EXPECT_EQ(mapPnpolyAt(0, 0), 0);
        // The outline is in the mirrored frame: the hero must stand at -100.
        EXPECT_EQ(mapPnpolyAt(-100.0f, 0), 1);
        EXPECT_EQ(mapPnpolyAt(100.0f, 0), 0);
        for (int32_t i = 0; i < c.count; i++) c.xs[i] -= 100.0f;
    }
}

TEST_F(Physics, TheHouseKeepsTheHeroOutOfTheBox) {
    map = sceneHouse;
    setOutline(taloXCrd, taloYCrd, {{-20, -20}, {0, -20}, {20, -20}, {20, 20}, {0, 20}, {-20, 20}});
    setOutline(boxXCrd, boxYCrd, {{5, -1}, {7, -1}, {7, 1}, {5, 1}});
    struct Case {
        float cx, cy;  // the point tested, in the outlines' frame
        int32_t allowed;
    } cases[] = {
        {0, 0, 1},        // every probe clear of the box
        {4, 0, 0},        // the +x probe lands in the box
        {6, 2.5f, 0},     // the -y probe lands in the box
        {6, -2.5f, 0},    // the +y probe lands in the box
        {8, 0, 0},        // the -x probe lands in the box
        {6, 0, 1},        // standing in the box, but all four probes are outside it
        {18.5f, 0, 0},    // the +x probe leaves the house
        {-17.5f, 10, 1},  // near the wall, still inside
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + ", " + std::to_string(c.cy));
        EXPECT_EQ(mapPnpolyAt(-c.cx, -c.cy), c.allowed);
    }

    // And through the update: walking into the box is refused.
    *hero = ModelPart{};
    hero->x = -2.995f;
    hero->rotZ = -90.0f;  // walks towards -x, that is +x of the outlines
    moveForward = 1;
    run(1);
    EXPECT_EQ(hero->x, -2.995f);
    EXPECT_NEAR(hero->rotZ, -89.5f, 1e-5);
}

TEST_F(Physics, OnlyTheFourProbesCount) {
    // A house with a narrow diagonal slit running in from its corner: a point
    // on the slit's middle is outside, while the probes, off the diagonal, are inside.
    map = sceneHouse;
    setOutline(taloXCrd, taloYCrd, {{-10, -10}, {10, -10}, {10, 9}, {-1, -1}, {9, 10}, {-10, 10}});
    ASSERT_EQ(pnpoly(taloCrdCount, taloXCrd.data(), taloYCrd.data(), 3, 3), 0);
    for (Vertex probe : std::vector<Vertex>{{3, 5}, {3, 1}, {1, 3}, {5, 3}})
        ASSERT_EQ(pnpoly(taloCrdCount, taloXCrd.data(), taloYCrd.data(), probe.first, probe.second),
                  1);
    EXPECT_EQ(mapPnpolyAt(-3, -3), 1);

    // A bank point well inside but 1.5 units from the wall: one probe is out.
    map = sceneBank;
    setSquare(bankXCrd, bankYCrd, 10.0f);
    ASSERT_EQ(pnpoly(bankCrdCount, bankXCrd.data(), bankYCrd.data(), 8.5f, 0), 1);
    EXPECT_EQ(mapPnpolyAt(-8.5f, 0), 0);
    EXPECT_EQ(mapPnpolyAt(-7.5f, 0), 1);
}

TEST_F(Physics, MapPnpolyPrintsTheMirroredPositionOnEveryCall) {
    for (int32_t scene : {0, 1, 2, 3, 4, 5, 9}) {
        SCOPED_TRACE(scene);
        map = scene;
        std::string out;
        mapPnpolyAt(1.5f, -2.0f, &out);
        EXPECT_EQ(out, "-1.500000 2.000000\n");
    }
    // Nothing but the line changes.
    map = sceneBeach;
    float x = 1.5f, y = -2.0f;
    beginCaptureStdout();
    mapPnpoly(&x, &y);
    endCaptureStdout();
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(hero->x, 0.0f);
}

TEST_F(Physics, HeroWithoutPartsStillTicksTheTimers) {
    Wobbleri.parts = nullptr;
    Wobbleri.partCount = 0;
    moveForward = 1;
    rotateActor = 1;
    timer[0] = 5;
    std::string out = run(3);
    EXPECT_EQ(out, "");
    EXPECT_EQ(timer[0], 2);
    EXPECT_EQ(lastTick, 1003);
}

#if defined(__SANITIZE_ADDRESS__)
volatile bool countingAllocations = false;
volatile long allocations = 0;
void onMalloc(const volatile void *, size_t) {
    if (countingAllocations) allocations = allocations + 1;
}
void onFree(const volatile void *) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
void beginCountingAllocations() {
    allocations = 0;
    countingAllocations = true;
}
long endCountingAllocations() {
    countingAllocations = false;
    return allocations;
}
#else
size_t allocatedBefore = 0;
void beginCountingAllocations() {
    allocatedBefore = mallinfo2().uordblks;
}
long endCountingAllocations() {
    return long(mallinfo2().uordblks - allocatedBefore);
}
#endif

TEST_F(Physics, LongWalkPrintsOneLinePerStepAndAllocatesNothing) {
    // The counter must see an allocation, or the walk's zero means nothing.
    beginCountingAllocations();
    void *volatile probe = malloc(4096);
    long seen = endCountingAllocations();
    free(probe);
    ASSERT_GT(seen, 0);

    // A walk that meets the walls, slides along them and waddles on.
    setSquare(beachXCrd, beachYCrd, 20.0f);
    moveForward = 1;
    timer[3] = 100000;
    beginCaptureStdout();
    calculatePhysicsAt(lastTick + 1);  // the first line sets up stdout's buffer
    beginCountingAllocations();
    calculatePhysicsAt(lastTick + 20000);
    long allocated = endCountingAllocations();
    std::string out = endCaptureStdout();
    EXPECT_EQ(allocated, 0);
    EXPECT_EQ(countLines(out), 20001);
    EXPECT_GT(hero->rotZ, 0.0f);  // he did meet a wall
    EXPECT_EQ(mapPnpolyAt(hero->x, hero->y), 1);
}

TEST(WalkAreas, LoadWalkAreasFillsEachOutlineFromItsFile) {
    const char *names[] = {"beach", "talo", "box", "bank", "land"};
    const int counts[] = {beachCrdCount, taloCrdCount, boxCrdCount, bankCrdCount, landCrdCount};
    {
        const ScratchDir dir;
        for (int f = 0; f < 5; f++) {
            std::ostringstream out;
            out << counts[f] << "\n";
            for (int i = 0; i < counts[f]; i++) out << f * 10 + i << " " << -(f * 10 + i) << "\n";
            dir.write(std::string("data/") + names[f] + ".crd", out.str());
        }
        beginCaptureStderr();
        loadWalkAreas();
        EXPECT_EQ(endCaptureStderr(), "");
    }

    const std::pair<const float *, const float *> outlines[] = {
        {beachXCrd.data(), beachYCrd.data()}, {taloXCrd.data(), taloYCrd.data()},
        {boxXCrd.data(), boxYCrd.data()},     {bankXCrd.data(), bankYCrd.data()},
        {landXCrd.data(), landYCrd.data()},
    };
    for (int f = 0; f < 5; f++) {
        SCOPED_TRACE(names[f]);
        for (int i = 0; i < counts[f]; i++) {
            EXPECT_EQ(outlines[f].first[i], float(f * 10 + i));
            EXPECT_EQ(outlines[f].second[i], float(-(f * 10 + i)));
        }
    }
}

TEST(WalkAreas, MissingOutlineFilesAreNamedInLoadOrder) {
    std::string err;
    {
        const ScratchDir dir;  // an empty data/
        beginCaptureStderr();
        loadWalkAreas();
        err = endCaptureStderr();
    }
    EXPECT_EQ(err,
              "openCrd: cannot open data/beach.crd\n"
              "openCrd: cannot open data/talo.crd\n"
              "openCrd: cannot open data/box.crd\n"
              "openCrd: cannot open data/bank.crd\n"
              "openCrd: cannot open data/land.crd\n");
    for (float v : beachXCrd) EXPECT_EQ(v, 0.0f);
    for (float v : taloYCrd) EXPECT_EQ(v, 0.0f);
}

}  // namespace
