// SPDX-License-Identifier: MIT
// scenes_test.cpp -- the six scenes on a real GL context: arrival, drawing, sounds, story
#include "scenes.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actions.h"
#include "frameplan.h"
#include "hud.h"
#include "models.h"
#include "scenefixture.h"
#include "sound.h"
#include "speech.h"
#include "speechbox.h"
#include "testsupport.h"

namespace {

// The colour and spot the hero has before each switch: nothing a scene sets.
constexpr std::array<float, 4> priorSky = {0.1f, 0.2f, 0.3f, 1.0f};
constexpr float priorX = 1.5f, priorY = 2.5f;

struct SceneCase {
    int32_t id;
    const char *name;
    std::array<float, 4> sky;  // clear colour after the switch
    float x, y;                // the hero's placement after the switch
    // One letter per model in load order (Miekka Meduusa Wobbleri Box Talo
    // Beach Beachhouses Bank Land Button): '-' not drawn, 'W' drawn untextured,
    // 'R' 'G' 'B' drawn with texture slot 6, 7 or 8.
    const char *drawn;
};

void PrintTo(const SceneCase &c, std::ostream *os) {
    *os << c.name;
}

constexpr std::array<float, 4> grey = {0.35f, 0.35f, 0.35f, 1.0f};
constexpr std::array<float, 4> sky = {0.6f, 0.6f, 1.0f, 1.0f};

// The entries are typed here on purpose, apart from the scene table: a moved one fails here.
const SceneCase sceneCases[] = {
    {0, "House", grey, -3.0f, -3.0f, "--WWR-----"},
    {1, "Beach", sky, -3.0f, 7.4f, "-WW--GW---"},
    {2, "Bank", grey, 5.7f, -4.7f, "-WW----W--"},
    {3, "Voyage", priorSky, priorX, priorY, "----------"},
    // The button leaves texturing on for the hero drawn after it.
    {4, "Island", priorSky, priorX, priorY, "--B-----WB"},
    {5, "Ending", priorSky, priorX, priorY, "----------"},
    {6, "Six", priorSky, priorX, priorY, "----------"},
    {42, "FortyTwo", priorSky, priorX, priorY, "----------"},
};

std::array<int, 3> toBytes(const std::array<float, 4> &c) {
    return {int(c[0] * 255.0f + 0.5f), int(c[1] * 255.0f + 0.5f), int(c[2] * 255.0f + 0.5f)};
}

std::array<int, 3> letterColour(char letter) {
    switch (letter) {
        case 'R':
            return {255, 0, 0};
        case 'G':
            return {0, 255, 0};
        case 'B':
            return {0, 0, 255};
        default:
            return white;
    }
}

void sceneTextures() {
    solidTexture(6, 255, 0, 0);
    solidTexture(7, 0, 255, 0);
    solidTexture(8, 0, 0, 255);
}

class SceneTable : public testing::TestWithParam<SceneCase> {};

TEST_P(SceneTable, SwitchSetsSkyAndEntryAndDrawsTheSceneModels) {
    const SceneCase &c = GetParam();
    ASSERT_TRUE(openGLWindow());
    fixtureGLState();
    sceneTextures();
    FixtureModels fixtures;

    Wobbleri = fixtureCube(0.5f);
    Wobbleri.parts[0].x = priorX;
    Wobbleri.parts[0].y = priorY;
    glClearColor(priorSky[0], priorSky[1], priorSky[2], priorSky[3]);
    action = verbBusy;

    EXPECT_EQ(switchMap(c.id), c.id);
    EXPECT_EQ(map, c.id);
    EXPECT_EQ(action, verbIdle);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(clear[i], c.sky[i], 1e-6) << "clear colour " << i;
    EXPECT_FLOAT_EQ(Wobbleri.parts[0].x, c.x);
    EXPECT_FLOAT_EQ(Wobbleri.parts[0].y, c.y);
    fixtures.clear();

    const std::array<int, 3> background = toBytes(c.sky);
    auto models = modelGlobals();
    for (int m = 0; m < 10; ++m) {
        SCOPED_TRACE(modelNames[m]);
        *models[m] = fixtureCube(30.0f);
        // Play never changes what a scene is made of: say so, or only the hero is redrawn.
        forceFullFrame();
        drawScene();
        const Frame frame = Frame::read(true);
        freeFixture(*models[m]);

        long drawn = 0, wrongColour = 0, depthWritten = 0;
        const std::array<int, 3> expected = letterColour(c.drawn[m]);
        for (int y = 0; y < 768; ++y) {
            for (int x = 0; x < 1024; ++x) {
                const std::array<int, 3> p = frame.window(x, y);
                if (near(p, background)) continue;
                ++drawn;
                if (!near(p, expected)) ++wrongColour;
            }
        }
        for (float d : frame.depth) depthWritten += d < 1.0f;
        if (c.drawn[m] == '-') {
            EXPECT_EQ(drawn, 0);
            EXPECT_EQ(depthWritten, 0);
        } else {
            EXPECT_GT(drawn, 10000);
            EXPECT_GT(depthWritten, 10000);
            EXPECT_EQ(wrongColour, 0) << "expected colour of '" << c.drawn[m] << "'";
        }

        // Every push of the scene is popped, back to the plain camera frame.
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
        GLfloat modelview[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTable, testing::ValuesIn(sceneCases),
                         [](const testing::TestParamInfo<SceneCase> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

// Where the table's camera and the hero's own frame put him on the screen.
struct CameraCase {
    int32_t id;
    const char *name;
    float x, y;  // the hero's placement
    void (*frame)();
};

void PrintTo(const CameraCase &c, std::ostream *os) {
    *os << c.name;
}

void cameraTilt() {
    glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
    glRotatef(70.0f, 1.0f, 0.0f, 0.0f);
}

const CameraCase cameraCases[] = {
    {0, "House", -3.0f, -3.0f,
     [] {
         cameraTilt();
         glTranslatef(-7.0f, -24.0f, -10.0f);
         glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
     }},
    {1, "Beach", -3.0f, 7.4f,
     [] {
         cameraTilt();
         glTranslatef(-7.0f, -14.0f, -10.0f);
         glRotatef(80.0f, 0.0f, 0.0f, 1.0f);
         glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
     }},
    {2, "Bank", 5.7f, -4.7f,
     [] {
         cameraTilt();
         glTranslatef(1.0f, -46.0f, -22.0f);
         glScalef(2.5f, 2.5f, 2.5f);
         glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
     }},
    {4, "Island", -1.0f, 2.0f,
     [] {
         cameraTilt();
         glTranslatef(1.0f, -46.0f, -22.0f);
         glScalef(2.5f, 2.5f, 2.5f);
         glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
     }},
};

class HeroOnScreen : public testing::TestWithParam<CameraCase> {};

TEST_P(HeroOnScreen, StandsWhereTheSceneCameraShowsHim) {
    const CameraCase &c = GetParam();
    ASSERT_TRUE(openGLWindow());
    fixtureGLState();
    sceneTextures();
    FixtureModels fixtures;
    Wobbleri = fixtureCube(0.3f);
    switchMap(c.id);
    Wobbleri.parts[0].x = c.x;
    Wobbleri.parts[0].y = c.y;

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 1024.0 / 768.0, 1.0, 200.0);
    GLdouble projection[16], modelview[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    c.frame();
    glTranslatef(c.x, c.y, 0.0f);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    const GLint viewport[4] = {0, 0, 1024, 768};
    GLdouble wx = 0, wy = 0, wz = 0;
    ASSERT_TRUE(gluProject(0, 0, 0, modelview, projection, viewport, &wx, &wy, &wz));
    ASSERT_TRUE(wx > 0 && wx < 1024 && wy > 0 && wy < 768) << wx << ", " << wy;

    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    drawScene();
    const Frame frame = Frame::read();
    const std::array<int, 3> background = toBytes({clear[0], clear[1], clear[2], clear[3]});
    int left = 1024, right = -1, bottom = 768, top = -1;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            if (near(frame.window(x, y), background)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    }
    ASSERT_GE(right, 0) << "the hero is not on the screen";
    EXPECT_LE(left, int(wx));
    EXPECT_GE(right, int(wx));
    EXPECT_LE(bottom, int(wy));
    EXPECT_GE(top, int(wy));
    EXPECT_LT(right - left, 80);
    EXPECT_LT(top - bottom, 80);
}

INSTANTIATE_TEST_SUITE_P(Scenes, HeroOnScreen, testing::ValuesIn(cameraCases),
                         [](const testing::TestParamInfo<CameraCase> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

// A WAV of one constant level, written as a fixture file.
std::string constantWav(const std::string &name, int16_t level, uint32_t frames) {
    return writeFixture(name, ::constantWav(frames, level));
}

constexpr int16_t beachLevel = 4000;
constexpr int16_t sailLevel = 12000;
constexpr uint32_t soundFrames = 4410;

struct SoundCase {
    const char *name;
    void (*act)();
    int16_t level;  // the level heard, 0 for silence
};

void PrintTo(const SoundCase &c, std::ostream *os) {
    *os << c.name;
}

const SoundCase soundCases[] = {
    {"BeachArrival", [] { switchMap(sceneBeach); }, beachLevel},
    {"HouseArrival", [] { switchMap(sceneHouse); }, 0},
    {"BankArrival", [] { switchMap(sceneBank); }, 0},
    {"VoyageSwitchItself", [] { switchMap(sceneVoyage); }, 0},
    {"VoyageFirstFrame",
     [] {
         showText = 0;
         switchMap(sceneVoyage);
         drawScene();
     },
     sailLevel},
};

class SceneSound : public testing::TestWithParam<SoundCase> {};

TEST_P(SceneSound, IsHeardOnTheDevice) {
    const SoundCase &c = GetParam();
    const std::string capture = writeFixture("capture.raw", "");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    ASSERT_TRUE(openGLWindow());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    openAudio();
    ASSERT_EQ(audioOpen, 1);
    aani4 = Mix_LoadWAV(constantWav("aani4.wav", beachLevel, soundFrames).c_str());
    aani2 = Mix_LoadWAV(constantWav("aani2.wav", sailLevel, soundFrames).c_str());
    ASSERT_NE(aani4, nullptr) << Mix_GetError();
    ASSERT_NE(aani2, nullptr) << Mix_GetError();
    fixtureGLState();
    FixtureModels fixtures;

    beginCaptureStderr();
    c.act();
    const std::string errors = endCaptureStderr();
    EXPECT_EQ(errors, "");
    for (int wait = 0; wait < 1000 && Mix_Playing(0); ++wait) SDL_Delay(10);
    EXPECT_EQ(Mix_Playing(0), 0);
    SDL_Delay(300);
    Mix_FreeChunk(aani2);
    Mix_FreeChunk(aani4);
    aani2 = aani4 = nullptr;
    closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const std::string bytes = readFile(capture);
    ASSERT_GT(bytes.size(), 4u * soundFrames) << "the device wrote nothing";
    long atLevel = 0, otherSound = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int16_t sample = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
        if (sample == 0) continue;
        if (sample == c.level)
            ++atLevel;
        else
            ++otherSound;
    }
    EXPECT_EQ(otherSound, 0);
    // Played with one loop: the chunk sounds twice.
    EXPECT_EQ(atLevel, c.level ? 2L * 2 * soundFrames : 0L);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneSound, testing::ValuesIn(soundCases),
                         [](const testing::TestParamInfo<SoundCase> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(SceneSoundFailure, FailedPlayIsReportedAndTheSwitchGoesOn) {
    ASSERT_TRUE(openGLWindow());
    FixtureModels fixtures;
    Wobbleri = fixtureCube(0.5f);
    // No device was opened in this process.
    beginCaptureStderr();
    switchMap(sceneBeach);
    const std::string errors = endCaptureStderr();
    // Nothing loaded without a device: the mixer refuses the null chunk.
    EXPECT_EQ(errors, "Virhe : Tried to play a NULL chunk ");
    EXPECT_EQ(map, sceneBeach);
    EXPECT_FLOAT_EQ(Wobbleri.parts[0].y, 7.4f);
}

std::vector<std::string> rowsOf(const char *text) {
    std::vector<std::string> rows;
    const std::string s(text);
    for (size_t k = 0; k < 5; ++k) rows.push_back(k * 70 < s.size() ? s.substr(k * 70, 70) : "");
    return rows;
}

// The departure dialogue and the switch come in one key press; the voyage's
// first frame puts its own text over the dialogue, once, and its expiry
// brings the island.
TEST(Voyage, TextReplacesTheDepartureOnceAndItsExpiryBringsTheIsland) {
    ASSERT_TRUE(openGLWindow());
    fixtureGLState();
    sceneTextures();
    FixtureModels fixtures;
    Wobbleri = fixtureCube(0.5f);
    showText = 0;  // the intro has been shown
    ASSERT_EQ(strlen(voyageText), 182u);

    addSpeech(
        "Garvik: Okay, you seem to have enough money. Where do you want to go? "
        "Wobbler: Thanks Garvik! Let's go to secret island and search the mystical "
        "refrigerator!",
        7000);
    switchMap(sceneVoyage);
    drawScene();
    EXPECT_EQ(showText, 1);
    EXPECT_EQ(shownRows(), rowsOf(voyageText));
    EXPECT_EQ(std::string(tmpText1),
              "And so Wobbler and Garvik sailed to secret island, but Garvik betrayed");
    // The departure's slot went back when its text was replaced.
    EXPECT_EQ(speechTimer, 0);
    EXPECT_EQ(timerCount, 1);
    EXPECT_EQ(action, verbBusy);

    // Later frames show it again without asking anew.
    int32_t frames = 0;
    for (int tick = 1; tick <= 15000; ++tick) {
        runTimers();
        if (tick % 50 == 0 || tick == 15000) {
            drawScene();
            updateOverlay();
            drawHud();
            ++frames;
            ASSERT_EQ(map, sceneVoyage) << "left the voyage at tick " << tick;
            ASSERT_EQ(timerCount, 1);
            ASSERT_EQ(drawSpeechStatus, 2);
        }
    }
    EXPECT_GT(frames, 0);
    runTimers();
    drawScene();
    updateOverlay();
    drawHud();
    EXPECT_EQ(map, sceneIsland);
    EXPECT_EQ(drawSpeechStatus, 1);
    EXPECT_EQ(action, verbIdle);
    EXPECT_EQ(timerCount, 0);

    // The island draws, and the voyage text does not come back.
    Land = fixtureCube(30.0f);
    drawScene();
    const Frame frame = Frame::read();
    EXPECT_TRUE(near(frame.window(512, 300), white));
    updateOverlay();
    drawHud();
    EXPECT_EQ(drawSpeechStatus, 1);
    EXPECT_EQ(timerCount, 0);
}

TEST(Ending, RepeatedVictoryTextStaysUpForGood) {
    ASSERT_TRUE(openGLWindow());
    fixtureGLState();
    FixtureModels fixtures;
    ASSERT_EQ(strlen(victoryText), 113u);
    showText = 1;
    switchMap(sceneEnding);
    for (int frame = 0; frame < 2000; ++frame) {
        for (int tick = 0; tick < 16; ++tick) runTimers();
        drawScene();
        updateOverlay();
        drawHud();
        ASSERT_EQ(drawSpeechStatus, 2) << "frame " << frame;
    }
    // 32 s of game time, three times the text's own 10 s: every frame asks
    // for it anew, each time in the slot the last one gave back.
    EXPECT_EQ(shownRows(), rowsOf(victoryText));
    EXPECT_EQ(speechTimer, 0);
    EXPECT_EQ(timerCount, 1);
    EXPECT_EQ(action, verbBusy);
    EXPECT_EQ(map, sceneEnding);
}

}  // namespace
