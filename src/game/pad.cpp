// SPDX-License-Identifier: MIT
// pad.cpp -- gamepads: their buttons, d-pad and left stick as the controls of the input table
#include "pad.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr PadInput n = padNone;

}  // namespace

// Buttons: A B X Y, LB RB, Back Start; the d-pad is hat 0.
const PadLayout xinputLayout = {
    "XInput order",
    {{padSouth, padEast, padWest, padNorth, padShoulder, padShoulder, padStart, padStart}}};
// Buttons: A B X Y, Back Guide Start, the sticks, LB RB, then the d-pad up, down, left, right.
const PadLayout controllerLayout = {
    "SDL 2 game controller",
    {{padSouth, padEast, padWest, padNorth, padStart, n, padStart, n, n, padShoulder, padShoulder,
      padUp, padDown, padLeft, padRight}}};
// Buttons: A B X Y, LB RB, LT RT, Back Start, the sticks, then the d-pad up, down, left, right.
const PadLayout browserLayout = {
    "Gamepad API standard",
    {{padSouth, padEast, padWest, padNorth, padShoulder, padShoulder, n, n, padStart, padStart, n,
      n, padUp, padDown, padLeft, padRight}}};

#ifdef __EMSCRIPTEN__
const PadLayout *padLayout = &browserLayout;
#elif defined(_WIN32)
const PadLayout *padLayout = &xinputLayout;
#else
const PadLayout *padLayout = &controllerLayout;
#endif

namespace {

constexpr int maxPads = 4;

// What one pad holds now, as its events (or a look at it) said.
struct PadState {
    SDL_Joystick *joystick = nullptr;  // null: none opened in this slot
    uint32_t buttons = 0;              // a bit per button number
    uint8_t hat = SDL_HAT_CENTERED;
    int8_t stickX = 0, stickY = 0;  // -1, 0 or +1 per axis
};
std::array<PadState, maxPads> pads;

// The pad inputs held by any pad, a bit each.
uint32_t inputsHeld = 0;

// Start's quit: when it was last pressed (if ever), and whether it is held since then.
bool startPressedOnce = false;
uint32_t startPressedAt = 0;
bool startHeld = false;

uint32_t lastCheck = 0;

constexpr uint32_t bit(PadInput input) {
    return 1u << input;
}

// One stick axis, with the state it had: pushed beyond stickPushed, let go within the dead zone.
int8_t stickDirection(int value, int8_t was) {
    if (value <= -stickPushed) return -1;
    if (value >= stickPushed) return 1;
    if (value > -stickDeadZone && value < stickDeadZone) return 0;
    return was;
}

uint32_t inputsOf(const PadState &pad) {
    uint32_t inputs = 0;
    for (size_t b = 0; b < padLayout->buttons.size(); ++b) {
        if ((pad.buttons >> b) & 1u) inputs |= bit(padLayout->buttons[b]);
    }
    if (pad.hat & SDL_HAT_UP) inputs |= bit(padUp);
    if (pad.hat & SDL_HAT_DOWN) inputs |= bit(padDown);
    if (pad.hat & SDL_HAT_LEFT) inputs |= bit(padLeft);
    if (pad.hat & SDL_HAT_RIGHT) inputs |= bit(padRight);
    if (pad.stickY < 0) inputs |= bit(padUp);
    if (pad.stickY > 0) inputs |= bit(padDown);
    if (pad.stickX < 0) inputs |= bit(padLeft);
    if (pad.stickX > 0) inputs |= bit(padRight);
    return inputs & ~bit(padNone);
}

void quitByStart(uint32_t now) {
    startHeld = false;
    startPressedOnce = false;
    if (const Control *quit = controlForPad(padStart)) {
        controlDown(quit->sym, now);
        controlUp(quit->sym);
    }
}

void startPressed(uint32_t now) {
    if (startPressedOnce && now - startPressedAt <= quitAgainMs) {
        quitByStart(now);
        return;
    }
    startPressedOnce = true;
    startPressedAt = now;
    startHeld = true;
}

// Every input whose state changed reaches its control: releases first, so that of the presses
// the last one repeats, as with keys.
void applyInputs(uint32_t now) {
    uint32_t inputs = 0;
    for (const PadState &pad : pads) inputs |= inputsOf(pad);
    const uint32_t released = inputsHeld & ~inputs, pressed = inputs & ~inputsHeld;
    inputsHeld = inputs;
    for (int input = padNone + 1; input <= padStart; ++input) {
        if (!(released & bit(PadInput(input)))) continue;
        if (input == padStart) {
            startHeld = false;
        } else if (const Control *control = controlForPad(PadInput(input))) {
            controlUp(control->sym);
        }
    }
    for (int input = padNone + 1; input <= padStart; ++input) {
        if (!(pressed & bit(PadInput(input)))) continue;
        if (input == padStart) {
            startPressed(now);
        } else if (const Control *control = controlForPad(PadInput(input))) {
            controlDown(control->sym, now);
        }
    }
}

PadState *padOf(int which) {
    if (which < 0 || which >= maxPads) return nullptr;
    return &pads[size_t(which)];
}

void openPad(int index) {
    PadState &pad = pads[size_t(index)];
    pad = {};
    pad.joystick = SDL_JoystickOpen(index);
    if (!pad.joystick) {
        SDL_ClearError();
        return;
    }
    const char *name = SDL_JoystickName(index);
    printf("Pad %d: %s\n", index, name ? name : "(no name)");
}

// A pad that went away: whatever it held is let go, and its slot is free for a pad that comes.
void closePad(PadState &pad) {
    SDL_JoystickClose(pad.joystick);
    pad = {};
}

// A pad is gone once SDL can no longer say what it has (the browser: its slot is empty).
// sdl12-compat releases a pulled pad's buttons and axes by events before that.
bool padGone(const PadState &pad) {
    return SDL_JoystickNumButtons(pad.joystick) <= 0;
}

// The pad's state as SDL has it now, for the releases the game did not see (SDL 2 drops a
// pad's events while the window is in the background).
void lookAt(PadState &pad) {
    const int buttons = SDL_JoystickNumButtons(pad.joystick);
    pad.buttons = 0;
    for (int b = 0; b < buttons && b < 32; ++b) {
        if (SDL_JoystickGetButton(pad.joystick, b)) pad.buttons |= 1u << b;
    }
    pad.hat = SDL_JoystickNumHats(pad.joystick) > 0 ? SDL_JoystickGetHat(pad.joystick, 0)
                                                    : uint8_t(SDL_HAT_CENTERED);
    if (SDL_JoystickNumAxes(pad.joystick) >= 2) {
        pad.stickX = stickDirection(SDL_JoystickGetAxis(pad.joystick, 0), pad.stickX);
        pad.stickY = stickDirection(SDL_JoystickGetAxis(pad.joystick, 1), pad.stickY);
    }
}

// SDL 1.2 for Windows keeps a pulled pad open, with the state it last read; only the error of
// the read that failed tells ("joyGetPosEx: Joystick not attached"). Until a read works again
// the pads count as holding nothing.
bool padsUnplugged() {
#ifdef _WIN32
    SDL_ClearError();
    SDL_JoystickUpdate();
    const bool unplugged = strstr(SDL_GetError(), "not attached") != nullptr;
    SDL_ClearError();
    return unplugged;
#else
    return false;
#endif
}

void checkPads(uint32_t now) {
    const int present = SDL_WasInit(SDL_INIT_JOYSTICK) ? SDL_NumJoysticks() : 0;
    const bool unplugged = openPadCount() > 0 && padsUnplugged();
    for (int index = 0; index < maxPads; ++index) {
        PadState &pad = pads[size_t(index)];
        if (pad.joystick && padGone(pad)) {
            printf("Pad %d gone\n", index);
            closePad(pad);
        } else if (pad.joystick && unplugged) {
            SDL_Joystick *joystick = pad.joystick;
            pad = {};
            pad.joystick = joystick;
        } else if (pad.joystick) {
            lookAt(pad);
        } else if (index < present) {
            // A pad that came after the start, where SDL sees one (the browser, once the
            // player has pressed one of its buttons).
            openPad(index);
        }
    }
    applyInputs(now);
}

}  // namespace

