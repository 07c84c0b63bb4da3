// SPDX-License-Identifier: MIT
// input_test.cpp -- key presses and releases through real SDL key records, and the controls
// (pad, touch) that stand for the keys
#include "input.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "actions.h"
#include "game.h"
#include "inventory.h"
#include "models.h"
#include "pace.h"
#include "pass.h"
#include "physics.h"
#include "scenes.h"
#include "sound.h"
#include "speech.h"
#include "speechbox.h"
#include "startup.h"
#include "testsupport.h"

namespace {

// A key record as SDL delivers it, scan code and modifiers included.
SDL_keysym key(SDLKey sym, SDLMod mod = KMOD_NONE, Uint16 unicode = 0) {
    SDL_keysym k{};
    k.scancode = 0x1a;
    k.sym = sym;
    k.mod = mod;
    k.unicode = unicode;
    return k;
}

// The record goes straight to the handler without SDL's event queue, and it lives only for this
// call.
void press(SDLKey sym, SDLMod mod = KMOD_NONE, Uint16 unicode = 0) {
    const SDL_keysym k = key(sym, mod, unicode);
    handleKeyPressed(&k);
}

// No character is passed here because SDL 1.2 translates characters for key presses only.
void release(SDLKey sym, SDLMod mod = KMOD_NONE) {
    const SDL_keysym k = key(sym, mod);
    handleKeyUp(&k);
}

// Everything the handlers may write, to compare before and after.
using State = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float,
                         int32_t, int32_t, std::string>;

class Keys : public ::testing::Test {
protected:
    void SetUp() override {
        placeHeroAtStart(heroPart);
        clearTimers();
        addInventoryItem(itemSausage);
    }
    void TearDown() override {
        Wobbleri = Model{};
        // The tests that listen open the mixer; whatever opened, closes here.
        Mix_FreeChunk(aani5);
        aani5 = nullptr;
        closeAudio();
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    State state() const {
        return {done, action,        inventoryMode,  selectedItem, rotateActor, moveForward,
                map,  heroPart.rotY, backwardMoving, closeObject,  shownText()};
    }
    ModelPart heroPart{};
};

TEST_F(Keys, VerbKeysAreLockedWhileAMessageShows) {
    closeObject = 1;  // the house door
    press(SDLK_e);
    EXPECT_EQ(shownText(), "It's a door, you stupid.");
    EXPECT_EQ(action, verbBusy);
    const int32_t firstSlot = speechTimer;

    // Every verb key, and the repeats of a held one, change nothing now.
    const State before = state();
    for (SDLKey k : {SDLK_e, SDLK_e, SDLK_u, SDLK_t, SDLK_p}) press(k);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(speechTimer, firstSlot);
    EXPECT_LT(timer[1], 0);  // no second message was asked for

    // Ending the message sets action back to verbIdle, which is what unlocks the verb keys.
    // closeObject is still 1, so the same "use" key that was ignored above now leads to the beach.
    expireMessage();
    EXPECT_EQ(action, verbIdle);
    press(SDLK_u);
    EXPECT_EQ(map, sceneBeach);
}

TEST_F(Keys, EachVerbKeyStartsItsVerb) {
    // Item answers tell the verbs apart without leaving the scene.
    inventoryMode = 1;
    const std::vector<std::pair<SDLKey, std::string>> verbs = {
        {SDLK_u, "Look! I'm stupid!."},
        {SDLK_e, "It's a rubber sausage with some artificial mustard on it."},
        {SDLK_t, "That makes no sense."},
        {SDLK_p, "That makes no sense."},
    };
    for (const auto &[sym, text] : verbs) {
        press(sym);
        EXPECT_EQ(shownText(), text) << SDL_GetKeyName(sym);
        EXPECT_EQ(action, verbBusy);
        // Without this the next key in the table would be ignored, since action stays verbBusy
        // until the message ends.
        expireMessage();
    }
}

TEST_F(Keys, ShiftAndCapsLockMakeNoDifference) {
    closeObject = 1;
    // The character is a capital 'E' while the key symbol stays SDLK_e, so a handler that compared
    // characters with 'e' would fail here.
    press(SDLK_e, SDLMod(KMOD_LSHIFT | KMOD_CAPS), 'E');
    EXPECT_EQ(shownText(), "It's a door, you stupid.");
    expireMessage();
    press(SDLK_i, KMOD_RSHIFT, 'I');
    EXPECT_EQ(inventoryMode, 1);
    // closeObject is still 1, yet the answer is about the sausage: in inventory mode the verb goes
    // to the selected item and not to the nearby object.
    press(SDLK_e, KMOD_CAPS, 'E');
    EXPECT_EQ(shownText(), "It's a rubber sausage with some artificial mustard on it.");
}

TEST_F(Keys, TheInventoryKeyWorksAtAnyTime) {
    press(SDLK_i);
    EXPECT_EQ(inventoryMode, 1);
    press(SDLK_i);
    EXPECT_EQ(inventoryMode, 0);

    // While a message shows.
    addSpeech("A message.", 1000);
    // If the message didn't lock the verbs, the checks below would say nothing about the busy
    // state, so the test stops here.
    ASSERT_EQ(action, verbBusy);
    press(SDLK_i);
    EXPECT_EQ(inventoryMode, 1);
    EXPECT_EQ(action, verbBusy);
    press(SDLK_i);  // a key repeat toggles again
    EXPECT_EQ(inventoryMode, 0);

    // While walking: the walk goes on until its key is released.
    press(SDLK_UP);
    press(SDLK_LEFT);
    press(SDLK_i);
    EXPECT_EQ(inventoryMode, 1);
    EXPECT_EQ(moveForward, 1);
    EXPECT_EQ(rotateActor, 1);
    // Inventory mode is on by now. Releases must work in it all the same, or the hero would keep
    // walking with no key held.
    release(SDLK_UP);
    release(SDLK_LEFT);
    EXPECT_EQ(moveForward, 0);
    EXPECT_EQ(rotateActor, 0);
    EXPECT_EQ(inventoryMode, 1);

    // Any value but 0 counts as on.
    inventoryMode = 7;
    press(SDLK_i);
    EXPECT_EQ(inventoryMode, 0);
}

TEST_F(Keys, ArrowsMoveTheSelectionInInventoryMode) {
    addInventoryItem(itemHat);
    addInventoryItem(itemCar);
    press(SDLK_i);
    press(SDLK_RIGHT);
    EXPECT_EQ(selectedItem, 1);
    press(SDLK_RIGHT);
    // Three items fill slots 0 to 2, so this third press to the right would reach 3 and is held at
    // 2.
    press(SDLK_RIGHT);
    EXPECT_EQ(selectedItem, 2);
    press(SDLK_LEFT);
    EXPECT_EQ(selectedItem, 1);
    press(SDLK_UP);
    press(SDLK_DOWN);
    EXPECT_EQ(rotateActor, 0);
    EXPECT_EQ(moveForward, 0);
    EXPECT_EQ(selectedItem, 1);
    // And the verbs act on the selection.
    press(SDLK_e);
    // The items were added in the order sausage, hat, car, so slot 1 is the hat.
    EXPECT_EQ(shownText(), "It's my old hat.");
}

TEST_F(Keys, WithOneItemTheSelectionStaysAtSlotZero) {
    press(SDLK_i);
    // With one item the lowest and the highest slot are both 0, so the selection is held at each
    // press in either direction.
    for (SDLKey k : {SDLK_RIGHT, SDLK_RIGHT, SDLK_LEFT, SDLK_LEFT, SDLK_RIGHT}) {
        press(k);
        EXPECT_EQ(selectedItem, 0);
    }
    EXPECT_EQ(itemCount, 1);
    EXPECT_EQ(rotateActor, 0);
}

TEST_F(Keys, ArrowsSteerOutsideInventoryMode) {
    press(SDLK_UP);
    EXPECT_EQ(moveForward, 1);
    press(SDLK_DOWN);
    EXPECT_EQ(moveForward, 2);
    press(SDLK_LEFT);
    EXPECT_EQ(rotateActor, 1);
    press(SDLK_RIGHT);
    EXPECT_EQ(rotateActor, 2);
    EXPECT_EQ(selectedItem, 0);
}

TEST_F(Keys, TheLastKeyDownWins) {
    // Both turn keys share rotateActor, 1 for left and 2 for right. A press overwrites it and a
    // release of either key sets it to 0, without asking which key set it.
    press(SDLK_LEFT);
    press(SDLK_RIGHT);
    EXPECT_EQ(rotateActor, 2);
    release(SDLK_LEFT);  // the right arrow is still held, but the turn stops
    EXPECT_EQ(rotateActor, 0);
    press(SDLK_RIGHT);  // its repeat starts it again
    EXPECT_EQ(rotateActor, 2);
    press(SDLK_LEFT);
    EXPECT_EQ(rotateActor, 1);
    release(SDLK_RIGHT);
    EXPECT_EQ(rotateActor, 0);

    // The walk keys share moveForward in the same way, with 1 for up and 2 for down.
    press(SDLK_DOWN);
    press(SDLK_UP);
    EXPECT_EQ(moveForward, 1);
    release(SDLK_DOWN);
    EXPECT_EQ(moveForward, 0);
    press(SDLK_UP);
    press(SDLK_DOWN);
    EXPECT_EQ(moveForward, 2);
    release(SDLK_UP);
    EXPECT_EQ(moveForward, 0);
}

// Releasing each arrow, in either mode: its input and the waddle are cleared.
struct Release {
    SDLKey sym;
    bool clearsWalk, clearsTurn, clearsBackward;
    // The case's name: SDL's key names are not known before its video starts everywhere.
    const char *name;
};

// Keys already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ArrowRelease : public Keys, public ::testing::WithParamInterface<std::tuple<Release, int>> {};

TEST_P(ArrowRelease, ClearsItsInputAndTheWaddle) {
    const auto &[r, mode] = GetParam();
    inventoryMode = mode;
    // Every input starts away from 0, so both a missed clear and an extra one show. Releasing the
    // up arrow, for example, must turn moveForward from 2 to 0 and leave rotateActor and
    // backwardMoving at 1.
    moveForward = 2;
    rotateActor = 1;
    backwardMoving = 1;
    heroPart.rotY = 12.5f;
    release(r.sym);
    EXPECT_FLOAT_EQ(heroPart.rotY, 0.0f);
    EXPECT_EQ(moveForward, r.clearsWalk ? 0 : 2);
    EXPECT_EQ(rotateActor, r.clearsTurn ? 0 : 1);
    EXPECT_EQ(backwardMoving, r.clearsBackward ? 0 : 1);
    EXPECT_EQ(inventoryMode, mode);
}

INSTANTIATE_TEST_SUITE_P(
    EachArrowEachMode, ArrowRelease,
    ::testing::Combine(::testing::Values(Release{SDLK_UP, true, false, false, "up"},
                                         Release{SDLK_DOWN, true, false, true, "down"},
                                         Release{SDLK_LEFT, false, true, false, "left"},
                                         Release{SDLK_RIGHT, false, true, false, "right"}),
                       ::testing::Values(0, 1)),
    [](const auto &testInfo) {
        return std::string(std::get<0>(testInfo.param).name) +
               (std::get<1>(testInfo.param) ? "Inventory" : "Walking");
    });

TEST_F(Keys, OnlyTheDownArrowClearsBackwardMoving) {
    backwardMoving = 1;
    for (SDLKey k : {SDLK_UP, SDLK_LEFT, SDLK_RIGHT, SDLK_ESCAPE, SDLK_i, SDLK_e}) {
        release(k);
        EXPECT_EQ(backwardMoving, 1) << SDL_GetKeyName(k);
    }
    press(SDLK_DOWN);
    // Pressing the key leaves the flag alone; it is the release that clears it.
    EXPECT_EQ(backwardMoving, 1);
    release(SDLK_DOWN);
    EXPECT_EQ(backwardMoving, 0);
}

TEST_F(Keys, ReleasingTheDownArrowInInventoryModeStillClears) {
    press(SDLK_i);
    press(SDLK_DOWN);
    EXPECT_EQ(moveForward, 0);
    // Set by hand, because the press above started no walk in inventory mode. The release doesn't
    // look at the mode, so it clears both values anyway.
    backwardMoving = 1;
    heroPart.rotY = -7.0f;
    release(SDLK_DOWN);
    EXPECT_EQ(backwardMoving, 0);
    EXPECT_FLOAT_EQ(heroPart.rotY, 0.0f);
}

TEST_F(Keys, ArrowReleaseWithoutAHeroModel) {
    // An empty model has no part whose rotation could be reset, yet the walk must still stop.
    Wobbleri = Model{};
    moveForward = 1;
    release(SDLK_UP);
    EXPECT_EQ(moveForward, 0);
}

TEST_F(Keys, EscapeEndsTheGame) {
    release(SDLK_ESCAPE);
    EXPECT_EQ(done, 0);
    press(SDLK_ESCAPE);
    EXPECT_EQ(done, 1);
}

TEST_F(Keys, KeysOutsideTheTableChangeNothing) {
    closeObject = 1;
    // These start away from 0 so that a key which wrongly clears something is caught as well as
    // one which sets something.
    moveForward = 1;
    rotateActor = 2;
    backwardMoving = 1;
    heroPart.rotY = 3.0f;
    const State before = state();
    for (SDLKey k : {SDLK_SPACE, SDLK_a, SDLK_RETURN, SDLK_LSHIFT, SDLK_CAPSLOCK, SDLK_F2, SDLK_q,
                     SDLK_KP8, SDLK_TAB, SDLK_UNKNOWN}) {
        press(k);
        release(k);
        EXPECT_EQ(state(), before) << SDL_GetKeyName(k);
    }
}

TEST_F(Keys, UseCarriesOnWhenItsSoundFails) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    openAudio();
    aani5 = nullptr;  // nothing to play
    closeObject = 1;
    // Capturing starts after the mixer is open, so only what the key press prints is compared.
    beginCaptureStderr();
    press(SDLK_u);
    const std::string err = endCaptureStderr();
    // The mixer's own words, with no line break: the use sound, then the
    // beach's arrival sound (nothing loaded either).
    EXPECT_EQ(err, "Virhe : Tried to play a NULL chunk Virhe : Tried to play a NULL chunk ");
    EXPECT_EQ(map, sceneBeach);
}

// The use sound, heard on channel 0 of a real (dummy-driver) mixer.
TEST_F(Keys, TheUseSoundPlaysOnlyWhenTheVerbIsTaken) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    openAudio();
    ASSERT_EQ(audioOpen, 1);
    // A second of silence.
    const std::string wav = constantWav(44100, 0);
    aani5 = Mix_LoadWAV(writeFixture("use.wav", wav).c_str());
    ASSERT_NE(aani5, nullptr) << Mix_GetError();

