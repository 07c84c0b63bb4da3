// SPDX-License-Identifier: MIT
// game.h -- the state every part of the game shares (the program, the scene, the story, the
// verbs), and the game's start-up in its window
#pragma once

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>

// ---- The program

// Non-zero ends the main loop (Escape, or the window closed).
extern int32_t done;
// The window surface, for the full-screen toggle.
extern SDL_Surface *surface;

// Every mode set uses the depth of the first one: another depth makes SDL
// replace the window and its GL context, and the textures and font go with it.
constexpr int windowBpp = 32;
// The flags of every mode set; openGameWindow adds hardware acceleration before
// its first one where the display offers it.
extern Uint32 videoFlags;

// ---- The scene

enum SceneId : int32_t { sceneHouse, sceneBeach, sceneBank, sceneVoyage, sceneIsland, sceneEnding };
constexpr int32_t sceneCount = 6;

// The row of a per-scene table for scene id, or null when id names no scene.
// Every such table has one row per scene, in scene order: a table of another
// length does not compile.
template <typename Row, std::size_t N>
const Row *sceneRow(const Row (&table)[N], int32_t id) {
    static_assert(N == sceneCount, "a per-scene table has one row per scene");
    return id >= 0 && id < sceneCount ? &table[id] : nullptr;
}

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

// Brings up SDL's video if nothing has yet (the program brings up its audio with
// it, first), opens the game's resizable OpenGL window at that size with its
// icon, key repeat and caption, and keeps its surface in surface. Returns false
// after saying why on standard error.
bool openGameWindow(int width, int height);
// Seeds the game state that needs no OpenGL: the first item and the walk-area
// outlines. Returns 1.
int initGame();
// What start-up does once the window and the mixer are open, in its order: the
// game state, the GL set-up with every asset, the perspective for the window,
// the countdown slots and the sounds.
void startGame(int width, int height);
// A new window size: the mode set again at windowBpp with videoFlags, the GL
// objects made again if the context went with the old one, then resizeWindow.
// Returns the new surface (also kept in surface), or null after saying why.
SDL_Surface *resizeVideo(int width, int height);
// Rebuilds the GL state, the current scene's clear colour, textures and font
// in a new context (models stay).
void restoreGLResources();
// Puts this file's state back to its start values: the loop running, no
// window, the house before the intro, no verb and no hotspot.
void resetGame();
