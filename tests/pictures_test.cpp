// SPDX-License-Identifier: MIT
// pictures_test.cpp -- each scene and overlay state drawn by the game, held against its picture
//
// Each state is reached by the game's own start-up, keys, update and frames on
// the shipped data; the hero is set down on allowed ground where the game's
// walking would bring him. The frame drawn at 1024 x 768 is compared with
// tests/reference/NAME.png. A failing state leaves NAME-actual.png and
// NAME-diff.png (red: beyond the tolerance, yellow: within it) in
// pictures/ beside this test program.
//
// tools/update-pictures.sh runs this program with WOBBLER_UPDATE_PICTURES=1,
// which writes the references and the README pictures (docs/) from the same
// renders instead of comparing.
//
// A pixel differs when one of its channels is more than 16 levels off, and a state fails when
// more than 0.1% of the frame differs. Mesa's llvmpipe draws the same pixels whatever the cores,
// threads or vector width, so there the references match exactly; the tolerance is for another
// rasteriser's rounding along edges and in text, and stays well below the smallest faults worth
// catching: a lost depth test, or a model out of place or not turned, changes thousands of pixels.
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "actions.h"
#include "autopilot.h"
#include "frame.h"
#include "game.h"
#include "input.h"
#include "inventory.h"
#include "models.h"
#include "physics.h"
#include "picture.h"
#include "renderer.h"
#include "scenes.h"
#include "sound.h"
#include "speech.h"
#include "startup.h"
#include "testsupport.h"
#include "walkareas.h"
#include "walkoverlay.h"

