// SPDX-License-Identifier: MIT
// pad_test.cpp -- gamepads through SDL 1.2's joystick events: each platform's layout, the
// stick's dead zone, repeat, Start's quit, and pads that are not there or go away
#include "pad.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "actions.h"
#include "game.h"
#include "input.h"
#include "inventory.h"
#include "models.h"
#include "physics.h"
#include "speech.h"
#include "speechbox.h"
#include "testsupport.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace {

void button(int which, int number, bool down, uint32_t now) {
    SDL_Event event{};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.which = uint8_t(which);
    event.jbutton.button = uint8_t(number);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    handlePadEvent(event, now);
}

void hat(int which, uint8_t value, uint32_t now) {
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.which = uint8_t(which);
    event.jhat.hat = 0;
    event.jhat.value = value;
    handlePadEvent(event, now);
}

void axis(int which, int number, int value, uint32_t now) {
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.which = uint8_t(which);
    event.jaxis.axis = uint8_t(number);
    event.jaxis.value = int16_t(value);
    handlePadEvent(event, now);
}

class Pad : public ::testing::Test {
protected:
    void SetUp() override {
        placeHeroAtStart(heroPart);
        clearTimers();
        addInventoryItem(itemSausage);
        layoutBefore = padLayout;
        SDL_GetKeyRepeat(&delay, &interval);
        ASSERT_EQ(SDL_EnableKeyRepeat(100, 30), 0) << SDL_GetError();
    }
    void TearDown() override {
        releaseControls();
        padLayout = layoutBefore;
        SDL_EnableKeyRepeat(delay, interval);
        Wobbleri = Model{};
    }
    ModelPart heroPart{};
    const PadLayout *layoutBefore = nullptr;
    int delay = 0, interval = 0;
};

// Each platform's pad as its SDL numbers it; -1 for the d-pad: it is hat 0.
struct Layout {
    const PadLayout *layout;
    int a, b, x, y, leftShoulder, rightShoulder, back, start;
    int up, down, left, right;
};

const Layout layouts[] = {
    {&xinputLayout, 0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1, -1},
    {&controllerLayout, 0, 1, 2, 3, 9, 10, 4, 6, 11, 12, 13, 14},
    {&browserLayout, 0, 1, 2, 3, 4, 5, 8, 9, 12, 13, 14, 15},
};

void PrintTo(const Layout &layout, std::ostream *out) {
    *out << layout.layout->name;
}

class PadLayouts : public Pad, public ::testing::WithParamInterface<Layout> {};

// A d-pad direction pressed or let go, by button or by hat.
void dpad(int number, uint8_t hatValue, bool down, uint32_t now) {
    if (number >= 0) {
        button(0, number, down, now);
    } else {
        hat(0, down ? hatValue : uint8_t(SDL_HAT_CENTERED), now);
    }
}

TEST_P(PadLayouts, TheFaceButtonsAreTheVerbs) {
    const Layout &l = GetParam();
    padLayout = l.layout;
    closeObject = 0;  // the box: every verb answers with words of its own
    const std::vector<std::pair<int, std::string>> verbs = {
        {l.a, "That makes no sense."},
        {l.b, "It's a green box with some stuff inside."},
        {l.x, "I can't talk to a box!"},
        {l.y, "Hmm. I found some cool stuff here, cool!"},
    };
    uint32_t now = 0;
    for (const auto &[number, text] : verbs) {
        beginCaptureStderr();  // the use sound is not loaded
        button(0, number, true, now);
        button(0, number, false, now);
        endCaptureStderr();
        EXPECT_EQ(shownText(), text) << "button " << number;
        EXPECT_EQ(action, verbBusy);
        expireMessage();
        now += 1000;
    }
}

TEST_P(PadLayouts, TheDpadWalksAndTurns) {
    const Layout &l = GetParam();
    padLayout = l.layout;
    dpad(l.up, SDL_HAT_UP, true, 0);
    EXPECT_EQ(moveForward, walkForward);
    heroPart.rotY = 3.0f;
    dpad(l.up, SDL_HAT_UP, false, 10);
    EXPECT_EQ(moveForward, walkNone);
    EXPECT_EQ(heroPart.rotY, 0.0f);
    dpad(l.down, SDL_HAT_DOWN, true, 20);
    EXPECT_EQ(moveForward, walkBackward);
    backwardMoving = 1;
    dpad(l.down, SDL_HAT_DOWN, false, 30);
    EXPECT_EQ(backwardMoving, 0);
    dpad(l.left, SDL_HAT_LEFT, true, 40);
    EXPECT_EQ(rotateActor, turnLeft);
    dpad(l.left, SDL_HAT_LEFT, false, 50);
    EXPECT_EQ(rotateActor, turnNone);
    dpad(l.right, SDL_HAT_RIGHT, true, 60);
    EXPECT_EQ(rotateActor, turnRight);
    dpad(l.right, SDL_HAT_RIGHT, false, 70);
    EXPECT_EQ(rotateActor, turnNone);
}

