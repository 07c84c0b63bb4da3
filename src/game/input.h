// SPDX-License-Identifier: MIT
// input.h -- the keyboard, and the controls that stand for its keys (pad, touch): presses and
// releases into game state
#pragma once

#include <SDL/SDL.h>

#include <cstdint>

void handleKeyPressed(const SDL_keysym *keysym);
void handleKeyUp(const SDL_keysym *keysym);

// What of a pad can reach a control: the four directions (d-pad or left stick), the four face
// buttons by where they sit, a shoulder button and Start (or the back or menu button).
enum PadInput : uint8_t {
    padNone,
    padUp,
    padDown,
    padLeft,
    padRight,
    padSouth,
    padEast,
    padWest,
    padNorth,
    padShoulder,
    padStart,
};

// One control: the key it stands for, the name a player (or a screen reader) knows it by,
// whether the page shows it as an on-screen touch control, and the pad input that reaches it.
struct Control {
    SDLKey sym;
    const char *name;
    bool onScreen;
    PadInput pad;
};

// The controls, in the order the page lays out its touch controls.
int controlCount();
const Control &controlAt(int index);
// The control that stands for the key, or null.
const Control *controlForKey(SDLKey sym);
// The control the pad input reaches, or null.
const Control *controlForPad(PadInput input);

// A control pressed and released: handled as its key is (handleKeyPressed, handleKeyUp), and
// while it is held, its key's repeat on the delay and interval the game asked SDL for. As with
// keys, the control pressed last is the one that repeats. A release of a control not held does
// nothing. now is SDL's tick (SDL_GetTicks) unless given.
void controlDown(SDLKey sym);
void controlDown(SDLKey sym, uint32_t now);
void controlUp(SDLKey sym);
// Every held control released, as by its own release.
void releaseControls();
// Once a pass: the held control's repeats that have fallen due by now, each handled as a press.
void repeatControls(uint32_t now);
// When the held control's next repeat falls due; false when none repeats.
bool nextControlRepeat(uint32_t &due);
// No key and no control held, as the program starts.
void resetInput();

// The page's touch controls: how many there are, and each one's name and key (SDLKey), in table
// order; then a control's press and release by its key. The browser build exports them
// (Module._wobblerControlCount and so on).
extern "C" {
int wobblerControlCount(void);
const char *wobblerControlName(int index);
int wobblerControlKey(int index);
void wobblerControlDown(int sym);
void wobblerControlUp(int sym);
}
