// SPDX-License-Identifier: MIT
// physics.h -- the fixed-step update: timers, turning and walking
#pragma once

#include <cstdint>

// The values of rotateActor and moveForward.
enum Turn : int32_t { turnNone, turnLeft, turnRight };
enum Walk : int32_t { walkNone, walkForward, walkBackward };

// The clock and the input the steps read.
extern int32_t lastTick;          // SDL tick up to which steps have run
extern int32_t rotateActor;       // a Turn: 0 none, 1 left, 2 right
extern int32_t moveForward;       // a Walk: 0 none, 1 forward, 2 backward
extern int32_t backwardMoving;    // 1 once the backward walk's half turn is made
extern int32_t walkingDirection;  // sign of the waddle swing

extern const float moveSpeed;             // units per step
extern const float rotateSpeed;           // degrees of heading per turning step
extern const float rotateZSpeed;          // waddle degrees per walking step
extern const float collisionRotateSpeed;  // degrees of heading per refused step

// Runs one step per SDL millisecond since the last call.
void calculatePhysics();
// The same with the clock given: the seam the tests drive.
void calculatePhysicsAt(int32_t T);
// One fixed step of game time.
void physicsStep();
// Puts the clock and the input back to their start values.
void resetPhysics();
