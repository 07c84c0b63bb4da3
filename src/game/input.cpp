// SPDX-License-Identifier: MIT
// input.cpp -- the keyboard, and the controls that stand for its keys (pad, touch): presses and
// releases into game state
#include "input.h"

#include <array>
#include <cstddef>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "actions.h"
#include "game.h"
#include "inventory.h"
#include "keyrepeat.h"
#include "models.h"
#include "physics.h"
#include "sound.h"
#include "startup.h"

namespace {

// A verb starts only from idle: while a message shows (action -2) the verb
// keys are locked until it expires.
void startVerb(int32_t verb) {
    if (action != verbIdle) return;
    action = verb;
    if (verb == verbUse) playSound(aani5);
    actionFunction();
}

// Releasing any arrow ends the waddle so the hero stands upright.
void endWaddle() {
    if (ModelPart *hero = heroPart()) hero->rotY = 0.0f;
}

// The side arrows turn the hero, or in inventory mode move the selection.
void turnOrSelect(int32_t turn, int32_t direction) {
    if (inventoryMode == 0) {
        rotateActor = turn;
    } else {
        switchSelectedItem(direction);
    }
}

void endTurn() {
    endWaddle();
    rotateActor = turnNone;
}

struct KeyBinding {
    SDLKey sym;
    void (*down)();
    void (*up)();
    // false: the key acts on its press alone, and its repeats do nothing.
    bool repeats = true;
};

// Only the key itself counts: Shift and Caps Lock change the modifier state
// and the Unicode value, never the sym.
constexpr std::array<KeyBinding, 11> keyTable = {{
    {SDLK_ESCAPE, +[] { done = 1; }, nullptr},
    {SDLK_e, +[] { startVerb(verbExamine); }, nullptr},
    {SDLK_i, +[] { inventoryMode = inventoryMode == 0 ? 1 : 0; }, nullptr},
    {SDLK_p, +[] { startVerb(verbPickUp); }, nullptr},
    {SDLK_t, +[] { startVerb(verbTalk); }, nullptr},
    {SDLK_u, +[] { startVerb(verbUse); }, nullptr},
    {SDLK_UP,
     +[] {
         if (inventoryMode == 0) moveForward = walkForward;
     },
     +[] {
         endWaddle();
         moveForward = walkNone;
     }},
    {SDLK_DOWN,
     +[] {
         if (inventoryMode == 0) moveForward = walkBackward;
     },
     +[] {
         moveForward = walkNone;
         endWaddle();
         backwardMoving = 0;
     }},
    {SDLK_RIGHT, +[] { turnOrSelect(turnRight, 1); }, endTurn},
    {SDLK_LEFT, +[] { turnOrSelect(turnLeft, -1); }, endTurn},
    // A mode set 33 times a second while the key is held is no use to anyone, and on some
    // systems each is a full mode set that the window system may not survive.
    {SDLK_F1, toggleFullScreen, nullptr, false},
}};

// The keys that are down: a key-down for a key already down, with no key-up between, is a
// repeat.
std::array<bool, keyTable.size()> keyDown{};

// The controls that are no keys, each standing for a key of the table above. Every key but
// Escape is on the page's touch controls: a page has its own way out.
constexpr std::array<Control, 11> controlTable = {{
    {SDLK_UP, "Walk forward", true, padUp},
    {SDLK_DOWN, "Walk backward", true, padDown},
    {SDLK_LEFT, "Turn left", true, padLeft},
    {SDLK_RIGHT, "Turn right", true, padRight},
    {SDLK_u, "Use", true, padSouth},
    {SDLK_e, "Examine", true, padEast},
    {SDLK_t, "Talk", true, padWest},
    {SDLK_p, "Pick up", true, padNorth},
    {SDLK_i, "Inventory", true, padShoulder},
    {SDLK_F1, "Full screen", true, padNone},
    {SDLK_ESCAPE, "Quit", false, padStart},
}};

// The controls held, and the one that repeats.
std::array<bool, controlTable.size()> controlHeld{};
HeldKey repeatingControl;

KeyRepeat askedRepeat() {
    KeyRepeat repeat;
    SDL_GetKeyRepeat(&repeat.delay, &repeat.interval);
    return repeat;
}

// Repeats handed on in one pass at most: a pass after a long stall does not flood the game.
constexpr int controlRepeatLimit = 8;

SDL_keysym keyRecord(SDLKey sym) {
    SDL_keysym keysym{};
    keysym.sym = sym;
    return keysym;
}

const KeyBinding *findKey(const SDL_keysym *keysym) {
    if (keysym == nullptr) return nullptr;
    for (const KeyBinding &binding : keyTable) {
        if (binding.sym == keysym->sym) return &binding;
    }
    return nullptr;
}

}  // namespace