void choosePadLayout() {
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    // sdl12-compat hands out a pad's buttons in the order of its driver unless it is asked for
    // SDL 2's game controllers, which give every known pad the one standard layout.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
    const char *controllers = getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    padLayout = controllers && atoi(controllers) != 0 ? &controllerLayout : &xinputLayout;
#endif
}

void openPads(uint32_t now) {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) {
        // No joystick support here: the game plays by its keys alone.
        SDL_ClearError();
        return;
    }
    SDL_JoystickEventState(SDL_ENABLE);
    const int present = SDL_NumJoysticks();
    for (int index = 0; index < present && index < maxPads; ++index) openPad(index);
    lastCheck = now;
}

void handlePadEvent(const SDL_Event &event, uint32_t now) {
    switch (event.type) {
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (PadState *pad = padOf(event.jbutton.which); pad && event.jbutton.button < 32) {
                const uint32_t mask = 1u << event.jbutton.button;
                pad->buttons =
                    event.type == SDL_JOYBUTTONDOWN ? pad->buttons | mask : pad->buttons & ~mask;
            }
            break;
        case SDL_JOYHATMOTION:
            if (PadState *pad = padOf(event.jhat.which); pad && event.jhat.hat == 0)
                pad->hat = event.jhat.value;
            break;
        case SDL_JOYAXISMOTION:
            if (PadState *pad = padOf(event.jaxis.which)) {
                if (event.jaxis.axis == 0)
                    pad->stickX = stickDirection(event.jaxis.value, pad->stickX);
                if (event.jaxis.axis == 1)
                    pad->stickY = stickDirection(event.jaxis.value, pad->stickY);
            }
            break;
        default:
            return;
    }
    applyInputs(now);
}

void updatePads(uint32_t now) {
    if (startHeld && now - startPressedAt >= quitHoldMs) quitByStart(now);
    if (now - lastCheck < padCheckMs) return;
    lastCheck = now;
    checkPads(now);
}

bool nextPadDeadline(uint32_t &due) {
    if (!startHeld) return false;
    due = startPressedAt + quitHoldMs;
    return true;
}

int openPadCount() {
    int count = 0;
    for (const PadState &pad : pads) count += pad.joystick ? 1 : 0;
    return count;
}

void resetPads() {
    pads = {};
    inputsHeld = 0;
    startPressedOnce = false;
    startPressedAt = 0;
    startHeld = false;
    lastCheck = 0;
}
