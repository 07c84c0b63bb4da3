// SPDX-License-Identifier: MIT
// redraw_test.cpp -- frames that draw only what changed are, pixel for pixel, the frames drawn
// whole, over hundreds of frames of walking in every 3D scene; and every case that must draw the
// whole window does
#include "redraw.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame.h"
#include "game.h"
#include "hotspots.h"
#include "hud.h"
#include "inventory.h"
#include "models.h"
#include "objectdrawer.h"
#include "objectloader.h"
#include "renderer.h"
#include "scenes.h"
#include "speech.h"
#include "startup.h"
#include "testsupport.h"
#include "walkareas.h"

// Last: Xlib's macros (None, Bool, Status) would rename what the headers above declare.
#include "xscreen.h"

namespace {

constexpr int width = 1024, height = 768;

std::vector<unsigned char> readWindow() {
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

uint64_t hashPixels(const std::vector<unsigned char> &rgb) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : rgb) h = (h ^ c) * 1099511628211ull;
    return h;
}

// One frame as drawGLScene draws it, read just before the swap (a frame that changed nothing
// is not swapped; its buffer holds the picture all the same).
std::vector<unsigned char> drawFrame() {
    const FramePlan plan = prepareFrame();
    drawPlannedFrame(plan);
    std::vector<unsigned char> rgb = readWindow();
    finishFrame(plan);
    return rgb;
}

// What the last frame did.
const FramePlan &plan() {
    return lastFramePlan();
}

// The shipped game in its start state, the intro already read.
class Redraw : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startShippedGame());
        showText = 0;
    }
    void TearDown() override { freeGLResources(); }
};

// ---------------------------------------------------------------- the walk

struct SceneWalk {
    const char *name;
    int32_t scene;
    const float *xs, *ys;  // the scene's walk-area outline: the walk sweeps its bounds
    size_t corners;
};

template <size_t N>
SceneWalk walkOver(const char *name, int32_t scene, const std::array<float, N> &xs,
                   const std::array<float, N> &ys) {
    return {name, scene, xs.data(), ys.data(), N};
}

constexpr int framesPerScene = 150;  // 600 over the four scenes

// Where the hero is on frame i: a Lissajous sweep over the outline's bounds and a little past
// them (behind the counter, into the box), turning all the way round and waddling, standing
// still now and then, and once jumping across the scene.
void placeHero(const SceneWalk &walk, int i) {
    float x0 = walk.xs[0], x1 = walk.xs[0], y0 = walk.ys[0], y1 = walk.ys[0];
    for (size_t k = 1; k < walk.corners; ++k) {
        x0 = std::min(x0, walk.xs[k]);
        x1 = std::max(x1, walk.xs[k]);
        y0 = std::min(y0, walk.ys[k]);
        y1 = std::max(y1, walk.ys[k]);
    }
    // Still for three frames in every twenty.
    const int moving = i - (i / 20) * 3 - std::max(0, i % 20 - 16);
    const double t = moving / double(framesPerScene);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double hx = (x1 - x0) / 2 * 1.1, hy = (y1 - y0) / 2 * 1.1;
    ModelPart *hero = heroPart();
    // The outlines hold the hero's place mirrored through the origin.
    hero->x = -float(cx + hx * std::sin(2 * M_PI * 3 * t));
    hero->y = -float(cy + hy * std::sin(2 * M_PI * 2 * t + 0.7));
    if (i == framesPerScene / 2) hero->x = -float(cx - hx);  // a jump
    hero->rotZ = float(std::fmod(moving * 7.0, 360.0));
    hero->rotY = float(12.0 * std::sin(moving * 0.9));
}

const char walkMessage[] = "A short word while he walks, gone again a few frames later.";

// What the overlay shows changes as he walks: messages come and run out, inventory mode goes
// on and off, the selection moves, items are added. The hotspot named changes with his place.
void changeOverlay(int i) {
    runTimers();
    if (i % 40 == 5) addSpeech(walkMessage, 7);
    if (i == 60) addInventoryItem(itemSausage);
    if (i == 110) addInventoryItem(itemWand);
    inventoryMode = (i / 25) % 2;
    selectedItem = (i / 10) % std::max(1, int(itemCount));
}

// The overlay as every walk starts it: no message, four items.
void startOverlay() {
    resetSpeech();
    resetHud();
    resetInventory();
    for (int32_t item : {itemWand, itemHat, itemCar, itemWC}) addInventoryItem(item);
}

void enterScene(int32_t scene) {
    switchMap(scene <= sceneBank ? scene : sceneBeach);
    map = scene;
    showText = scene == sceneIsland ? 1 : 0;
}

struct WalkRun {
    std::vector<uint64_t> hashes;
    int partial = 0;             // frames that drew only a region
    long long drawnPixels = 0;   // pixels of the scene those frames drew
    int overlaysDrawn = 0;       // frames that drew the overlay
    int speechFrames = 0;        // frames that showed a message
    std::vector<int32_t> named;  // the hotspot in reach, each time it changed
    std::vector<unsigned char> kept;
};

