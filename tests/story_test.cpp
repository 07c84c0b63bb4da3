// SPDX-License-Identifier: MIT
// story_test.cpp -- the whole story played on the shipped data by keys, updates and frames
//
// The hero is steered by the autopilot (support/autopilot.h), which only holds
// arrow keys while the test owns the update's clock. Every verb goes through
// the key handlers, every scene change through the game.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "actions.h"
#include "autopilot.h"
#include "game.h"
#include "hud.h"
#include "input.h"
#include "inventory.h"
#include "models.h"
#include "physics.h"
#include "renderer.h"
#include "scenes.h"
#include "sound.h"
#include "speech.h"
#include "startup.h"
#include "streams.h"
#include "testsupport.h"

namespace {

using namespace autopilot;

// ---------------------------------------------------------------- the story

struct StoryStep {
    const char *what;
    int32_t hotspot;       // walked to first
    SDLKey verb;           // then pressed
    int32_t sceneAfter;    // the scene right after the key
    const char *firstRow;  // the speech box's first row right after the key, or null
    bool tourOnly;         // only when every hotspot is visited
};

constexpr StoryStep story[] = {
    {"take the box's contents", 0, SDLK_p, sceneHouse, "Hmm. I found some cool stuff here, cool!",
     false},
    {"go to the beach", 1, SDLK_u, sceneBeach, nullptr, false},
    {"go back home", 2, SDLK_u, sceneHouse, nullptr, true},
    {"go to the beach again", 1, SDLK_u, sceneBeach, nullptr, true},
    {"talk to the charterer", 4, SDLK_t, sceneBeach, "Wobbler: Hi! Can I charter a ship?", false},
    {"go to the bank", 3, SDLK_u, sceneBank, nullptr, false},
    {"take the loan", 5, SDLK_t, sceneBank,
     "Wobbler: Hi! Can I loan some money? I got these fine items for pawn.", false},
    {"go back to the beach", 6, SDLK_u, sceneBeach, nullptr, false},
    {"talk again and sail", 4, SDLK_t, sceneVoyage, nullptr, false},
    {"press the button", 7, SDLK_u, sceneEnding, nullptr, false},
};

constexpr int32_t noTour = -1;

// The entries are typed here on purpose, apart from the scene table: the tour checks arrivals.
const std::array<Point, 3> entries = {{{-3.0, -3.0}, {-3.0, 7.4}, {5.7, -4.7}}};

constexpr const char *expectedIntro =
    "Once upon a time there was a wobbler who didn't like summer because it was too hot. Now he "
    "must find the mystical refrigerator!!";
constexpr const char *expectedVictory =
    "CONGRATULATIONS YOU WIN THE GAME! Remember to vote this game or Grumf will cut your "
    "balls off! Press esc to quit!";
constexpr const char *voyageStory =
    "And so Wobbler and Garvik sailed to secret island, but Garvik betrayed Wobbler and left him "
    "to island and sailed away. Wobbler must now find the mystical refrigerator all by himself!";

// The game as the program starts it, on a real window with the dummy sound driver.
class Story : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        errorLog.begin();
        ASSERT_TRUE(openGLWindow(1024, 768));
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        openAudio();
        ASSERT_EQ(audioOpen, 1) << "the dummy sound device did not open";
        {
            QuietStream quiet;  // the item ids and the model loader's lines
            initGame();
            initGL();
        }
        resizeWindow(1024, 768);
        clearTimers();
        loadSounds();
        ASSERT_TRUE(Wobbleri.parts != nullptr && Wobbleri.partCount > 0)
            << "data/wobbleri.fm1 gave no hero";
        ASSERT_TRUE(Box.parts != nullptr && Box.partCount > 0) << "data/box.fm1 gave no box";
        ASSERT_EQ(map, sceneHouse);
    }

    void TearDown() override {
        releaseKeys();
        freeGLResources();
        freeSounds();
        closeAudio();
        const std::string errors = errorLog.end();
        EXPECT_EQ(errors, "") << "the game reported errors while it was played";
    }

    // Visits every hotspot of the scene just entered, going back to the
    // entry after each, so that each one is shown reachable from there.
    void visitEveryHotspot(Point entry) {
        for (const Hotspot &spot : hotspots) {
            if (spot.scene != map) continue;
            storyStep = std::string("visit \"") + spot.label + "\" from the entry of scene " +
                        std::to_string(map);
            ASSERT_TRUE(reachHotspot(spot.id));
            EXPECT_GT(countPixels(15, 620, 400, 660, isMagenta), 50)
                << "no hotspot name drawn; " << where();
            ASSERT_TRUE(walkTo(entry));
            ASSERT_LT(distance(heroAt(), entry), 0.05) << where();
        }
    }

    void checkAfterStep(const StoryStep &step) {
        ASSERT_EQ(map, step.sceneAfter) << "the key did not lead on; " << where();
        if (step.firstRow) {
            EXPECT_EQ(drawSpeechStatus, 2) << where();
            EXPECT_EQ(trimmed(tmpText1), step.firstRow) << where();
        }
        if (step.sceneAfter != map || step.verb != SDLK_u) return;
        if (map <= sceneBank) {
            // Arrivals in the house, on the beach and in the bank place the hero.
            EXPECT_FLOAT_EQ(hero().x, float(entries[map].x)) << where();
            EXPECT_FLOAT_EQ(hero().y, float(entries[map].y)) << where();
        }
    }

    // The voyage text replaces the departure dialogue, and the island
    // follows when it runs out; the hero stays where he stood on the beach.
    void sail() {
        storyStep = "the voyage";
        const Point onBeach = heroAt();
        frame(walkFrameMs);
        ASSERT_EQ(map, sceneVoyage) << where();
        EXPECT_EQ(std::string(tmpText1) + tmpText2 + tmpText3, voyageStory) << where();
        int32_t waited = 0;
        while (map == sceneVoyage && waited <= 16000) {
            const int32_t ms = messageLeftMs();
            frame(ms);
            waited += ms;
        }
        ASSERT_EQ(map, sceneIsland) << "the voyage never ends; " << where();
        EXPECT_GE(waited, 15000) << "the voyage text went too soon; " << where();
        EXPECT_EQ(hero().x, float(onBeach.x)) << where();
        EXPECT_EQ(hero().y, float(onBeach.y)) << where();
    }

    void theEnd() {
        storyStep = "the ending";
        for (int k = 0; k < 40; k++) {
            frame(k < 20 ? walkFrameMs : 500);
            ASSERT_EQ(map, sceneEnding) << where();
            ASSERT_EQ(drawSpeechStatus, 2) << "the speech box is not up; " << where();
            ASSERT_EQ(std::string(tmpText1), std::string(expectedVictory, 70)) << where();
            ASSERT_EQ(std::string(tmpText2), std::string(expectedVictory + 70)) << where();
            ASSERT_EQ(tmpText3[0], '\0') << where();
        }
        EXPECT_GT(countPixels(10, 628, 900, 680, isWhite), 500)
            << "the victory text is not drawn in the speech box";
        EXPECT_EQ(countPixels(0, 620, 1024, 768, isMagenta), 0)
            << "the verb panel is drawn over the ending";
    }

    // Plays the story by keys. With a scene to tour, every hotspot of that
    // scene is visited on its first arrival, then the steps that only a tour
    // takes, and the play stops there.
    void play(int32_t tourScene = noTour) {
        storyStep = "the intro";
        frame(walkFrameMs);
        ASSERT_EQ(drawSpeechStatus, 2) << "the intro is not showing; " << where();
        ASSERT_EQ(std::string(tmpText1) + tmpText2, expectedIntro) << where();

        bool toured = false;
        for (const StoryStep &step : story) {
            if (tourScene != noTour && map == tourScene && !toured) {
                toured = true;
                if (map <= sceneBank) {
                    ASSERT_NO_FATAL_FAILURE(visitEveryHotspot(entries[map]));
                } else {
                    ASSERT_NO_FATAL_FAILURE(visitEveryHotspot(heroAt()));
                }
            }
            if (toured && !step.tourOnly) return;
            if (step.tourOnly && tourScene == noTour) continue;
            storyStep =
                std::string("walk to \"") + hotspots[step.hotspot].label + "\" to " + step.what;
            ASSERT_TRUE(reachHotspot(step.hotspot));
            storyStep = step.what;
            ASSERT_EQ(action, verbIdle) << where();
            pressVerb(step.verb);
            ASSERT_NO_FATAL_FAILURE(checkAfterStep(step));
            if (step.hotspot == 0) {
                // The four items go in behind the sausage; the strip still shows one.
                const std::array<int32_t, 5> slots = {itemSausage, itemWand, itemHat, itemCar,
                                                      itemWC};
                EXPECT_TRUE(std::equal(slots.begin(), slots.end(), inventory.begin())) << where();
                EXPECT_EQ(itemCount, 1) << where();
            }
            if (step.hotspot == 5) {
                // The pawned items are gone.
                const std::array<int32_t, 5> slots = {itemSausage, 0, 0, 0, 0};
                EXPECT_TRUE(std::equal(slots.begin(), slots.end(), inventory.begin())) << where();
            }
            if (map == sceneVoyage) {
                ASSERT_NO_FATAL_FAILURE(sail());
            }
        }
        ASSERT_FALSE(tourScene != noTour) << "the story never came to scene " << tourScene;
        ASSERT_NO_FATAL_FAILURE(theEnd());
    }

    StderrLog errorLog;
};