    addSpeech("Busy.", 1000);
    beginCaptureStderr();
    press(SDLK_u);
    EXPECT_EQ(endCaptureStderr(), "");
    // Silence on stderr alone could also mean that the sound played without trouble, so the
    // channel is checked as well.
    EXPECT_EQ(Mix_Playing(0), 0);

    expireMessage();
    press(SDLK_u);
    EXPECT_EQ(Mix_Playing(0), 1);
    // The sound is a second long and still playing, so it is stopped before TearDown frees its
    // chunk.
    Mix_HaltChannel(0);
}

// The key repeat the game asks for at start: 100 ms, then every 30 ms.
class Controls : public Keys {
protected:
    void SetUp() override {
        Keys::SetUp();
        SDL_GetKeyRepeat(&delay, &interval);
        ASSERT_EQ(SDL_EnableKeyRepeat(100, 30), 0) << SDL_GetError();
    }
    void TearDown() override {
        releaseControls();
        SDL_EnableKeyRepeat(delay, interval);
        Keys::TearDown();
    }
    int delay = 0, interval = 0;
};

TEST_F(Controls, EachStandsForABoundKeyUnderANameOfItsOwn) {
    std::set<std::string> names;
    std::set<int> keys;
    for (int c = 0; c < controlCount(); ++c) {
        const Control &control = controlAt(c);
        ASSERT_NE(control.name, nullptr);
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
        EXPECT_TRUE(keys.insert(control.sym).second) << control.name;
        EXPECT_EQ(controlForKey(control.sym), &control);
        if (control.pad != padNone) {
            EXPECT_EQ(controlForPad(control.pad), &control);
        }
    }
    // Every key of the keyboard's table has its control: the arrows, the verbs, i, F1, Escape.
    EXPECT_EQ(keys, (std::set<int>{SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_u, SDLK_e,
                                   SDLK_t, SDLK_p, SDLK_i, SDLK_F1, SDLK_ESCAPE}));
    EXPECT_EQ(controlForKey(SDLK_SPACE), nullptr);
    EXPECT_EQ(controlForPad(padNone), nullptr);
}