WalkRun walkThrough(const SceneWalk &walk, bool whole, int keepFrame = -1) {
    WalkRun run;
    enterScene(walk.scene);
    startOverlay();
    placeHero(walk, 0);
    // The same GL state at the start of either walk: a whole frame of the scene.
    forceFullFrame();
    drawFrame();
    for (int i = 0; i < framesPerScene; ++i) {
        placeHero(walk, i);
        changeOverlay(i);
        if (whole) forceFullFrame();
        std::vector<unsigned char> rgb = drawFrame();
        run.hashes.push_back(hashPixels(rgb));
        run.overlaysDrawn += plan().drawOverlay;
        run.speechFrames += drawSpeechStatus == 2;
        if (run.named.empty() || run.named.back() != closeObject) run.named.push_back(closeObject);
        if (plan().reason == FullFrameReason::none) {
            ++run.partial;
            run.drawnPixels += (long long)plan().sceneBox.w * plan().sceneBox.h;
        }
        if (i == keepFrame) run.kept = std::move(rgb);
    }
    return run;
}

TEST_F(Redraw, WalkingFramesAreTheWholeFramesPixelForPixel) {
    ASSERT_NE(queryDrawTarget().framebuffer, 0)
        << "this display offers no framebuffer object to keep frames in";
    int namesSeen = 0;
    const SceneWalk walks[] = {
        walkOver("house", sceneHouse, taloXCrd, taloYCrd),
        walkOver("beach", sceneBeach, beachXCrd, beachYCrd),
        walkOver("bank", sceneBank, bankXCrd, bankYCrd),
        walkOver("island", sceneIsland, landXCrd, landYCrd),
    };
    for (const SceneWalk &walk : walks) {
        SCOPED_TRACE(walk.name);
        const WalkRun drawn = walkThrough(walk, false);
        const WalkRun whole = walkThrough(walk, true);
        ASSERT_EQ(drawn.hashes.size(), whole.hashes.size());
        int first = -1, differing = 0;
        for (size_t i = 0; i < drawn.hashes.size(); ++i)
            if (drawn.hashes[i] != whole.hashes[i]) {
                if (first < 0) first = int(i);
                ++differing;
            }
        if (first >= 0) {
            // Walk both again to the first frame that differs and count its pixels.
            const WalkRun a = walkThrough(walk, false, first), b = walkThrough(walk, true, first);
            long pixels = 0;
            for (size_t p = 0; p + 2 < a.kept.size(); p += 3)
                if (a.kept[p] != b.kept[p] || a.kept[p + 1] != b.kept[p + 1] ||
                    a.kept[p + 2] != b.kept[p + 2])
                    ++pixels;
            ADD_FAILURE() << differing << " of " << framesPerScene
                          << " frames differ from the whole frame; the first, frame " << first
                          << ", by " << pixels << " pixels";
        }
        // The walk drew regions, not the whole window every time, and small ones.
        EXPECT_GT(drawn.partial, framesPerScene * 9 / 10);
        EXPECT_LT(drawn.drawnPixels, (long long)drawn.partial * width * height / 3);
        EXPECT_EQ(whole.partial, 0);
        // The overlay was kept on most frames and drawn again where it changed.
        EXPECT_EQ(whole.overlaysDrawn, framesPerScene);
        EXPECT_GT(drawn.overlaysDrawn, framesPerScene / 10);
        EXPECT_LT(drawn.overlaysDrawn, framesPerScene * 2 / 3);
        EXPECT_GT(drawn.speechFrames, 0);
        EXPECT_LT(drawn.speechFrames, framesPerScene / 2) << "the messages did not run out";
        namesSeen += int(drawn.named.size()) - 1;
    }
    EXPECT_GT(namesSeen, 0) << "no walk changed the hotspot in reach";
}

// The walk in the house passes through the box and on both sides of it.
TEST_F(Redraw, TheHouseWalkCrossesTheBox) {
    const SceneWalk house = walkOver("house", sceneHouse, taloXCrd, taloYCrd);
    const ModelPart *box = placementOf(Box);
    ASSERT_NE(box, nullptr);
    int near = 0, nearer = 0, farther = 0;
    for (int i = 0; i < framesPerScene; ++i) {
        placeHero(house, i);
        const ModelPart *hero = heroPart();
        const double dx = hero->x - box->x, dy = hero->y - box->y;
        if (std::hypot(dx, dy) < 2.0) ++near;
        if (std::fabs(dx) < 2.0 && dy < -2.0) ++nearer;
        if (std::fabs(dx) < 2.0 && dy > 2.0) ++farther;
    }
    EXPECT_GT(near, 0);
    EXPECT_GT(nearer, 0);
    EXPECT_GT(farther, 0);
}

// ---------------------------------------------------------------- when the whole frame is drawn

DrawTarget fakeTarget{7, 0, SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, false};
DrawTarget fake() {
    return fakeTarget;
}