namespace {

constexpr int frameWidth = 1024, frameHeight = 768;
constexpr int panelTop = 618;  // the overlay panel, down to the bottom
constexpr int pixelTolerance = 16;
constexpr long pixelBudget = frameWidth * frameHeight / 1000;

bool updating() {
    const char *value = std::getenv("WOBBLER_UPDATE_PICTURES");
    return value && *value && std::string(value) != "0";
}

std::filesystem::path referencePath(const std::string &name) {
    return std::filesystem::path(sourceDir()) / "tests" / "reference" / (name + ".png");
}

std::filesystem::path docsPath(const std::string &name) {
    return std::filesystem::path(sourceDir()) / "docs" / (name + ".png");
}

// pictures/ beside this program, in the build folder.
std::filesystem::path failurePath(const std::string &file) {
    const std::filesystem::path dir =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pictures";
    std::filesystem::create_directories(dir);
    return dir / file;
}

// ---------------------------------------------------------------- driving the game

// One pass of the main loop, the update and the frame, on the story tests' clock.
void frame(int32_t ms = autopilot::walkFrameMs) {
    autopilot::frame(ms);
}

void press(SDLKey sym) {
    SDL_keysym key{};
    key.sym = sym;
    handleKeyPressed(&key);
    handleKeyUp(&key);
}

// Nothing but waiting happens while a message runs out, so the clock jumps to
// the step on which its countdown turns negative; that frame takes the message
// down and the next one draws the verb panel.
void waitOut() {
    if (drawSpeechStatus <= 1) return;
    ASSERT_LE(speechTimer, 0) << "the message showing has no countdown";
    frame(autopilot::messageLeftMs());
    ASSERT_LE(drawSpeechStatus, 1) << "the message \"" << tmpText1 << "\" is still up";
    frame();
}

bool allowed(float x, float y) {
    return mapPnpoly(&x, &y) != 0;
}

// The spot nearest (by the walk from where the hero stands) that names the
// hotspot, on open ground; for when the scene's data no longer fit a chosen spot.
bool plannedSpot(int32_t hotspot, float &x, float &y) {
    using namespace autopilot;
    const RouteGrid &grid = gridOf(map);
    const Reach reach = reachFrom(grid, {hero().x, hero().y});
    int best = -1;
    for (size_t c = 0; c < grid.room.size(); ++c)
        if (grid.room[c] == clear && std::isfinite(reach.cost[c]) &&
            names(hotspots[size_t(hotspot)], grid.centre(int(c)), 0.25) &&
            (best < 0 || reach.cost[c] < reach.cost[size_t(best)]))
            best = int(c);
    if (best < 0) return false;
    x = float(grid.centre(best).x);
    y = float(grid.centre(best).y);
    return true;
}

// Hotspot ids, as the game tries them.
enum : int32_t {
    atBox,
    atDoor,
    atHomeDoor,
    atBankDoor,
    atCharter,
    atOfficer,
    atBankExit,
    atButton
};

// Where the hero stands to be within reach of each hotspot, and his heading
// there: chosen for the README's pictures.
struct Spot {
    float x, y, heading;
};
constexpr Spot spots[] = {
    {-11.0f, -11.0f, 135.0f},  // box
    {-3.0f, -3.0f, 0.0f},      // house door: the house entry
    {4.2f, 7.0f, 0.0f},        // beach door to home
    {4.2f, 1.5f, 0.0f},        // beach door to bank
    {0.0f, -1.8f, -80.0f},     // charterer
    {-2.0f, -3.1f, 30.0f},     // bank officer
    {9.0f, -4.3f, 0.0f},       // bank door
    {1.2f, 0.3f, 0.0f},        // panic button
};

// Sets the hero down on the hotspot's spot, where walking could bring him, and
// lets a frame name what is within reach. When changed scene data refuse the
// spot or put it out of the hotspot's reach, the nearest spot that names the
// hotspot is taken instead (and said), so that the references can still be
// drawn; the pictures then show the change.
void standBy(int32_t names) {
    const float x = spots[names].x, y = spots[names].y, heading = spots[names].heading;
    const auto place = [&](float px, float py) {
        Wobbleri.parts[0].x = px;
        Wobbleri.parts[0].y = py;
        Wobbleri.parts[0].rotZ = heading;
        frame();
        frame();
    };
    const float fromX = Wobbleri.parts[0].x, fromY = Wobbleri.parts[0].y;
    if (allowed(x, y)) {
        place(x, y);
        if (closeObject == names) return;
    }
    Wobbleri.parts[0].x = fromX;
    Wobbleri.parts[0].y = fromY;
    float px = 0.0f, py = 0.0f;
    ASSERT_TRUE(plannedSpot(names, px, py))
        << "no spot in scene " << map << " names hotspot " << names << ", and (" << x << ", " << y
        << ") is refused or names " << closeObject;
    std::printf("pictures: (%g, %g) in scene %d does not name hotspot %d; standing at (%g, %g)\n",
                double(x), double(y), map, names, double(px), double(py));
    place(px, py);
    ASSERT_EQ(closeObject, names) << "at (" << px << ", " << py << ") in scene " << map;
}

// Walks up to a hotspot (set down on its spot), presses a verb key and lets
// the answer run out.
struct Deed {
    int32_t hotspot;
    SDLKey key;
    int32_t sceneAfter;
};

void act(const Deed &deed) {
    ASSERT_NO_FATAL_FAILURE(standBy(deed.hotspot));
    press(deed.key);
    ASSERT_EQ(map, deed.sceneAfter) << "after key " << deed.key << " at hotspot " << deed.hotspot;
    // The departure's dialogue is never shown: the voyage's first frame replaces it.
    if (map != sceneVoyage) {
        ASSERT_NO_FATAL_FAILURE(waitOut());
    }
}

template <size_t N>
void actAll(const Deed (&deeds)[N]) {
    for (const Deed &deed : deeds) ASSERT_NO_FATAL_FAILURE(act(deed));
}

constexpr Deed emptyTheBox = {atBox, SDLK_p, sceneHouse};
constexpr Deed toTheBeach = {atDoor, SDLK_u, sceneBeach};
constexpr Deed toTheBank = {atBankDoor, SDLK_u, sceneBank};

void reachHouseIntro() {
    frame();
    ASSERT_EQ(drawSpeechStatus, 2) << "the intro is not showing";
}

// The house entry is within reach of the door.
void reachHouseDoor() {
    ASSERT_NO_FATAL_FAILURE(reachHouseIntro());
    ASSERT_NO_FATAL_FAILURE(waitOut());
    ASSERT_EQ(closeObject, atDoor);
}

// The game's own strip shows the sausage alone even after the box is emptied;
// here it shows all five so that each icon is checked.
void reachHouseInventory() {
    ASSERT_NO_FATAL_FAILURE(reachHouseDoor());
    ASSERT_NO_FATAL_FAILURE(act(emptyTheBox));
    itemCount = 5;
    ASSERT_NO_FATAL_FAILURE(standBy(atDoor));
    press(SDLK_i);
    press(SDLK_RIGHT);
    press(SDLK_RIGHT);
    frame();
    ASSERT_EQ(selectedItem, 2);
}

// Arriving puts the hero on the beach's entry.
void reachBeachEntry() {
    ASSERT_NO_FATAL_FAILURE(reachHouseDoor());
    press(SDLK_u);
    ASSERT_EQ(map, sceneBeach);
    frame();
    frame();
}

void reachBeachCharter() {
    ASSERT_NO_FATAL_FAILURE(reachHouseDoor());
    ASSERT_NO_FATAL_FAILURE(act(toTheBeach));
    ASSERT_NO_FATAL_FAILURE(standBy(atCharter));
}

void reachBankOfficer() {
    ASSERT_NO_FATAL_FAILURE(reachHouseDoor());
    ASSERT_NO_FATAL_FAILURE(actAll({toTheBeach, toTheBank}));
    ASSERT_NO_FATAL_FAILURE(standBy(atOfficer));
}

// The story up to the departure: the box, the charterer, the loan, the charterer again.
void reachVoyage() {
    ASSERT_NO_FATAL_FAILURE(reachHouseDoor());
    ASSERT_NO_FATAL_FAILURE(actAll({emptyTheBox,
                                    toTheBeach,
                                    {atCharter, SDLK_t, sceneBeach},
                                    toTheBank,
                                    {atOfficer, SDLK_t, sceneBank},
                                    {atBankExit, SDLK_u, sceneBeach},
                                    {atCharter, SDLK_t, sceneVoyage}}));
    frame();
    frame();
    ASSERT_EQ(showText, 1) << "the voyage text was not shown";
}

// The voyage ends when its text runs out; the hero walks up to the button.
void reachIsland() {
    ASSERT_NO_FATAL_FAILURE(reachVoyage());
    ASSERT_NO_FATAL_FAILURE(waitOut());
    ASSERT_EQ(map, sceneIsland);
    ASSERT_NO_FATAL_FAILURE(standBy(atButton));
}

void reachEnding() {
    ASSERT_NO_FATAL_FAILURE(reachIsland());
    press(SDLK_u);
    ASSERT_EQ(map, sceneEnding);
    frame();
    frame();
}

// Resized and back, answered as the main loop answers a resize: a new mode at
// the same depth, the GL objects rebuilt if the context was replaced, then the viewport.
void reachResizedAndBack() {
    ASSERT_NO_FATAL_FAILURE(reachHouseDoor());
    ASSERT_NE(resizeVideo(800, 600), nullptr) << SDL_GetError();
    frame();
    ASSERT_NE(resizeVideo(frameWidth, frameHeight), nullptr) << SDL_GetError();
    frame();
}

// ---------------------------------------------------------------- the states

struct PictureState {
    const char *name;  // tests/reference/NAME.png
    const char *docs;  // docs/DOCS.png, the README's picture of it, or null
    int docsTop;       // the README's picture holds the rows from here down
    void (*reach)();
    bool walkArea = false;  // the walk area and the reach bands painted over the frame
};

const PictureState states[] = {
    {"house-intro", nullptr, 0, reachHouseIntro},
    {"house-door", "house", 0, reachHouseDoor},
    {"house-inventory", "overlay", panelTop, reachHouseInventory},
    {"beach-entry", nullptr, 0, reachBeachEntry},
    {"beach-charter", "beach", 0, reachBeachCharter},
    {"bank-officer", "bank", 0, reachBankOfficer},
    {"island-button", "island", 0, reachIsland},
    {"voyage-text", nullptr, 0, reachVoyage},
    {"ending-victory", nullptr, 0, reachEnding},
    {"house-resized-and-back", nullptr, 0, reachResizedAndBack},
    {"house-walkarea", "walkareas-house", 0, reachHouseDoor, true},
    {"beach-walkarea", "walkareas-beach", 0, reachBeachCharter, true},
    {"bank-walkarea", "walkareas-bank", 0, reachBankOfficer, true},
    {"island-walkarea", "walkareas-island", 0, reachIsland, true},
};

void PrintTo(const PictureState &state, std::ostream *out) {
    *out << state.name;
}

// The game as the program starts it, on a real window with the dummy sound
// driver; the state the previous case left in this process is put back first.
class Pictures : public testing::TestWithParam<PictureState> {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(openGLWindow(frameWidth, frameHeight));
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        openAudio();
        ASSERT_EQ(audioOpen, 1) << "the dummy sound device did not open";
        beginCaptureStdout();  // the first item's id and the loader's lines
        initGame();
        initGL();
        endCaptureStdout();
        resizeWindow(frameWidth, frameHeight);
        clearTimers();
        loadSounds();
        ASSERT_TRUE(Wobbleri.parts != nullptr && Wobbleri.partCount > 0)
            << "data/wobbleri.fm1 gave no hero";
    }

