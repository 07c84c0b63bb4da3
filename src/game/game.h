// SPDX-License-Identifier: MIT
// game.h -- the state every part of the game shares: the program, the scene, the story, the verbs
#pragma once

#include <SDL/SDL.h>

#include <cstdint>

// ---- The program

// Non-zero ends the main loop (Escape, or the window closed).
extern int32_t done;
// The window surface, for the full-screen toggle.
extern SDL_Surface *surface;

// ---- The scene

enum SceneId : int32_t { sceneHouse, sceneBeach, sceneBank, sceneVoyage, sceneIsland, sceneEnding };

// Current scene id: written by the scene switch, and by the speech box when the
// voyage's text runs out.
extern int32_t map;

// ---- The story

// Story progress: -1 before the intro, 0 after it, 1 after the voyage text.
extern int32_t showText;

// ---- The verbs

enum Verb : int32_t { verbBusy = -2, verbIdle = -1, verbUse, verbExamine, verbTalk, verbPickUp };

// Verb state: -2 message showing, -1 idle, 0 use, 1 examine, 2 talk, 3 pick up.
// Keys start a verb only from idle; a message holds it at -2 until it expires.
extern int32_t action;
// Hotspot the hero is near: -1 none, 0 to 7. Found while the panel is drawn,
// and again whenever the scene or a message changes what is in reach.
extern int32_t closeObject;

// Seeds the game state that needs no OpenGL: the first item and the walk-area
// outlines. Returns 1.
int initGame();
// What start-up does once the window and the mixer are open, in its order: the
// game state, the GL set-up with every asset, the perspective for the window,
// the countdown slots and the sounds.
void startGame(int width, int height);
