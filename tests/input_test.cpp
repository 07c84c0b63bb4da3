// SPDX-License-Identifier: MIT
// input_test.cpp -- key presses and releases through real SDL key records
#include "input.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "actions.h"
#include "game.h"
#include "inventory.h"
#include "models.h"
#include "physics.h"
#include "scenes.h"
#include "sound.h"
#include "speech.h"
#include "speechbox.h"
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

void press(SDLKey sym, SDLMod mod = KMOD_NONE, Uint16 unicode = 0) {
    const SDL_keysym k = key(sym, mod, unicode);
    handleKeyPressed(&k);
}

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
        Wobbleri.partCount = 1;
        Wobbleri.parts = &heroPart;
        heroPart.x = -3.0f;
        heroPart.y = -3.0f;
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
        expireMessage();
    }
}

TEST_F(Keys, ShiftAndCapsLockMakeNoDifference) {
    closeObject = 1;
    press(SDLK_e, SDLMod(KMOD_LSHIFT | KMOD_CAPS), 'E');
    EXPECT_EQ(shownText(), "It's a door, you stupid.");
    expireMessage();
    press(SDLK_i, KMOD_RSHIFT, 'I');
    EXPECT_EQ(inventoryMode, 1);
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
    EXPECT_EQ(shownText(), "It's my old hat.");
}

TEST_F(Keys, WithOneItemTheSelectionStaysAtSlotZero) {
    press(SDLK_i);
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

class ArrowRelease : public Keys, public ::testing::WithParamInterface<std::tuple<Release, int>> {};

TEST_P(ArrowRelease, ClearsItsInputAndTheWaddle) {
    const auto &[r, mode] = GetParam();
    inventoryMode = mode;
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
    EXPECT_EQ(backwardMoving, 1);
    release(SDLK_DOWN);
    EXPECT_EQ(backwardMoving, 0);
}

TEST_F(Keys, ReleasingTheDownArrowInInventoryModeStillClears) {
    press(SDLK_i);
    press(SDLK_DOWN);
    EXPECT_EQ(moveForward, 0);
    backwardMoving = 1;
    heroPart.rotY = -7.0f;
    release(SDLK_DOWN);
    EXPECT_EQ(backwardMoving, 0);
    EXPECT_FLOAT_EQ(heroPart.rotY, 0.0f);
}

TEST_F(Keys, ArrowReleaseWithoutAHeroModel) {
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
    EXPECT_EQ(Mix_Playing(0), 0);

    expireMessage();
    press(SDLK_u);
    EXPECT_EQ(Mix_Playing(0), 1);
    Mix_HaltChannel(0);
}

TEST_F(Keys, F1TogglesFullScreen) {
    ASSERT_TRUE(openGLWindow());
    surface = SDL_GetVideoSurface();
    ASSERT_NE(surface, nullptr);
    const Uint32 before = surface->flags & SDL_FULLSCREEN;
    press(SDLK_F1);
    EXPECT_NE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, before);
    release(SDLK_F1);
    press(SDLK_F1);
    EXPECT_EQ(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, before);
}

}  // namespace