    void TearDown() override {
        freeGLResources();
        freeSounds();
        closeAudio();
    }
};

TEST_P(Pictures, MatchTheReference) {
    const PictureState &state = GetParam();
    ASSERT_NO_FATAL_FAILURE(state.reach());
    Picture actual = readFrame(frameWidth, frameHeight);
    if (state.walkArea) paintWalkOverlayOnFrame(map, actual.rgb);

    const std::filesystem::path reference = referencePath(state.name);
    if (updating()) {
        std::filesystem::create_directories(reference.parent_path());
        ASSERT_TRUE(writePng(reference.string(), actual));
        if (state.docs) {
            ASSERT_TRUE(writePng(docsPath(state.docs).string(),
                                 pictureRows(actual, state.docsTop, frameHeight)));
        }
        return;
    }

    const std::string actualPath = failurePath(std::string(state.name) + "-actual.png").string();
    Picture expected;
    std::string error;
    if (!readPng(reference.string(), expected, error)) {
        writePng(actualPath, actual);
        FAIL() << "no reference picture for \"" << state.name << "\": " << error
               << "; what the game draws is in " << actualPath
               << " (tools/update-pictures.sh writes every reference)";
    }
    ASSERT_EQ(expected.width, frameWidth) << reference;
    ASSERT_EQ(expected.height, frameHeight) << reference;
    const PictureDifference d = comparePictures(actual, expected, pixelTolerance);
    if (d.differing > pixelBudget) {
        const std::string diffPath = failurePath(std::string(state.name) + "-diff.png").string();
        writePng(actualPath, actual);
        writePng(diffPath, differencePicture(actual, expected, pixelTolerance));
        ADD_FAILURE() << "\"" << state.name << "\": " << d.differing << " pixels are more than "
                      << pixelTolerance << " levels off " << reference << " (budget " << pixelBudget
                      << "; " << d.anyDifferent << " differ at all, by at most " << d.maxDistance
                      << ")\n  drawn: " << actualPath << "\n  difference: " << diffPath;
    } else {
        std::filesystem::remove(actualPath);
        std::filesystem::remove(failurePath(std::string(state.name) + "-diff.png"));
    }
    // The figures behind the tolerance, for --gtest_output=xml.
    RecordProperty("maxDistance", d.maxDistance);
    for (int threshold : {0, 4, 8, 16, 32, 64})
        RecordProperty("over" + std::to_string(threshold),
                       int(comparePictures(actual, expected, threshold).differing));
}