// A frame in the house with the hero standing, after one that showed him there.
void settle() {
    switchMap(sceneHouse);
    drawFrame();
    drawFrame();
}

struct FullFrameCase {
    const char *what;
    void (*change)();
    FullFrameReason reason;
};

const FullFrameCase fullFrameCases[] = {
    {"asked for", [] { forceFullFrame(); }, FullFrameReason::asked},
    {"a resize, even to the same size", [] { resizeWindow(width, height); },
     FullFrameReason::asked},
    {"a new GL context", [] { restoreGLResources(); }, FullFrameReason::asked},
    {"another scene", [] { switchMap(sceneBank); }, FullFrameReason::viewChanged},
    {"another clear colour", [] { glClearColor(0.1f, 0.2f, 0.3f, 1.0f); },
     FullFrameReason::viewChanged},
    {"another window size behind the game's back",
     [] {
         sceneScissor[3] -= 1;
         aspectRatio *= 1.01f;
     },
     FullFrameReason::viewChanged},
    {"another framebuffer object", [] { fakeTarget.framebuffer = 8; },
     FullFrameReason::viewChanged},
    {"the window lost the focus", [] { fakeTarget.appState = SDL_APPACTIVE; },
     FullFrameReason::viewChanged},
    {"the window was minimised", [] { fakeTarget.appState = 0; }, FullFrameReason::viewChanged},
    {"full screen", [] { fakeTarget.fullScreen = true; }, FullFrameReason::viewChanged},
    {"the window's own buffer, of unknown age",
     [] {
         fakeTarget = {0, 0, fakeTarget.appState, false};
     },
     FullFrameReason::viewChanged},
    {"the hero's placement is not a number", [] { heroPart()->x = NAN; },
     FullFrameReason::heroUnknown},
    {"the hero's far behind the camera", [] { heroPart()->y = -1000.0f; },
     FullFrameReason::heroUnknown},
};

TEST_F(Redraw, EveryChangeTheRegionCannotSeeDrawsTheWholeFrame) {
    queryDrawTarget = fake;
    for (const FullFrameCase &c : fullFrameCases) {
        SCOPED_TRACE(c.what);
        fakeTarget = {7, 0, SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, false};
        restoreSceneColour();
        resizeWindow(width, height);
        settle();
        ASSERT_EQ(plan().reason, FullFrameReason::none);
        ASSERT_EQ(plan().sceneBox.w * plan().sceneBox.h, 0) << "standing still draws no scene";
        c.change();
        drawFrame();
        EXPECT_EQ(plan().reason, c.reason);
        EXPECT_EQ(plan().sceneBox.w, sceneScissor[2]);
        EXPECT_EQ(plan().sceneBox.h, sceneScissor[3]);
        if (ModelPart *hero = heroPart()) hero->x = hero->y = -3.0f;
    }
}

TEST_F(Redraw, TheFirstFrameIsWhole) {
    // The start-up's resize asked for it already; a game with no frames kept draws whole too.
    drawFrame();
    EXPECT_EQ(plan().reason, FullFrameReason::asked);
    drawFrame();
    EXPECT_EQ(plan().reason, FullFrameReason::none);
    resetFramePlan();
    drawFrame();
    EXPECT_EQ(plan().reason, FullFrameReason::firstFrame);
}

// WOBBLER_WHOLE_FRAMES: every frame drawn whole and swapped, standing or not, on any target.
TEST_F(Redraw, TheSwitchDrawsEveryFrameWhole) {
    queryDrawTarget = fake;
    fakeTarget = {7, 0, SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, false};
    drawnFrames.everyFrameWhole = true;
    settle();
    for (int k = 0; k < 3; ++k) {
        drawFrame();
        EXPECT_EQ(plan().reason, FullFrameReason::everyFrame);
        EXPECT_EQ(plan().sceneBox.h, sceneScissor[3]);
        EXPECT_TRUE(plan().drawOverlay);
        EXPECT_TRUE(plan().present);
    }
    drawnFrames.everyFrameWhole = false;
    drawFrame();
    drawFrame();
    EXPECT_FALSE(plan().present) << "standing, once the switch is off";
}

