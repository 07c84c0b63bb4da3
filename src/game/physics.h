// physics.h -- the fixed-step update: timers, turning, walking and the walk areas
#pragma once

#include <array>
#include <cstdint>

// The clock and the input the steps read.
extern int32_t lastTick;          // SDL tick up to which steps have run
extern int32_t rotateActor;       // 0 none, 1 left, 2 right
extern int32_t moveForward;       // 0 none, 1 forward, 2 backward
extern int32_t backwardMoving;    // 1 once the backward walk's half turn is made
extern int32_t walkingDirection;  // sign of the waddle swing

extern const float moveSpeed;             // units per step
extern const float rotateSpeed;           // degrees of heading per turning step
extern const float rotateZSpeed;          // waddle degrees per walking step
extern const float collisionRotateSpeed;  // degrees of heading per refused step

// Walk-area outlines, in the scene's frame (the hero's placement negated).
constexpr int32_t beachCrdCount = 5;
constexpr int32_t taloCrdCount = 6;
constexpr int32_t boxCrdCount = 4;
constexpr int32_t bankCrdCount = 4;
constexpr int32_t landCrdCount = 4;
extern std::array<float, beachCrdCount> beachXCrd, beachYCrd;
extern std::array<float, taloCrdCount> taloXCrd, taloYCrd;
extern std::array<float, boxCrdCount> boxXCrd, boxYCrd;
extern std::array<float, bankCrdCount> bankXCrd, bankYCrd;
extern std::array<float, landCrdCount> landXCrd, landYCrd;

// Loads the five outlines from data/.
void loadWalkAreas();
// Runs one step per SDL millisecond since the last call.
void calculatePhysics();
// The same with the clock given: the seam the tests drive.
void calculatePhysicsAt(int32_t T);
// One fixed step of game time.
void physicsStep();
// 1 when the hero may stand at (*x, *y) in the current scene; prints the
// mirrored position.
int32_t mapPnpoly(float *x, float *y);
