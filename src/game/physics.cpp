// physics.cpp -- fixed-step update (placeholder)
#include "physics.h"

int32_t lastTick = 0, rotateActor = 0, moveForward = 0, backwardMoving = 0, walkingDirection = 1;
const float moveSpeed = 0.01f, rotateSpeed = 0.2f, rotateZSpeed = 0.066f, collisionRotateSpeed = 0.5f;
std::array<float, beachCrdCount> beachXCrd{}, beachYCrd{};
std::array<float, taloCrdCount> taloXCrd{}, taloYCrd{};
std::array<float, boxCrdCount> boxXCrd{}, boxYCrd{};
std::array<float, bankCrdCount> bankXCrd{}, bankYCrd{};
std::array<float, landCrdCount> landXCrd{}, landYCrd{};
void loadWalkAreas() {}
void calculatePhysics() {}
void calculatePhysicsAt(int32_t) {}
void physicsStep() {}
int32_t mapPnpoly(float *, float *) { return 0; }
