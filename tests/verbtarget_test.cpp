// SPDX-License-Identifier: MIT
// verbtarget_test.cpp -- a verb acts on what is in reach now: after a message, right after a scene
// switch, and with the talk key held through the end of the voyage
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "actions.h"
#include "autopilot.h"
#include "fontengine.h"
#include "frame.h"
#include "hud.h"
#include "input.h"
#include "inventory.h"
#include "models.h"
#include "physics.h"
#include "renderer.h"
#include "scenefixture.h"
#include "scenes.h"
#include "speech.h"
#include "speechbox.h"
#include "testsupport.h"

namespace {

using autopilot::keyDown;
using autopilot::keyUp;

// The game past its intro on a real context: a font of solid squares, a cube
// for the hero and the box, no sound device (every chunk is null).
class Reach : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(openGLWindow());
        fixtureGLState();
        solidTexture(5, 255, 255, 255);
        BuildFont(textureObjects[fontSlot]);
        Wobbleri = fixtureCube(0.2f);
        Box = fixtureCube(0.2f);
        Box.parts[0].x = -14.0f;
        Box.parts[0].y = -14.0f;
        addInventoryItem(itemSausage);
        showText = 0;
        lastTick = clock;
    }
    void TearDown() override {
        KillFont();
        glDeleteTextures(1, &textureObjects[5]);
        textureObjects[5] = 0;
    }
    static void standAt(float x, float y) {
        Wobbleri.parts[0].x = x;
        Wobbleri.parts[0].y = y;
    }
    // One pass of the main loop after the events: the update up to ms later, then a frame.
    void pass(int32_t ms) {
        clock += ms;
        beginCaptureStdout();
        calculatePhysicsAt(clock);
        drawGLScene();
        printed += endCaptureStdout();
    }
    // Passes until the message on screen has run out (the frame that finds it
    // expired draws no verb panel).
    void passUntilTheMessageEnds(int32_t ms) {
        for (int32_t waited = 0; drawSpeechStatus > 1; waited += ms) {
            ASSERT_LT(waited, 30000) << "the message \"" << tmpText1 << "\" never ends";
            pass(ms);
        }
    }
    FixtureModels models;
    int32_t clock = 1000;
    std::string printed;
};

TEST_F(Reach, TheFirstVerbAfterAMessageActsOnWhatIsInReachNow) {
    standAt(-2.5f, 0.0f);  // at the house door
    pass(16);
    passUntilTheMessageEnds(16);  // the intro
    pass(16);
    ASSERT_EQ(closeObject, 1);
    keyDown(SDLK_e);
    ASSERT_EQ(shownText(), "It's a door, you stupid.");
    // While the message shows the hero goes where nothing is in reach.
    standAt(10.0f, -10.0f);
    passUntilTheMessageEnds(16);
    ASSERT_EQ(action, verbIdle);
    // The use key, before the verb panel has been drawn again.
    keyDown(SDLK_u);
    EXPECT_EQ(map, sceneHouse) << "the door was used from out of its reach";
    EXPECT_EQ(closeObject, -1);
    EXPECT_EQ(action, verbIdle);
}

// Each door leads to a spot out of reach of every hotspot of the next scene:
// a verb given before the next frame must find nothing there.
struct Doorway {
    const char *what;
    int32_t scene;
    int32_t door;
    float x, y;  // in reach of the door
    int32_t sceneAfter;
};

void PrintTo(const Doorway &d, std::ostream *os) {
    *os << d.what;
}

class RightAfterASwitch : public Reach, public testing::WithParamInterface<Doorway> {};

TEST_P(RightAfterASwitch, AVerbFindsNothingOfTheSceneLeft) {
    const Doorway &d = GetParam();
    map = d.scene;
    pass(16);
    passUntilTheMessageEnds(16);  // the intro
    standAt(d.x, d.y);
    pass(16);
    ASSERT_EQ(closeObject, d.door);
    beginCaptureStderr();  // the beach's arrival sound cannot play
    keyDown(SDLK_u);
    endCaptureStderr();
    ASSERT_EQ(map, d.sceneAfter);
    EXPECT_EQ(closeObject, -1);
    keyDown(SDLK_e);
    EXPECT_EQ(shownText(), "") << "examined a door of the scene left behind";
    EXPECT_EQ(action, verbIdle);
}

// The doors' positions are typed here on purpose, apart from the game's hotspot table.
INSTANTIATE_TEST_SUITE_P(
    Doors, RightAfterASwitch,
    testing::Values(Doorway{"HouseToBeach", sceneHouse, 1, -2.5f, 0.0f, sceneBeach},
                    Doorway{"BeachToBank", sceneBeach, 3, 4.22f, 2.34f, sceneBank},
                    Doorway{"BankToBeach", sceneBank, 6, 11.13f, -4.29f, sceneBeach}),
    [](const auto &testInfo) { return std::string(testInfo.param.what); });

// The talk key held at the charterer with the loan taken, repeating every
// 30 ms through the end of the voyage and 2 s beyond, one pass of the main
// loop per repeat: every pass, also the one right after the voyage text runs
// out, has a key press in it. There is no way back from the voyage.
TEST_F(Reach, TalkHeldThroughTheVoyageLandsOnTheIslandWithTheVerbsOpen) {
    map = sceneBeach;
    meduusaVar = 1;
    tiskiVar = 2;
    boxVar = 1;
    standAt(2.63f, -4.0f);  // at the charterer
    pass(16);
    passUntilTheMessageEnds(16);  // the intro
    pass(16);
    ASSERT_EQ(closeObject, 4);

    beginCaptureStderr();
    keyDown(SDLK_t);
    ASSERT_EQ(map, sceneVoyage);
    const int32_t sailed = clock;
    int32_t landed = -1;
    pass(30);
    ASSERT_EQ(std::string(tmpText1),
              "And so Wobbler and Garvik sailed to secret island, but Garvik betrayed");
    while (clock - sailed < 15000 + 2000 + 100) {
        keyDown(SDLK_t);  // a key repeat
        pass(30);
        if (landed < 0 && map == sceneIsland) landed = clock;
        ASSERT_NE(map, sceneBeach);
        if (landed >= 0) {
            ASSERT_EQ(map, sceneIsland)
                << "back in the voyage " << clock - landed << " ms after landing";
        }
    }
    keyUp(SDLK_t);
    // The voyage's sound, played once, and nothing else went wrong.
    EXPECT_EQ(endCaptureStderr(), "Virhe : Tried to play a NULL chunk ");

    ASSERT_GE(landed, 0) << "still in scene " << map << " showing \"" << tmpText1 << "\"";
    EXPECT_GE(landed - sailed, 15000);
    EXPECT_LE(landed - sailed, 15000 + 60);
    EXPECT_EQ(map, sceneIsland);
    EXPECT_EQ(action, verbIdle);
    EXPECT_LE(drawSpeechStatus, 1);
    EXPECT_EQ(closeObject, -1);
    EXPECT_LE(timerCount, 1);

    // The panel is up: its verb labels are drawn in magenta.
    drawScene();
    updateOverlay();
    drawHud();
    const Frame frame = Frame::read();
    long inked = 0;
    for (int x = 1; x < 80; ++x) inked += near(frame.hud(x, 686), magenta);
    EXPECT_GT(inked, 40) << "no \"(U)se\" label on the island";
}

}  // namespace