// The window's own back buffer: only its age says which frame it holds.
TEST_F(Redraw, TheWindowBufferIsRedrawnFromTheFrameItsAgeNames) {
    queryDrawTarget = fake;
    fakeTarget = {0, 1, SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, false};
    settle();
    ASSERT_EQ(plan().reason, FullFrameReason::none);

    // Three places; the buffer then holds the frame two swaps old, the first of them.
    std::vector<PixelBox> boxes;
    for (float x : {-3.0f, -6.0f, -9.0f}) {
        heroPart()->x = x;
        PixelBox box;
        ASSERT_TRUE(heroScreenBox(box));
        boxes.push_back(box);
        if (x == -9.0f) fakeTarget.bufferAge = 2;
        drawFrame();
    }
    ASSERT_EQ(plan().reason, FullFrameReason::none);
    const PixelBox r = plan().sceneBox;
    const auto inside = [&](const PixelBox &b) {
        return b.x >= r.x && b.y >= r.y && b.x + b.w <= r.x + r.w && b.y + b.h <= r.y + r.h;
    };
    EXPECT_TRUE(inside(boxes[0]));
    EXPECT_TRUE(inside(boxes[2]));
    // The middle place lies between them: the union of the two is the smallest box it can be.
    EXPECT_EQ(r.x, std::min(boxes[0].x, boxes[2].x));
    EXPECT_EQ(r.x + r.w, std::max(boxes[0].x + boxes[0].w, boxes[2].x + boxes[2].w));

    // Older than the frames kept, of unknown age, or drawn over outside the frames recorded: the
    // whole frame. Each of these frames moves the hero: one that changes nothing draws nothing.
    fakeTarget.bufferAge = 5;
    heroPart()->x = -6.0f;
    drawFrame();
    EXPECT_EQ(plan().reason, FullFrameReason::bufferTooOld);
    fakeTarget.bufferAge = 0;
    heroPart()->x = -3.0f;
    drawFrame();
    EXPECT_EQ(plan().reason, FullFrameReason::bufferUnknown);
    fakeTarget.bufferAge = 1;
    heroPart()->x = -6.0f;
    drawFrame();
    EXPECT_EQ(plan().reason, FullFrameReason::none);
    drawScene();
    heroPart()->x = -9.0f;
    drawFrame();
    EXPECT_EQ(plan().reason, FullFrameReason::asked);
}

// Where the hero moves, the region holds where he was and where he is, and no more of the
// window than the two boxes.
TEST_F(Redraw, TheRegionIsTheHerosOldAndNewBoxes) {
    settle();
    PixelBox before, after;
    ASSERT_TRUE(heroScreenBox(before));
    heroPart()->x += 1.5f;
    heroPart()->rotZ += 30.0f;
    ASSERT_TRUE(heroScreenBox(after));
    drawFrame();
    ASSERT_EQ(plan().reason, FullFrameReason::none);
    const PixelBox r = plan().sceneBox;
    EXPECT_EQ(r.x, std::min(before.x, after.x));
    EXPECT_EQ(r.y, std::min(before.y, after.y));
    EXPECT_EQ(r.x + r.w, std::max(before.x + before.w, after.x + after.w));
    EXPECT_EQ(r.y + r.h, std::max(before.y + before.h, after.y + after.h));
    EXPECT_LT(r.w * r.h, width * height / 4);
}

// Story scenes without models take their steps every frame, drawn or not.
TEST_F(Redraw, TheEndingAsksForItsTextEveryFrame) {
    switchMap(sceneBeach);
    map = sceneEnding;
    showText = 1;
    drawFrame();
    drawFrame();
    ASSERT_LE(speechTimer, 0) << "the ending shows no text";
    timer[-speechTimer] = 5;
    drawFrame();
    EXPECT_EQ(plan().reason, FullFrameReason::none);
    EXPECT_GT(timer[-speechTimer], 5) << "the ending's text was not asked for again";
}

// ---------------------------------------------------------------- when the frame is swapped

struct SwapCase {
    const char *what;
    bool windowBuffer;  // drawn into the window's own back buffer, not a framebuffer object
    void (*change)();
    bool swapped;
};

const SwapCase swapCases[] = {
    {"nothing changed", false, [] {}, false},
    {"the hero moved", false, [] { heroPart()->x += 1.0f; }, true},
    {"the hero turned", false, [] { heroPart()->rotZ += 20.0f; }, true},
    {"he went and came back between two frames", false,
     [] {
         heroPart()->x += 1.0f;
         drawFrame();
         heroPart()->x -= 1.0f;
     },
     true},
    {"a message", false, [] { addSpeech(walkMessage, 50); }, true},
    {"the inventory mode", false, [] { inventoryMode = 1 - inventoryMode; }, true},
    {"a whole frame asked for", false, [] { forceFullFrame(); }, true},
    // The window keeps showing the frame swapped last until the window system says it lost it.
    {"nothing changed, in the window's own buffer", true, [] {}, false},
    {"the hero moved, in the window's own buffer", true, [] { heroPart()->x += 1.0f; }, true},
    {"an expose, in the window's own buffer", true, [] { forceFullFrame(); }, true},
};

TEST_F(Redraw, OnlyAFrameThatChangedAPixelIsSwapped) {
    queryDrawTarget = fake;
    for (const SwapCase &c : swapCases) {
        SCOPED_TRACE(c.what);
        fakeTarget = {c.windowBuffer ? 0 : 7, c.windowBuffer ? 1 : 0,
                      SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, false};
        startOverlay();
        settle();
        ASSERT_EQ(plan().reason, FullFrameReason::none);
        c.change();
        drawGLScene();
        EXPECT_EQ(plan().present, c.swapped);
        if (ModelPart *hero = heroPart()) {
            hero->x = hero->y = -3.0f;
            hero->rotZ = 0.0f;
        }
    }
}

