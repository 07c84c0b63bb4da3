// SPDX-License-Identifier: MIT
// gamestate.cpp -- puts every game global back to its start value before each test
#include <cstring>

#include "actions.h"
#include "autopilot.h"
#include "frame.h"
#include "game.h"
#include "hotspots.h"
#include "inventory.h"
#include "physics.h"
#include "redraw.h"
#include "renderer.h"
#include "scenes.h"
#include "sound.h"
#include "speech.h"
#include "testsupport.h"
#include "walkareas.h"

void resetGameState() {
    done = 0;

    action = verbIdle;
    closeObject = -1;
    boxVar = 0;
    meduusaVar = 0;
    tiskiVar = 0;
    taloDoorX = -2.5f;
    taloDoorY = 0.0f;

    inventory.fill(0);
    itemCount = 0;
    selectedItem = 0;
    inventoryMode = 0;

    lastTick = 0;
    autopilot::gameClock = 0;  // the tick the tests hand to the update
    resetFrameCounter();
    resetRedraw();
    queryDrawTarget = queryWindowDrawTarget;
    rotateActor = 0;
    moveForward = 0;
    backwardMoving = 0;
    walkingDirection = 1;
    beachXCrd.fill(0.0f);
    beachYCrd.fill(0.0f);
    taloXCrd.fill(0.0f);
    taloYCrd.fill(0.0f);
    boxXCrd.fill(0.0f);
    boxYCrd.fill(0.0f);
    bankXCrd.fill(0.0f);
    bankYCrd.fill(0.0f);
    landXCrd.fill(0.0f);
    landYCrd.fill(0.0f);

    map = sceneHouse;
    showText = -1;

    timer.fill(-1);
    timerCount = 0;
    drawSpeechStatus = 0;
    speechTimer = 0;
    for (char *row : {tmpText1, tmpText2, tmpText3, tmpText4, tmpText5})
        std::memset(row, 0, speechRowLength + 1);

    aspectRatio = 1.0f;
    // The owner of a model, a texture or a sound frees it; a test that left one behind
    // is the one to fix, so nothing is freed here, only forgotten.
    Miekka = Meduusa = Wobbleri = Box = Talo = Beach = Beachhouses = Bank = Land = Button = Model{};
    textureObjects.fill(0);
    aani2 = aani4 = aani5 = nullptr;
}