// From the house start to the victory text, by keys only.
TEST_F(Story, PlaysFromTheHouseToTheEnding) {
    play();
}

// Every hotspot of a scene, each reached from where the scene is entered, on
// the way through the story; one scene per case, so that they run side by side.
class StoryTour : public Story, public testing::WithParamInterface<int32_t> {};

TEST_P(StoryTour, ReachesEveryHotspotFromTheEntry) {
    play(GetParam());
}

std::string sceneName(const testing::TestParamInfo<int32_t> &info) {
    constexpr std::array<const char *, 6> names = {"House",  "Beach",  "Bank",
                                                   "Voyage", "Island", "Ending"};
    return names[size_t(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Scenes, StoryTour,
                         testing::Values(sceneHouse, sceneBeach, sceneBank, sceneIsland),
                         sceneName);

// The island keeps the hero's spot on the beach: wherever on the beach he can
// talk to the charterer, the island must let him stand and reach the button.
TEST(StoryWalkAreas, EveryTalkingSpotOnTheBeachLeadsToTheButton) {
    {
        QuietStream quiet;
        initGame();
    }
    const RouteGrid &beach = gridOf(sceneBeach);
    const RouteGrid &island = gridOf(sceneIsland);
    const Reach fromEntry = reachFrom(beach, entries[sceneBeach]);
    ASSERT_GE(fromEntry.start, 0) << "the beach entry has no allowed ground";

    // The island ground from which some spot that names the button is reached.
    std::vector<uint8_t> leadsToButton(island.room.size(), 0);
    std::vector<int> open;
    for (size_t c = 0; c < island.room.size(); c++)
        if (island.room[c] != refused && names(hotspots[7], island.centre(int(c)), 0.0))
            leadsToButton[c] = 1, open.push_back(int(c));
    ASSERT_FALSE(open.empty()) << "no spot on the island names the button";
    while (!open.empty()) {
        const int c = open.back();
        open.pop_back();
        for (int dj = -1; dj <= 1; dj++)
            for (int di = -1; di <= 1; di++) {
                const int i = c % island.nx + di, j = c / island.nx + dj;
                if (i < 0 || j < 0 || i >= island.nx || j >= island.ny) continue;
                const int n = j * island.nx + i;
                if (island.room[n] != refused && !leadsToButton[n])
                    leadsToButton[n] = 1, open.push_back(n);
            }
    }

    int talkingSpots = 0;
    for (size_t c = 0; c < beach.room.size(); c++) {
        const Point p = beach.centre(int(c));
        if (!std::isfinite(fromEntry.cost[c]) || !names(hotspots[4], p, 0.0)) continue;
        talkingSpots++;
        const int onIsland = island.cellAt(p);
        ASSERT_TRUE(onIsland >= 0 && island.room[onIsland] != refused)
            << "talking to the charterer from " << text(p) << " sails to a spot the island refuses";
        ASSERT_TRUE(leadsToButton[onIsland])
            << "from " << text(p) << " on the island the button is out of reach";
    }
    EXPECT_GT(talkingSpots, 0) << "no reachable spot on the beach names the charterer";
}

}  // namespace