TEST_F(Controls, ThePageListsTheOnScreenOnesInTableOrder) {
    std::vector<int> listed;
    for (int c = 0; c < controlCount(); ++c)
        if (controlAt(c).onScreen) listed.push_back(c);
    ASSERT_EQ(wobblerControlCount(), int(listed.size()));
    for (size_t k = 0; k < listed.size(); ++k) {
        const Control &control = controlAt(listed[k]);
        EXPECT_STREQ(wobblerControlName(int(k)), control.name);
        EXPECT_EQ(wobblerControlKey(int(k)), int(control.sym));
    }
    EXPECT_EQ(wobblerControlName(wobblerControlCount()), nullptr);
    EXPECT_EQ(wobblerControlName(-1), nullptr);
    EXPECT_EQ(wobblerControlKey(wobblerControlCount()), 0);
    // The page has its own way out; full screen and the nine game controls are on it.
    EXPECT_FALSE(controlForKey(SDLK_ESCAPE)->onScreen);
    EXPECT_TRUE(controlForKey(SDLK_F1)->onScreen);
}

TEST_F(Controls, ActAsTheirKeys) {
    controlDown(SDLK_UP, 0);
    EXPECT_EQ(moveForward, walkForward);
    heroPart.rotY = 4.0f;
    controlUp(SDLK_UP);
    EXPECT_EQ(moveForward, walkNone);
    EXPECT_EQ(heroPart.rotY, 0.0f);

    closeObject = 1;  // the house door
    wobblerControlDown(SDLK_e);
    wobblerControlUp(SDLK_e);
    EXPECT_EQ(shownText(), "It's a door, you stupid.");
    expireMessage();

    controlDown(SDLK_ESCAPE, 0);
    EXPECT_EQ(done, 1);
}

