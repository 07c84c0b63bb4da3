// SPDX-License-Identifier: MIT
// physics.cpp -- the fixed-step update: timers, turning and walking
#include "physics.h"

#include <SDL/SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game.h"
#include "models.h"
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
        hero.rotY += float(walkingDirection) * rotateZSpeed / 2;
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
        hero.rotY += float(walkingDirection) * rotateZSpeed;
        hero.x = cx;
        hero.y = cy;
    } else if (rotateActor == turnRight) {
        hero.rotZ -= collisionRotateSpeed;
    } else {
        // Blocked with no turn key, the hero turns left until a way opens.
        hero.rotZ += collisionRotateSpeed;
    }
}

void resetPhysics() {
    lastTick = 0;
    rotateActor = turnNone;
    moveForward = walkNone;
    backwardMoving = 0;
    walkingDirection = 1;
}