// A frame that is not swapped leaves the window showing the last one that was: the same picture.
TEST_F(Redraw, TheWindowShowsEveryFrameSwappedOrNot) {
    ScreenWindow window;
    ASSERT_TRUE(windowOnScreen(window)) << "the game's window never came on screen at depth 24";

    switchMap(sceneHouse);
    startOverlay();
    forceFullFrame();
    drawGLScene();
    int swapped = 0, kept = 0, differing = 0;
    for (int i = 0; i < 60; ++i) {
        // Walks, stands, reads a message that comes and goes, stands again.
        if (i < 15 || (i >= 45 && i < 50)) heroPart()->x += 0.15f;
        if (i == 25) addSpeech(walkMessage, 5);
        runTimers();
        drawGLScene();
        (plan().present ? swapped : kept) += 1;
        const std::vector<unsigned char> frame = readWindow(),
                                         screen = readScreen(window, width, height);
        ASSERT_EQ(screen.size(), frame.size()) << "the window's picture could not be read";
        if (screen != frame) {
            ++differing;
            ADD_FAILURE() << "frame " << i << " (swapped " << plan().present
                          << ") is not what the window shows";
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(swapped, 15);
    EXPECT_GT(kept, 15);
}

// ---------------------------------------------------------------- when the overlay is drawn

// Puts the hero where a hotspot of the scene stands, another than skip.
bool placeAtHotspot(int32_t scene, int32_t skip = -1) {
    for (int32_t id = 0; id < hotspotCount; ++id) {
        float x = 0.0f, y = 0.0f;
        if (id != skip && hotspotScene(id) == scene && hotspotSpot(id, x, y)) {
            heroPart()->x = x;
            heroPart()->y = y;
            return true;
        }
    }
    return false;
}

// Every pixel that differs from the clear colour after the overlay alone, row by row from the
// window's bottom.
std::vector<bool> overlayRows(int rows) {
    std::vector<unsigned char> rgb(size_t(width) * rows * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, rows, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::vector<bool> touched(rgb.size() / 3);
    const std::array<unsigned char, 3> clear = {51, 102, 153};
    for (size_t p = 0; p < touched.size(); ++p)
        touched[p] =
            rgb[3 * p] != clear[0] || rgb[3 * p + 1] != clear[1] || rgb[3 * p + 2] != clear[2];
    return touched;
}

// The overlay is the panel and nothing above it, at every window height: every row the scene
// leaves out is covered, and no pixel lies above the rows overlayPanelRows names. Where those
// rows reach into the scene's scissor, a region there draws the overlay again.
TEST_F(Redraw, TheOverlayDrawsOnlyThePanelRows) {
    std::string longText;
    while (longText.size() < size_t(speechRowLength * speechRows)) longText += "W|gjqy_^'";
    for (int32_t item = 0; item < inventorySlots; ++item) addInventoryItem(1 + item % 5);
    // Both panels at their fullest: five rows of tall glyphs; the name, every icon, the frame.
    const std::array<void (*)(), 2> panels = {
        [] {},
        [] {
            drawSpeechStatus = 1;
            inventoryMode = 1;
            selectedItem = 9;
        },
    };
    int reachingSizes = 0;
    for (int h : {768, 767, 760, 700, 641, 600, 576, 481, 320, 64}) {
        SCOPED_TRACE(h);
        resizeWindow(width, h);
        for (size_t panel = 0; panel < panels.size(); ++panel) {
            SCOPED_TRACE(panel == 0 ? "the speech box" : "the verb panel");
            switchMap(sceneBeach);
            ASSERT_TRUE(placeAtHotspot(sceneBeach));
            addSpeech(longText.c_str(), 1000);
            panels[panel]();
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            updateOverlay();
            drawHud();
            if (panel == 1) {
                ASSERT_NE(closeObject, -1) << "no name is drawn";
            }
            const std::vector<bool> touched = overlayRows(h);
            const int top = overlayPanelRows();
            ASSERT_LE(top, h);
            int above = 0, uncovered = 0, inScene = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool t = touched[size_t(y) * width + x];
                    above += t && y >= top;
                    uncovered += !t && y < sceneScissor[1];
                    inScene += t && y >= sceneScissor[1];
                }
            EXPECT_EQ(above, 0) << "pixels above the panel's rows";
            EXPECT_EQ(uncovered, 0) << "rows the scene leaves out that the panel leaves too";
            // The rows overlap the scene's scissor by at most the row the panel's edge crosses.
            EXPECT_GE(top, sceneScissor[1]);
            EXPECT_LE(top, sceneScissor[1] + 1);
            if (h == height) {
                EXPECT_EQ(inScene, 0) << "the game's own size keeps them apart";
            }
            reachingSizes += top > sceneScissor[1];
        }
    }
    EXPECT_GT(reachingSizes, 0) << "no size where the panel's edge crosses a scene row";
    restoreSceneColour();
    resizeWindow(width, height);
}

// A window size whose panel edge crosses a row of the scene, and a place of the hero whose box
// reaches that row.
TEST_F(Redraw, ARegionReachingThePanelsRowsDrawsTheOverlay) {
    queryDrawTarget = fake;
    fakeTarget = {7, 0, SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, false};
    constexpr int h = 760;
    resizeWindow(width, h);
    ASSERT_GT(overlayPanelRows(), sceneScissor[1]);
    const int32_t scenes[] = {sceneHouse, sceneBeach, sceneBank, sceneIsland};
    bool found = false;
    float foundX = 0.0f, foundY = 0.0f;
    int32_t foundScene = -1;
    for (int32_t scene : scenes) {
        enterScene(scene);
        drawFrame();
        for (float y = -40.0f; y <= 40.0f && !found; y += 0.5f)
            for (float x = -40.0f; x <= 40.0f && !found; x += 0.5f) {
                heroPart()->x = x;
                heroPart()->y = y;
                PixelBox box;
                if (heroScreenBox(box) && box.y < overlayPanelRows() &&
                    box.y + box.h > sceneScissor[1] + 20 && box.x > 0 && box.x + box.w < width) {
                    found = true;
                    foundX = x;
                    foundY = y;
                    foundScene = scene;
                }
            }
        if (found) break;
    }
    ASSERT_TRUE(found) << "no place of the hero reaches the panel's rows";

    // Standing elsewhere, then stepping there: the region reaches the rows and the overlay is
    // drawn again; the frame is the whole frame.
    enterScene(foundScene);
    heroPart()->x = foundX;
    heroPart()->y = foundY + 3.0f;
    drawFrame();
    drawFrame();
    ASSERT_EQ(plan().reason, FullFrameReason::none);
    ASSERT_FALSE(plan().drawOverlay);
    heroPart()->y = foundY;
    const std::vector<unsigned char> drawn = drawFrame();
    ASSERT_EQ(plan().reason, FullFrameReason::none);
    ASSERT_FALSE(isEmpty(plan().sceneBox));
    EXPECT_LT(plan().sceneBox.y, overlayPanelRows());
    EXPECT_TRUE(plan().drawOverlay);
    forceFullFrame();
    const std::vector<unsigned char> whole = drawFrame();
    EXPECT_TRUE(drawn == whole) << "the frame differs from the whole frame";
    resizeWindow(width, height);
}

struct OverlayCase {
    const char *what;
    void (*before)();  // the state the overlay settles in
    void (*change)();
    bool full;                 // the change draws the whole frame, not only the overlay
    void (*undo)() = nullptr;  // puts back what the other cases rely on
};

const char firstMessage[] = "The first message, showing.";
const char secondMessage[] = "The first message, changed.";

void someItems() {
    for (int32_t item : {itemWand, itemHat, itemCar}) addInventoryItem(item);
}

const OverlayCase overlayCases[] = {
    {"a message appears", [] {}, [] { addSpeech(firstMessage, 1000); }, false},
    {"a message runs out", [] { addSpeech(firstMessage, 1000); }, [] { timer[-speechTimer] = -1; },
     false},
    {"another message of the same length", [] { addSpeech(firstMessage, 1000); },
     [] { addSpeech(secondMessage, 1000); }, false},
    {"a row of the message changes in place", [] { addSpeech(firstMessage, 1000); },
     [] { tmpText1[0] = 'X'; }, false},
    {"the hero walks from one hotspot to another", [] {},
     [] {
         ASSERT_NE(closeObject, -1) << "he stood out of reach";
         ASSERT_TRUE(placeAtHotspot(sceneHouse, closeObject));
     },
     false},
    {"another action", [] {}, [] { action = verbExamine; }, false},
    {"an item is added", someItems, [] { addInventoryItem(itemSausage); }, false},
    {"an item leaves its slot", someItems, [] { inventory[1] = 0; }, false},
    {"the count runs ahead of the slots", someItems, [] { ++itemCount; }, false},
    {"inventory mode on", someItems, [] { inventoryMode = 1; }, false},
    {"inventory mode off",
     [] {
         someItems();
         inventoryMode = 1;
     },
     [] { inventoryMode = 0; }, false},
    {"the selection moves",
     [] {
         someItems();
         inventoryMode = 1;
     },
     [] { switchSelectedItem(1); }, false},
    {"an icon's texture is replaced", someItems,
     [] { std::swap(textureObjects[itemWand - 1], textureObjects[itemHat - 1]); }, false,
     [] { std::swap(textureObjects[itemWand - 1], textureObjects[itemHat - 1]); }},
    {"the intro starts", [] {}, [] { showText = -1; }, false},
    {"the victory's flag", [] {}, [] { showText = 1; }, false},
    {"the viewport changes behind the game's back", [] {},
     [] { glViewport(0, 0, width - 2, height); }, false},
    {"the buffer holds an older frame",
     [] {
         fakeTarget = {0, 1, SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, false};
     },
     [] {
         // A step drawn into the buffer of age 1, then the next step into the older one.
         heroPart()->x += 0.2f;
         drawFrame();
         fakeTarget.bufferAge = 2;
         heroPart()->x += 0.2f;
     },
     false},
    {"a resize", [] {}, [] { resizeWindow(width, height); }, true},
    {"another scene", [] {}, [] { switchMap(sceneBank); }, true},
};

// Each thing the overlay shows, changed alone on a frame that keeps the scene's picture, has
// the overlay drawn again; with nothing changed it is kept.
TEST_F(Redraw, EveryChangeOfTheOverlayDrawsIt) {
    queryDrawTarget = fake;
    for (const OverlayCase &c : overlayCases) {
        SCOPED_TRACE(c.what);
        fakeTarget = {7, 0, SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, false};
        resizeWindow(width, height);
        switchMap(sceneHouse);
        showText = 0;
        startOverlay();
        resetInventory();
        if (ModelPart *hero = heroPart()) hero->x = hero->y = -3.0f;
        c.before();
        settle();
        drawFrame();
        ASSERT_EQ(plan().reason, FullFrameReason::none);
        ASSERT_FALSE(plan().drawOverlay)
            << "a standing frame with nothing changed drew the overlay";
        c.change();
        const std::vector<unsigned char> drawn = drawFrame();
        EXPECT_EQ(plan().reason != FullFrameReason::none, c.full);
        EXPECT_TRUE(plan().drawOverlay);
        // The state the change left settles again; the overlay is then kept.
        bool kept = false;
        for (int k = 0; k < 3 && !kept; ++k) {
            drawFrame();
            kept = !plan().drawOverlay;
        }
        if (fakeTarget.framebuffer != 0) {
            EXPECT_TRUE(kept) << "the overlay is drawn every frame";
        }
        if (c.undo) c.undo();
    }
}

// ---------------------------------------------------------------- the triangles a region sends

using V3 = std::array<float, 3>;

// One untextured triangle, with a material line in front of it or none.
std::string triangleText(const std::array<V3, 3> &corners, const char *material = nullptr,
                         const char *normal = "0 0 1") {
    std::string text = material ? std::string(material) + "\n" : "";
    for (const V3 &v : corners)
        text += std::string(normal) + "\n" + std::to_string(v[0]) + " " + std::to_string(v[1]) +
                " " + std::to_string(v[2]) + "\n";
    return text;
}

// Seen from the origin down -z through the game's perspective: two material changes off to
// the left, a triangle without a material just left of the middle, another material off to the
// right, a triangle from the right that reaches behind the eye (its corner there projects to
// the right, but what GL draws of it comes to the middle), and a last material off to the
// right, with normals of its own.
const std::string sixTriangles =
    "1\n6\n" + triangleText({V3{-8, -1, -5}, V3{-6, -1, -5}, V3{-8, 1, -5}}, "m 1 0 0 1 1 0 0 1") +
    triangleText({V3{-8, 1.5f, -5}, V3{-6, 1.5f, -5}, V3{-8, 3, -5}}, "m 0 1 0 1 0 0.5 0 1") +
    triangleText({V3{-3, -1, -5}, V3{-0.2f, -1, -5}, V3{-0.2f, 2, -5}}) +
    triangleText({V3{6, -1, -5}, V3{8, -1, -5}, V3{6, 1, -5}}, "m 1 1 0 1 0 0 1 1") +
    triangleText({V3{6, -1, -3}, V3{6, 1, -3}, V3{-6, 0, 1}}) +
    triangleText({V3{6, 2, -5}, V3{8, 2, -5}, V3{6, 3, -5}}, "m 1 0 1 1 0.25 0.25 0.25 1",
                 "0 0.6 0.8");

// Round the middle of the window: the right end of the middle triangle and the left end of the
// near-crossing one.
constexpr PixelBox middleBox = {440, 344, 140, 80};

struct DrawnState {
    std::vector<unsigned char> pixels;  // the box's
    std::array<GLfloat, 4> colour, diffuse, specular;
    std::array<GLfloat, 3> normal;
};

DrawnState readState(const PixelBox &box) {
    DrawnState d;
    d.pixels.resize(size_t(box.w) * size_t(box.h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(box.x, box.y, box.w, box.h, GL_RGB, GL_UNSIGNED_BYTE, d.pixels.data());
    glGetFloatv(GL_CURRENT_COLOR, d.colour.data());
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, d.diffuse.data());
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, d.specular.data());
    glGetFloatv(GL_CURRENT_NORMAL, d.normal.data());
    return d;
}

// The model drawn whole, then only for the box under its scissor, from the same start.
struct BothDrawings {
    DrawnState whole, inBox;
    int sent;
};

BothDrawings drawBoth(Model model, const PixelBox &box, TriangleBoxes &boxes) {
    BothDrawings both;
    const auto start = [] {
        const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        glColor4fv(grey);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, grey);
        glNormal3f(1.0f, 0.0f, 0.0f);
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    start();
    glPushMatrix();
    drawObject(model);
    glPopMatrix();
    both.whole = readState(box);
    start();
    glScissor(box.x, box.y, box.w, box.h);
    glEnable(GL_SCISSOR_TEST);
    glPushMatrix();
    both.sent = drawObjectInBox(model, box, boxes);
    glPopMatrix();
    glDisable(GL_SCISSOR_TEST);
    both.inBox = readState(box);
    return both;
}

void expectSameDrawing(const BothDrawings &both) {
    long differing = 0;
    for (size_t p = 0; p + 2 < both.whole.pixels.size(); p += 3)
        if (!std::equal(&both.whole.pixels[p], &both.whole.pixels[p + 3], &both.inBox.pixels[p]))
            ++differing;
    EXPECT_EQ(differing, 0) << "pixels of the box differ from the whole drawing";
    EXPECT_EQ(both.whole.colour, both.inBox.colour) << "the colour left current";
    EXPECT_EQ(both.whole.diffuse, both.inBox.diffuse) << "the material left current";
    EXPECT_EQ(both.whole.specular, both.inBox.specular);
    EXPECT_EQ(both.whole.normal, both.inBox.normal) << "the normal left current";
}

std::array<int, 3> boxPixel(const DrawnState &d, const PixelBox &box, int x, int y) {
    const size_t at = (size_t(y - box.y) * size_t(box.w) + size_t(x - box.x)) * 3;
    return {d.pixels[at], d.pixels[at + 1], d.pixels[at + 2]};
}

class RegionTriangles : public Redraw {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Redraw::SetUp());
        beginCaptureStdout();
        model = loadObject(writeFixture("six.fm1", sixTriangles).c_str(), 0);
        endCaptureStdout();
        ASSERT_EQ(model.partCount, 1);
        ASSERT_EQ(model.parts[0].triangleCount, 6);
        loadPerspective();
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
    }
    void TearDown() override {
        freeObject(model);
        Redraw::TearDown();
    }
    Model model{};
};