TEST_F(Controls, AReleaseOfAControlNotHeldDoesNothing) {
    // The keyboard walks; a control that was never pressed lets go of nothing.
    press(SDLK_UP);
    controlUp(SDLK_UP);
    releaseControls();
    EXPECT_EQ(moveForward, walkForward);
}

// Ticks at which a held i toggles the inventory, for a press at 0 released at releasedAt, with
// passes every step ms.
std::vector<uint32_t> inventoryToggles(SDLKey sym, uint32_t releasedAt, uint32_t step) {
    std::vector<uint32_t> toggles;
    int32_t mode = inventoryMode;
    controlDown(sym, 0);
    if (inventoryMode != mode) toggles.push_back(0);
    for (uint32_t now = step; now <= 400; now += step) {
        mode = inventoryMode;
        if (now >= releasedAt) controlUp(sym);
        repeatControls(now);
        if (inventoryMode != mode) toggles.push_back(now);
    }
    return toggles;
}

TEST_F(Controls, AHeldControlRepeatsAsAHeldKey) {
    // As SDL repeats a held key: the press, then 100 ms later, then every 30 ms.
    EXPECT_EQ(inventoryToggles(SDLK_i, 200, 1), (std::vector<uint32_t>{0, 100, 130, 160, 190}));
    // Passes far apart hand on every repeat that fell due, each toggling.
    inventoryMode = 0;
    uint32_t due = 0;
    controlDown(SDLK_i, 0);
    ASSERT_TRUE(nextControlRepeat(due));
    EXPECT_EQ(due, 100u);
    repeatControls(165);  // 100, 130, 160: three toggles after the press's
    EXPECT_EQ(inventoryMode, 0);
    ASSERT_TRUE(nextControlRepeat(due));
    EXPECT_EQ(due, 190u);
    controlUp(SDLK_i);
    EXPECT_FALSE(nextControlRepeat(due));
}

