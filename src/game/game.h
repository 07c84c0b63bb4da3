// SPDX-License-Identifier: MIT
// game.h -- the state every part of the game shares: the program, the scene, the story, the verbs
#pragma once

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>

// ---- The program

// Non-zero ends the main loop (Escape, or the window closed).
extern int32_t done;
// The window surface, for the full-screen toggle.
extern SDL_Surface *surface;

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

// Puts this file's state back to its start values: the loop running, no
// window, the house before the intro, no verb and no hotspot.
void resetGame();