// Unlit, the colours show which material each drawn triangle had: the middle one the second
// skipped material, the one through the near plane the third.
TEST_F(RegionTriangles, SkippedTrianglesHandTheirMaterialToTheNextOneDrawn) {
    glDisable(GL_LIGHTING);
    TriangleBoxes boxes;
    const BothDrawings both = drawBoth(model, middleBox, boxes);
    EXPECT_EQ(both.sent, 2) << "only the middle and the near-crossing triangle reach the box";
    expectSameDrawing(both);
    using RGB = std::array<int, 3>;
    EXPECT_EQ(boxPixel(both.inBox, middleBox, 470, 380), (RGB{0, 255, 0}));
    EXPECT_EQ(boxPixel(both.inBox, middleBox, 550, 384), (RGB{255, 255, 0}));
    glEnable(GL_LIGHTING);
}

TEST_F(RegionTriangles, LitAsTheScenesAreTheBoxIsTheWholeDrawing) {
    glLightfv(GL_LIGHT0, GL_POSITION, fLightPos);
    TriangleBoxes boxes;
    expectSameDrawing(drawBoth(model, middleBox, boxes));
}

// After the boxes were built, each change below moves the left triangles into the box: boxes
// kept from before would leave them out.
struct ViewChange {
    const char *what;
    void (*change)(Model &);
};