TEST_F(Controls, OnlyTheControlPressedLastRepeats) {
    controlDown(SDLK_LEFT, 0);
    controlDown(SDLK_i, 50);
    EXPECT_EQ(inventoryMode, 1);
    controlUp(SDLK_i);
    // Left is still held, but as with keys the release ended the repeat.
    repeatControls(400);
    EXPECT_EQ(inventoryMode, 1);
    EXPECT_EQ(rotateActor, turnLeft);
    controlUp(SDLK_LEFT);
    EXPECT_EQ(rotateActor, turnNone);
}

// A held control's repeat that has fallen due ends the loop's wait, as a key's repeat (an event)
// would: it is not left for a pass a frame later.
TEST_F(Controls, TheWaitEndsForAHeldControlsRepeat) {
    ASSERT_TRUE(openGLWindow());
    controlDown(SDLK_i, SDL_GetTicks() - 200);
    EXPECT_LT(waitBeforeAFarPass(), 1.0);
    controlUp(SDLK_i);
    // Nothing held: the wait lasts until the pass.
    EXPECT_GE(waitBeforeAFarPass(), 1.0);
}

TEST_F(Controls, NoRepeatWhenTheGameAsksForNone) {
    ASSERT_EQ(SDL_EnableKeyRepeat(0, 0), 0);
    EXPECT_EQ(inventoryToggles(SDLK_i, 400, 1), (std::vector<uint32_t>{0}));
    uint32_t due = 0;
    EXPECT_FALSE(nextControlRepeat(due));
}