// Key repeats arrive here too and act exactly like fresh presses, but for a key that acts on
// its press alone.
void handleKeyPressed(const SDL_keysym *keysym) {
    const KeyBinding *binding = findKey(keysym);
    if (binding == nullptr) return;
    bool &down = keyDown[size_t(binding - keyTable.data())];
    const bool repeat = down;
    down = true;
    if (repeat && !binding->repeats) return;
    if (binding->down != nullptr) binding->down();
}

void handleKeyUp(const SDL_keysym *keysym) {
    const KeyBinding *binding = findKey(keysym);
    if (binding == nullptr) return;
    keyDown[size_t(binding - keyTable.data())] = false;
    if (binding->up != nullptr) binding->up();
}

int controlCount() {
    return int(controlTable.size());
}

const Control &controlAt(int index) {
    return controlTable[size_t(index)];
}

const Control *controlForKey(SDLKey sym) {
    for (const Control &control : controlTable) {
        if (control.sym == sym) return &control;
    }
    return nullptr;
}

const Control *controlForPad(PadInput input) {
    if (input == padNone) return nullptr;
    for (const Control &control : controlTable) {
        if (control.pad == input) return &control;
    }
    return nullptr;
}

void controlDown(SDLKey sym) {
    controlDown(sym, SDL_GetTicks());
}

void controlDown(SDLKey sym, uint32_t now) {
    const Control *control = controlForKey(sym);
    if (control == nullptr) return;
    controlHeld[size_t(control - controlTable.data())] = true;
    // A fresh press of the control already repeating starts its repeat again.
    repeatingControl.down = false;
    keyPressed(repeatingControl, sym, now, askedRepeat());
    const SDL_keysym keysym = keyRecord(sym);
    handleKeyPressed(&keysym);
}

void controlUp(SDLKey sym) {
    const Control *control = controlForKey(sym);
    if (control == nullptr) return;
    bool &held = controlHeld[size_t(control - controlTable.data())];
    if (!held) return;
    held = false;
    keyReleased(repeatingControl, sym);
    const SDL_keysym keysym = keyRecord(sym);
    handleKeyUp(&keysym);
}

void releaseControls() {
    for (const Control &control : controlTable) controlUp(control.sym);
}

void repeatControls(uint32_t now) {
    const int repeats = repeatsDue(repeatingControl, now, askedRepeat(), controlRepeatLimit);
    const SDL_keysym keysym = keyRecord(SDLKey(repeatingControl.sym));
    for (int r = 0; r < repeats; ++r) handleKeyPressed(&keysym);
}

bool nextControlRepeat(uint32_t &due) {
    if (!repeatingControl.down || askedRepeat().delay <= 0) return false;
    due = repeatingControl.due;
    return true;
}

void resetInput() {
    keyDown = {};
    controlHeld = {};
    repeatingControl = {};
}

// The page calls these by name (Module._wobblerControlCount and so on): kept and exported in
// the browser build though nothing in the program calls them.
#ifdef __EMSCRIPTEN__
#define PAGE_CALL EMSCRIPTEN_KEEPALIVE
#else
#define PAGE_CALL
#endif

namespace {

// The on-screen controls alone, in table order.
const Control *onScreenControl(int index) {
    if (index < 0) return nullptr;
    for (const Control &control : controlTable) {
        if (!control.onScreen) continue;
        if (index-- == 0) return &control;
    }
    return nullptr;
}

}  // namespace

PAGE_CALL int wobblerControlCount(void) {
    int count = 0;
    for (const Control &control : controlTable) count += control.onScreen ? 1 : 0;
    return count;
}

PAGE_CALL const char *wobblerControlName(int index) {
    const Control *control = onScreenControl(index);
    return control ? control->name : nullptr;
}

PAGE_CALL int wobblerControlKey(int index) {
    const Control *control = onScreenControl(index);
    return control ? int(control->sym) : 0;
}

PAGE_CALL void wobblerControlDown(int sym) {
    controlDown(SDLKey(sym));
}

PAGE_CALL void wobblerControlUp(int sym) {
    controlUp(SDLKey(sym));
}