TEST_P(PadLayouts, EitherShoulderIsTheInventoryAndStartOrBackQuits) {
    const Layout &l = GetParam();
    padLayout = l.layout;
    button(0, l.leftShoulder, true, 0);
    button(0, l.leftShoulder, false, 10);
    EXPECT_EQ(inventoryMode, 1);
    button(0, l.rightShoulder, true, 20);
    button(0, l.rightShoulder, false, 30);
    EXPECT_EQ(inventoryMode, 0);
    for (int quit : {l.start, l.back}) {
        done = 0;
        button(0, quit, true, 5000);
        updatePads(5000 + quitHoldMs);
        EXPECT_EQ(done, 1) << "button " << quit << " held for " << quitHoldMs << " ms";
        button(0, quit, false, 5000 + quitHoldMs);
    }
}

INSTANTIATE_TEST_SUITE_P(EachPlatform, PadLayouts, ::testing::ValuesIn(layouts));

TEST_F(Pad, TheStickHasADeadZone) {
    // Within the dead zone nothing; pushed beyond half way it walks; it lets go only back
    // within the dead zone, so a stick resting between the two marks does not flicker.
    axis(0, 1, -stickDeadZone, 0);
    axis(0, 1, -(stickPushed - 1), 1);
    EXPECT_EQ(moveForward, walkNone);
    axis(0, 1, -stickPushed, 2);
    EXPECT_EQ(moveForward, walkForward);
    inventoryMode = 1;  // would swallow a fresh walk press: none may come
    moveForward = walkNone;
    axis(0, 1, -stickDeadZone, 3);
    axis(0, 1, -(stickPushed + 100), 4);
    EXPECT_EQ(moveForward, walkNone);
    inventoryMode = 0;
    moveForward = walkForward;
    axis(0, 1, -(stickDeadZone - 1), 5);
    EXPECT_EQ(moveForward, walkNone);

    axis(0, 0, 32767, 6);
    EXPECT_EQ(rotateActor, turnRight);
    axis(0, 0, -32768, 7);
    EXPECT_EQ(rotateActor, turnLeft);
    axis(0, 0, 0, 8);
    EXPECT_EQ(rotateActor, turnNone);
    // Down and to the left at once: tank controls walk back and turn.
    axis(0, 1, 30000, 9);
    axis(0, 0, -30000, 10);
    EXPECT_EQ(moveForward, walkBackward);
    EXPECT_EQ(rotateActor, turnLeft);
    axis(0, 1, 0, 11);
    axis(0, 0, 0, 12);
    // The other axes (right stick, triggers) do nothing.
    for (int other = 2; other < 6; ++other) axis(0, other, 32767, 13);
    EXPECT_EQ(moveForward, walkNone);
    EXPECT_EQ(rotateActor, turnNone);
}

TEST_F(Pad, AHeldButtonRepeatsAsAHeldKey) {
    padLayout = &browserLayout;
    // The press, then after 100 ms every 30 ms, as SDL repeats a held key.
    std::vector<uint32_t> toggles;
    for (uint32_t now = 0; now <= 200; ++now) {
        const int32_t mode = inventoryMode;
        if (now == 0) button(0, 4, true, now);
        if (now == 200) button(0, 4, false, now);
        repeatControls(now);
        if (inventoryMode != mode) toggles.push_back(now);
    }
    EXPECT_EQ(toggles, (std::vector<uint32_t>{0, 100, 130, 160, 190}));
}

TEST_F(Pad, InInventoryModeTheDpadMovesTheSelection) {
    padLayout = &browserLayout;
    addInventoryItem(itemHat);
    addInventoryItem(itemWand);
    inventoryMode = 1;
    button(0, 15, true, 0);  // right
    EXPECT_EQ(selectedItem, 1);
    repeatControls(100);  // held: the first repeat moves on again
    EXPECT_EQ(selectedItem, 2);
    button(0, 15, false, 110);
    button(0, 14, true, 200);  // left
    button(0, 14, false, 210);
    EXPECT_EQ(selectedItem, 1);
    button(0, 12, true, 300);  // up: no walk in inventory mode
    EXPECT_EQ(moveForward, walkNone);
    button(0, 12, false, 310);
}

struct StartCase {
    const char *what;
    std::vector<std::pair<uint32_t, bool>> presses;  // at, down
    uint32_t lookedAt;                               // updatePads then
    bool quits;
};

class StartQuits : public Pad, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartQuits, OnlyByADeliberateAction) {
    padLayout = &xinputLayout;
    const StartCase &c = GetParam();
    for (const auto &[at, down] : c.presses) {
        updatePads(at);
        button(0, 7, down, at);
    }
    updatePads(c.lookedAt);
    EXPECT_EQ(done, c.quits ? 1 : 0) << c.what;
}

