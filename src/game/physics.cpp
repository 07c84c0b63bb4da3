// SPDX-License-Identifier: MIT
// physics.cpp -- the fixed-step update: timers, turning, walking and the walk-area test
#include "physics.h"

#include <SDL/SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game.h"
#include "polygonpoint.h"
#include "renderer.h"
#include "speech.h"
#include "walkareas.h"

int32_t lastTick = 0;
int32_t rotateActor = turnNone;
int32_t moveForward = walkNone;
int32_t backwardMoving = 0;
int32_t walkingDirection = 1;

const float moveSpeed = 0.01f;
const float rotateSpeed = 0.2f;
const float rotateZSpeed = 0.066f;
const float collisionRotateSpeed = 0.5f;

namespace {

constexpr double degToRad = 0.017453292519943295;
constexpr float turnWaddleLimit = 5.0f;
constexpr float walkWaddleLimit = 10.0f;
constexpr float halfTurn = 180.0f;
constexpr double headingOffset = -90.0;
constexpr float probeDistance = 2.0f;

// One outline that all four probes must lie inside (or all outside).
struct OutlineTest {
    const float *xCrd;
    const float *yCrd;
    int32_t count;
    int32_t wanted;  // pnpoly's answer every probe must give
};

// A scene with no tests has no walk area at all: every position is refused.
struct WalkArea {
    std::array<OutlineTest, 2> tests;
    int32_t testCount;
};

const std::array<WalkArea, 6> walkAreas = {{
    {{{{taloXCrd.data(), taloYCrd.data(), taloCrdCount, 1},
       {boxXCrd.data(), boxYCrd.data(), boxCrdCount, 0}}},
     2},                                                              // house
    {{{{beachXCrd.data(), beachYCrd.data(), beachCrdCount, 1}}}, 1},  // beach
    {{{{bankXCrd.data(), bankYCrd.data(), bankCrdCount, 1}}}, 1},     // bank
    {{}, 0},                                                          // voyage
    {{{{landXCrd.data(), landYCrd.data(), landCrdCount, 1}}}, 1},     // island
    {{}, 0},                                                          // ending
}};

}  // namespace

void calculatePhysics() {
    calculatePhysicsAt(static_cast<int32_t>(SDL_GetTicks()));
}

void calculatePhysicsAt(int32_t T) {
    // The tick count passes 2^31 after 24.8 days and wraps at 2^32: only the
    // difference counts, taken modulo 2^32, and a reading up to 2^31 - 1 ms
    // ahead of the last step is ahead of it.
    uint32_t elapsed = uint32_t(T) - uint32_t(lastTick);
    if (elapsed == 0 || elapsed > uint32_t(INT32_MAX)) {
        SDL_Delay(1);
        return;
    }
    for (; elapsed > 0; --elapsed) {
        physicsStep();
        lastTick = int32_t(uint32_t(lastTick) + 1u);
    }
}

void physicsStep() {
    runTimers();

    // A model that failed to load has no placement to move.
    ModelPart *placement = heroPart();
    if (placement == nullptr) return;
    ModelPart &hero = *placement;

    if (rotateActor == turnLeft || rotateActor == turnRight) {
        if (hero.rotY > turnWaddleLimit || hero.rotY < -turnWaddleLimit)
            walkingDirection = -walkingDirection;
        hero.rotY += walkingDirection * rotateZSpeed / 2;
        if (rotateActor == turnLeft)
            hero.rotZ += rotateSpeed;
        else
            hero.rotZ -= rotateSpeed;
    }

    if (moveForward != walkForward && moveForward != walkBackward) return;

    if (moveForward == walkBackward && backwardMoving == 0) {
        hero.rotZ += halfTurn;
        backwardMoving = 1;
    }
    double theta = (double(hero.rotZ) + headingOffset) * degToRad;
    double sense = moveForward == walkForward ? 1.0 : -1.0;
    float cx = static_cast<float>(double(hero.x) + sense * std::cos(theta) * double(moveSpeed));
    float cy = static_cast<float>(double(hero.y) + sense * std::sin(theta) * double(moveSpeed));

    if (mapPnpoly(&cx, &cy)) {
        if (hero.rotY > walkWaddleLimit || hero.rotY < -walkWaddleLimit)
            walkingDirection = -walkingDirection;
        hero.rotY += walkingDirection * rotateZSpeed;
        hero.x = cx;
        hero.y = cy;
    } else if (rotateActor == turnRight) {
        hero.rotZ -= collisionRotateSpeed;
    } else {
        // Blocked with no turn key, the hero turns left until a way opens.
        hero.rotZ += collisionRotateSpeed;
    }
}

int32_t mapPnpoly(float *x, float *y) {
    printf("%f %f\n", -double(*x), -double(*y));

    if (map < 0 || map >= static_cast<int32_t>(walkAreas.size())) return 0;
    const WalkArea &area = walkAreas[map];
    if (area.testCount == 0) return 0;

    // The outlines live in the scene's frame, where the hero stands at (-x, -y).
    const float cx = -*x, cy = -*y;
    const std::array<std::array<float, 2>, 4> probes = {{
        {cx, probeDistance - *y},
        {cx, -probeDistance - *y},
        {-probeDistance - *x, cy},
        {probeDistance - *x, cy},
    }};
    for (int32_t t = 0; t < area.testCount; t++) {
        const OutlineTest &test = area.tests[t];
        for (const auto &probe : probes)
            if (pnpoly(test.count, test.xCrd, test.yCrd, probe[0], probe[1]) != test.wanted)
                return 0;
    }
    return 1;
}