INSTANTIATE_TEST_SUITE_P(States, Pictures, testing::ValuesIn(states),
                         [](const testing::TestParamInfo<PictureState> &testInfo) {
                             std::string name;
                             for (const char *c = testInfo.param.name; *c; ++c)
                                 if (*c != '-') name += *c;
                             return name;
                         });

// The README shows exactly what the references hold: both come from the same
// renders, and every picture in docs/ is one of them.
TEST(PictureDocs, AreTheReferencePictures) {
    if (updating()) {
        GTEST_SKIP() << "the pictures are being written";
    }
    for (const PictureState &state : states) {
        if (!state.docs) continue;
        SCOPED_TRACE(state.docs);
        Picture docs, reference;
        std::string error;
        ASSERT_TRUE(readPng(docsPath(state.docs).string(), docs, error)) << error;
        ASSERT_TRUE(readPng(referencePath(state.name).string(), reference, error)) << error;
        ASSERT_EQ(reference.height, frameHeight) << referencePath(state.name);
        const Picture shown = pictureRows(reference, state.docsTop, frameHeight);
        ASSERT_EQ(docs.width, shown.width) << docsPath(state.docs);
        ASSERT_EQ(docs.height, shown.height) << docsPath(state.docs);
        EXPECT_EQ(comparePictures(docs, shown, 0).anyDifferent, 0)
            << docsPath(state.docs) << " is not what " << referencePath(state.name)
            << " holds; run tools/update-pictures.sh";
    }
    for (const auto &entry : std::filesystem::directory_iterator(docsPath("x").parent_path())) {
        if (entry.path().extension() != ".png") continue;
        bool named = false;
        for (const PictureState &state : states)
            named = named || (state.docs && entry.path().stem() == state.docs);
        EXPECT_TRUE(named) << entry.path() << " is drawn by no state of the picture test";
    }
}

// A reference that no state draws any more would go stale unseen.
TEST(PictureReferences, AreEachDrawnByAState) {
    int found = 0;
    for (const auto &entry :
         std::filesystem::directory_iterator(referencePath("x").parent_path())) {
        if (entry.path().extension() != ".png") continue;
        ++found;
        bool drawn = false;
        for (const PictureState &state : states) drawn = drawn || entry.path().stem() == state.name;
        EXPECT_TRUE(drawn) << entry.path() << " is drawn by no state of the picture test";
    }
    EXPECT_EQ(found, int(std::size(states)));
}

}  // namespace