const StartCase startCases[] = {
    {"one tap", {{1000, true}, {1080, false}}, 60000, false},
    {"a second press soon after",
     {{1000, true}, {1080, false}, {1000 + quitAgainMs, true}},
     1000 + quitAgainMs,
     true},
    {"a second press too late",
     {{1000, true}, {1080, false}, {1001 + quitAgainMs, true}},
     1001 + quitAgainMs,
     false},
    {"three taps, each too late for the one before",
     {{1000, true}, {1080, false}, {1600, true}, {1680, false}, {2200, true}, {2280, false}},
     60000,
     false},
    {"held just short", {{1000, true}, {999 + quitHoldMs, false}}, 60000, false},
    {"held long enough", {{1000, true}}, 1000 + quitHoldMs, true},
    {"held long enough, looked at late", {{1000, true}}, 30000, true},
};

void PrintTo(const StartCase &c, std::ostream *out) {
    *out << c.what;
}

INSTANTIATE_TEST_SUITE_P(Start, StartQuits, ::testing::ValuesIn(startCases));

TEST_F(Pad, TheWaitWakesWhenHeldStartWouldQuit) {
    padLayout = &xinputLayout;
    uint32_t due = 0;
    EXPECT_FALSE(nextPadDeadline(due));
    button(0, 7, true, 400);
    ASSERT_TRUE(nextPadDeadline(due));
    EXPECT_EQ(due, 400 + quitHoldMs);
    button(0, 7, false, 500);
    EXPECT_FALSE(nextPadDeadline(due));
}

// Start held long enough ends the loop's wait before a pass 2 s away, so that the quit comes
// on time whatever the pace.
TEST_F(Pad, TheLoopsWaitEndsWhenHeldStartWouldQuit) {
    ASSERT_TRUE(openGLWindow());
    padLayout = &xinputLayout;
    button(0, 7, true, SDL_GetTicks() - quitHoldMs);
    EXPECT_LT(waitBeforeAFarPass(), 1.0);
    button(0, 7, false, SDL_GetTicks());
    EXPECT_EQ(done, 0);
}

TEST_F(Pad, TwoWaysToOneDirectionHoldItTogether) {
    padLayout = &xinputLayout;
    hat(0, SDL_HAT_UP, 0);
    axis(0, 1, -30000, 10);
    hat(0, SDL_HAT_CENTERED, 20);
    EXPECT_EQ(moveForward, walkForward) << "the stick still holds it";
    axis(0, 1, 0, 30);
    EXPECT_EQ(moveForward, walkNone);
    // Two pads alike.
    hat(0, SDL_HAT_LEFT, 40);
    hat(1, SDL_HAT_LEFT, 50);
    hat(0, SDL_HAT_CENTERED, 60);
    EXPECT_EQ(rotateActor, turnLeft);
    hat(1, SDL_HAT_CENTERED, 70);
    EXPECT_EQ(rotateActor, turnNone);
}

// A pad that goes away: SDL lets go of its buttons, hat and axes. Only what the pad held is
// released; the keyboard's walk goes on.
TEST_F(Pad, APadThatGoesChangesNothingElse) {
    padLayout = &xinputLayout;
    SDL_keysym up{};
    up.sym = SDLK_UP;
    handleKeyPressed(&up);
    hat(0, SDL_HAT_LEFT, 0);
    EXPECT_EQ(rotateActor, turnLeft);
    button(0, 4, true, 0);
    EXPECT_EQ(inventoryMode, 1);
    for (int number = 0; number < 8; ++number) button(0, number, false, 10);
    hat(0, SDL_HAT_CENTERED, 10);
    for (int number = 0; number < 6; ++number) axis(0, number, 0, 10);
    EXPECT_EQ(moveForward, walkForward);
    EXPECT_EQ(rotateActor, turnNone);
    EXPECT_EQ(inventoryMode, 1);
    uint32_t due = 0;
    EXPECT_FALSE(nextControlRepeat(due)) << "a control still repeats";
    // Events of pads the game does not keep are no harm.
    button(200, 0, true, 20);
    axis(-1, 1, -30000, 20);
    EXPECT_EQ(action, verbIdle);
}

// Without a pad, or without joystick support at all, the start says nothing and changes
// nothing.
TEST_F(Pad, NoPadIsNoError) {
    beginCaptureStderr();
    openPads(0);
    updatePads(padCheckMs);
    const std::string said = endCaptureStderr();
    EXPECT_EQ(said, "");
    EXPECT_EQ(openPadCount(), SDL_WasInit(SDL_INIT_JOYSTICK) ? SDL_NumJoysticks() : 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(moveForward, walkNone);
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
