// SPDX-License-Identifier: MIT
// input.cpp -- the keyboard: key presses and releases into game state
#include "input.h"

#include <array>

#include "actions.h"
#include "game.h"
#include "inventory.h"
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
    {SDLK_F1, toggleFullScreen, nullptr},
}};

const KeyBinding *findKey(const SDL_keysym *keysym) {
    if (keysym == nullptr) return nullptr;
    for (const KeyBinding &binding : keyTable) {
        if (binding.sym == keysym->sym) return &binding;
    }
    return nullptr;
}

}  // namespace

// Key repeats arrive here too and act exactly like fresh presses.
void handleKeyPressed(const SDL_keysym *keysym) {
    const KeyBinding *binding = findKey(keysym);
    if (binding != nullptr && binding->down != nullptr) binding->down();
}

void handleKeyUp(const SDL_keysym *keysym) {
    const KeyBinding *binding = findKey(keysym);
    if (binding != nullptr && binding->up != nullptr) binding->up();
}