TEST_F(Keys, F1TogglesFullScreen) {
    ASSERT_TRUE(openGLWindow());
    surface = SDL_GetVideoSurface();
    ASSERT_NE(surface, nullptr);
    // The game's own flag: on Windows full screen is a window without its frame, with no
    // full-screen flag on the surface.
    const bool before = fullScreen;
    press(SDLK_F1);
    EXPECT_NE(fullScreen, before);
    release(SDLK_F1);
    press(SDLK_F1);
    EXPECT_EQ(fullScreen, before);
}

// A held F1 repeats like any key, but only its press toggles: a key-down for a key already down,
// with no key-up between, is a repeat. Keyboard and touch control alike.
TEST_F(Controls, AHeldF1TogglesOnce) {
    ASSERT_TRUE(openGLWindow());
    surface = SDL_GetVideoSurface();
    ASSERT_NE(surface, nullptr);
    const bool before = fullScreen;
    const uint32_t setsBefore = modeSets;
    press(SDLK_F1);
    const bool toggled = fullScreen;
    EXPECT_NE(toggled, before);
    const uint32_t setsAfterPress = modeSets;
    for (int repeat = 0; repeat < 5; ++repeat) press(SDLK_F1);
    EXPECT_EQ(fullScreen, toggled);
    EXPECT_EQ(modeSets, setsAfterPress) << "a repeat set the mode again";
    release(SDLK_F1);

    // The touch control, held through its repeats, toggles back once.
    controlDown(SDLK_F1, 0);
    repeatControls(400);
    EXPECT_EQ(fullScreen, before);
    controlUp(SDLK_F1);
    surface = SDL_GetVideoSurface();
    EXPECT_LE(modeSets - setsBefore, 2u);
}

// Every other key keeps its repeat: the held verb and inventory keys act on every key-down.
TEST_F(Keys, OtherKeysActOnEveryRepeat) {
    for (int repeat = 0; repeat < 3; ++repeat) press(SDLK_i);
    EXPECT_EQ(inventoryMode, 1);
    release(SDLK_i);
    addInventoryItem(itemHat);
    addInventoryItem(itemWand);
    press(SDLK_RIGHT);
    press(SDLK_RIGHT);
    EXPECT_EQ(selectedItem, 2);
}

}  // namespace
