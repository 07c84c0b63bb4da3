// SPDX-License-Identifier: MIT
// pad.h -- gamepads: their buttons, d-pad and left stick as the controls of the input table
#pragma once

#include <SDL/SDL.h>

#include <array>
#include <cstdint>

#include "input.h"

// Where a platform's SDL puts a pad's inputs, by SDL 1.2 joystick button number; hat 0, where
// there is one, is the d-pad, and axes 0 and 1 are the left stick's x and y (down positive).
struct PadLayout {
    const char *name;
    std::array<PadInput, 17> buttons;
};
// SDL 1.2 for Windows (winmm; an XInput pad's order) and a plain Linux joystick driver's order.
extern const PadLayout xinputLayout;
// sdl12-compat's pads seen through SDL 2's game controllers: SDL 2's standard button order.
extern const PadLayout controllerLayout;
// Emscripten's SDL: the Gamepad API's standard mapping.
extern const PadLayout browserLayout;
// The layout the game reads.
extern const PadLayout *padLayout;

// The left stick counts as pushed beyond half way, and as let go back within a quarter: a stick
// resting near one mark does not flicker.
constexpr int stickPushed = 16384;
constexpr int stickDeadZone = 8192;
// Start quits when held this long, or when pressed again this soon after its last press.
constexpr uint32_t quitHoldMs = 1000;
constexpr uint32_t quitAgainMs = 500;
// How often the pads are looked over: pads that went, pads that came, missed releases.
constexpr uint32_t padCheckMs = 250;

// Before SDL starts: on Linux, asks sdl12-compat for SDL 2's game controllers unless the user
// said otherwise, and picks the layout to match.
void choosePadLayout();
// Once SDL runs: the joystick subsystem (when it can be had) and every pad there. Without
// either the game plays on as before: nothing is reported.
void openPads(uint32_t now);
// A joystick event from SDL's queue, at now (SDL's tick).
void handlePadEvent(const SDL_Event &event, uint32_t now);
// Once a pass: Start held long enough quits; every padCheckMs the pads are looked over.
void updatePads(uint32_t now);
// When Start, held, would quit; false when it is not held.
bool nextPadDeadline(uint32_t &due);
// The pads opened.
int openPadCount();
// No pad open and nothing held, as the program starts.
void resetPads();
