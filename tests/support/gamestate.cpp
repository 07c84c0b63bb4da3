// SPDX-License-Identifier: MIT
// gamestate.cpp -- puts every game global back to its start value before each test
#include "actions.h"
#include "autopilot.h"
#include "fontengine.h"
#include "frame.h"
#include "frameplan.h"
#include "game.h"
#include "hotspots.h"
#include "hud.h"
#include "input.h"
#include "inventory.h"
#include "models.h"
#include "pace.h"
#include "pad.h"
#include "pass.h"
#include "physics.h"
#include "redraw.h"
#include "renderer.h"
#include "scenes.h"
#include "sound.h"
#include "speech.h"
#include "startup.h"
#include "testsupport.h"
#include "walkareas.h"

// The owner of a model, a texture or a sound frees it; a test that left one behind is the one
// to fix, so the resets free nothing, they only forget.
void resetGameState() {
    resetGame();
    resetStartup();
    resetStory();
    resetHotspots();
    resetInventory();
    resetPhysics();
    resetWalkAreas();
    resetSpeech();
    resetHud();
    resetFrameCounter();
    resetFramePlan();
    resetHeroMatrix();
    resetPace();
    resetPass();
    resetInput();
    resetPads();
    resetScenes();
    resetRenderer();
    resetModels();
    resetSound();
    resetFont();
    autopilot::gameClock = 0;  // the tick the tests hand to the update
}
