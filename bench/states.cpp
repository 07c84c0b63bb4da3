// SPDX-License-Identifier: MIT
// states.cpp -- the scene states the bench draws, and the game brought up and shut down in it
#include "states.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "game.h"
#include "hud.h"
#include "inventory.h"
#include "models.h"
#include "renderer.h"
#include "scenes.h"
#include "sound.h"
#include "speech.h"
#include "startup.h"
#include "wrapped.h"

// One state per scene for the frame figures: where the hero arrives (the island: where he
// lands), the verb panel or, in the two story scenes, their text.
const State frameStates[6] = {
    {"house", sceneHouse, -3.0f, -3.0f, 0.0f, false, 0, false},
    {"beach", sceneBeach, -3.0f, 7.4f, 0.0f, false, 0, false},
    {"bank", sceneBank, 5.7f, -4.7f, 0.0f, false, 0, false},
    {"voyage", sceneVoyage, -3.0f, 7.4f, 0.0f, false, 0, false},
    {"island", sceneIsland, 0.0f, -2.0f, 0.0f, false, 0, false},
    {"ending", sceneEnding, 0.0f, -2.0f, 0.0f, false, 0, false},
};

// The pictures that prove a change leaves the frame alone: the frame states, plus every
// scene with a hotspot's name (scale 1.2), the full strip in inventory mode, and the speech box.
const State pictureStates[14] = {
    {"house", sceneHouse, -3.0f, -3.0f, 0.0f, false, 0, false},
    {"house-box", sceneHouse, -11.0f, -12.5f, 135.0f, true, 1, false},
    {"house-speech", sceneHouse, -5.0f, -6.0f, 250.0f, false, 0, true},
    {"beach", sceneBeach, -3.0f, 7.4f, 0.0f, false, 0, false},
    {"beach-charter", sceneBeach, 1.5f, -3.0f, 45.0f, true, 1, false},
    {"beach-speech", sceneBeach, 0.0f, 4.0f, 300.0f, true, 0, true},
    {"bank", sceneBank, 5.7f, -4.7f, 0.0f, false, 0, false},
    {"bank-officer", sceneBank, 0.5f, -1.5f, 200.0f, true, 1, false},
    {"bank-speech", sceneBank, 2.0f, -3.0f, 90.0f, false, 0, true},
    {"voyage", sceneVoyage, -3.0f, 7.4f, 0.0f, false, 0, false},
    {"island", sceneIsland, 0.0f, -2.0f, 0.0f, false, 0, false},
    {"island-button", sceneIsland, 0.5f, 3.0f, 170.0f, true, 1, false},
    {"island-speech", sceneIsland, -4.0f, 1.0f, 30.0f, false, 0, true},
    {"ending", sceneEnding, 0.0f, -2.0f, 0.0f, false, 0, false},
};

// Puts the game where the state says, the way play gets there: the house, beach and bank are
// arrived at (sky colour, sound), the voyage, island and ending follow the beach.
void enterState(const State &s) {
    resetSpeech();
    resetInventory();
    action = verbIdle;
    addInventoryItem(itemSausage);
    if (s.allItems)
        for (int32_t item : {itemWand, itemHat, itemCar, itemWC}) addInventoryItem(item);
    inventoryMode = s.inventoryOn;
    if (s.inventoryOn) selectedItem = 3;
    switchMap(s.scene <= sceneBank ? s.scene : sceneBeach);
    map = s.scene;
    // The intro has been read; the voyage shows its text on its first frame, the ending
    // needs the voyage behind it.
    showText = s.scene == sceneEnding || s.scene == sceneIsland ? 1 : 0;
    if (Wobbleri.partCount > 0) {
        ModelPart &hero = Wobbleri.parts[0];
        hero.x = s.x;
        hero.y = s.y;
        hero.rotZ = s.heading;
        hero.rotY = 0.0f;
    }
    if (s.intro) addSpeech(introText, 5000);
}

bool openBareWindow() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "wobblerbench: SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    surface = SDL_SetVideoMode(
        windowWidth, windowHeight, 32,
        SDL_OPENGL | SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_RESIZABLE | SDL_HWPALETTE);
    if (!surface) {
        fprintf(stderr, "wobblerbench: SDL_SetVideoMode failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool startGameInProcess() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "wobblerbench: SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    if (!openGameWindow(windowWidth, windowHeight)) return false;
    openAudio();
    startGame(windowWidth, windowHeight);
    return true;
}

void emptyFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapBuffers();
}

int shutDown() {
    freeGLResources();
    freeSounds();
    closeAudio();
    SDL_Quit();
    return 0;
}