const ViewChange viewChanges[] = {
    {"the part's placement", [](Model &m) { m.parts[0].x += 7.0f; }},
    {"the model-view matrix", [](Model &) { glTranslatef(7.0f, 0.0f, 0.0f); }},
    {"the projection",
     [](Model &) {
         // A shift of the picture to the right, after the perspective.
         std::array<GLfloat, 16> perspective;
         glGetFloatv(GL_PROJECTION_MATRIX, perspective.data());
         glMatrixMode(GL_PROJECTION);
         glLoadIdentity();
         glTranslatef(1.05f, 0.0f, 0.0f);
         glMultMatrixf(perspective.data());
         glMatrixMode(GL_MODELVIEW);
     }},
    {"the viewport", [](Model &) { glViewport(540, 0, width, height); }},
};

TEST_F(RegionTriangles, BoxesAreBuiltAgainWhenTheViewOrThePlacementChanges) {
    glDisable(GL_LIGHTING);
    for (const ViewChange &c : viewChanges) {
        SCOPED_TRACE(c.what);
        loadPerspective();
        glViewport(0, 0, width, height);
        model.parts[0].x = 0.0f;
        TriangleBoxes boxes;
        ASSERT_EQ(drawBoth(model, middleBox, boxes).sent, 2);
        c.change(model);
        const BothDrawings both = drawBoth(model, middleBox, boxes);
        EXPECT_GE(both.sent, 1);
        expectSameDrawing(both);
        // The first triangle, red, now lies in the box.
        const std::vector<unsigned char> &px = both.inBox.pixels;
        bool red = false;
        for (size_t p = 0; p + 2 < px.size(); p += 3)
            red = red || (px[p] == 255 && px[p + 1] == 0 && px[p + 2] == 0);
        EXPECT_TRUE(red) << "the moved triangle is not in the box";
    }
    glViewport(0, 0, width, height);
    glEnable(GL_LIGHTING);
}

}  // namespace
