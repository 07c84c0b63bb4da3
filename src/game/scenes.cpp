// SPDX-License-Identifier: MIT
// scenes.cpp -- the six scenes, switching between them and drawing them in 3D
#include "scenes.h"

#include <GL/gl.h>

#include <array>

#include "frameplan.h"
#include "hotspots.h"
#include "models.h"
#include "objectdrawer.h"
#include "redraw.h"
#include "renderer.h"
#include "sound.h"
#include "speech.h"

const char voyageText[] =
    "And so Wobbler and Garvik sailed to secret island, but Garvik betrayed Wobbler and left him "
    "to island and sailed away. Wobbler must now find the mystical refrigerator all by himself!";
const char victoryText[] =
    "CONGRATULATIONS YOU WIN THE GAME! Remember to vote this game or Grumf will cut your balls "
    "off! Press esc to quit!";

namespace {

// What arriving in a scene does. The voyage, island and ending keep the sky
// and the spot of the beach they are reached from; their colour here is that
// sky, for a context that has to be set up again.
struct SceneArrival {
    bool setsStage;  // clear colour and the hero's entry position
    std::array<GLfloat, 4> clearColour;
    float entryX, entryY;
    Mix_Chunk *const *sound;  // played on arrival, or null
};

constexpr std::array<GLfloat, 4> greyRoom = {0.35f, 0.35f, 0.35f, 1.0f};
constexpr std::array<GLfloat, 4> beachSky = {0.6f, 0.6f, 1.0f, 1.0f};

constexpr SceneArrival sceneArrivals[] = {
    {true, greyRoom, -3.0f, -3.0f, nullptr},  // house
    {true, beachSky, -3.0f, 7.4f, &aani4},    // beach
    {true, greyRoom, 5.7f, -4.7f, nullptr},   // bank
    {false, beachSky, 0.0f, 0.0f, nullptr},   // voyage
    {false, beachSky, 0.0f, 0.0f, nullptr},   // island
    {false, beachSky, 0.0f, 0.0f, nullptr},   // ending
};

void setClearColour(const std::array<GLfloat, 4> &colour) {
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
}

constexpr int32_t voyageDuration = 15000;
constexpr int32_t victoryDuration = 10000;

// Every place a scene draws a model that stands still, each with the window boxes of its
// triangles there.
enum StillModel {
    houseWalls,
    houseBox,
    beachHouses,
    beachCharterer,
    beachGround,
    bankHall,
    bankOfficer,
    islandLand,
    islandButton,
    stillModels
};
std::array<TriangleBoxes, stillModels> stillBoxes;

// A frame that draws only a region sends only the triangles that can reach it, in their order
// and with their materials: submitting the rest costs as much as drawing them, for no pixel.
void drawStill(const FramePlan &plan, Model model, StillModel place) {
    TriangleBoxes &boxes = stillBoxes[place];
    if (plan.reason == FullFrameReason::none) {
        drawObjectInBox(model, plan.sceneBox, boxes);
    } else {
        // Whatever changed the view may have changed the models: build the boxes again.
        boxes.valid = false;
        drawObject(model);
    }
}

void drawHouse(const FramePlan &plan) {
    glPushMatrix();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureObjects[houseSlot]);
    drawStill(plan, Talo, houseWalls);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
    glPushMatrix();
    drawStill(plan, Box, houseBox);
    glPopMatrix();
    drawHero();
    glPopMatrix();
}

void drawBeach(const FramePlan &plan) {
    glPushMatrix();
    glDisable(GL_TEXTURE_2D);
    // The houses stand in the frame the hero and the charterer build on.
    drawStill(plan, Beachhouses, beachHouses);
    glPushMatrix();
    glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
    drawHero();
    glPopMatrix();
    glPushMatrix();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(60.0f, 0.0f, 1.0f, 0.0f);
    glTranslatef(3.0f, -1.0f, -9.0f);
    drawStill(plan, Meduusa, beachCharterer);
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, textureObjects[beachSlot]);
    glScalef(1.5f, 1.5f, 1.5f);
    drawStill(plan, Beach, beachGround);
    glPopMatrix();
    glPopMatrix();
}

// The bank and the island are built at 2.5 times the scale of their walk areas,
// and so is the hero in them.
void drawBigHero() {
    glPushMatrix();
    glScalef(2.5f, 2.5f, 2.5f);
    glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
    drawHero();
    glPopMatrix();
}

void drawBank(const FramePlan &plan) {
    glPushMatrix();
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    drawStill(plan, Bank, bankHall);
    glPopMatrix();
    drawBigHero();
    glPushMatrix();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    glTranslatef(0.0f, -1.0f, -11.0f);
    glScalef(2.5f, 2.5f, 2.5f);
    drawStill(plan, Meduusa, bankOfficer);
    glPopMatrix();
    glPopMatrix();
}

// The story scenes draw no models: their steps are taken every frame, drawn or not.
void drawVoyage() {
    if (showText != 0) return;
    playSound(aani2);
    addSpeech(voyageText, voyageDuration);
    showText = 1;
}

void drawIsland(const FramePlan &plan) {
    glPushMatrix();
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    drawStill(plan, Land, islandLand);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureObjects[buttonSlot]);
    drawStill(plan, Button, islandButton);
    glPopMatrix();
    // The button leaves texturing on; the hero is drawn under it.
    drawBigHero();
    glPopMatrix();
}

void drawEnding() {
    // Asked again every frame, so the countdown pool runs dry and the text
    // stays up until the player quits.
    if (showText == 1) addSpeech(victoryText, victoryDuration);
}

// A fixed camera per scene; the story scenes have none and draw no models, only take a step.
struct SceneView {
    bool hasCamera;
    std::array<GLfloat, 3> translation;
    GLfloat turnZ;  // extra turn about z after the translation
    void (*draw)(const FramePlan &);
    void (*step)();
};

constexpr SceneView sceneViews[] = {
    {true, {-7.0f, -24.0f, -10.0f}, 0.0f, drawHouse, nullptr},
    {true, {-7.0f, -14.0f, -10.0f}, 80.0f, drawBeach, nullptr},
    {true, {1.0f, -46.0f, -22.0f}, 0.0f, drawBank, nullptr},
    {false, {}, 0.0f, nullptr, drawVoyage},
    {true, {1.0f, -46.0f, -22.0f}, 0.0f, drawIsland, nullptr},
    {false, {}, 0.0f, nullptr, drawEnding},
};

}  // namespace

int32_t switchMap(int32_t id) {
    const SceneArrival *arrival = sceneRow(sceneArrivals, id);
    if (arrival && arrival->setsStage) {
        if (arrival->sound) playSound(*arrival->sound);
        setClearColour(arrival->clearColour);
        if (ModelPart *hero = heroPart()) {
            hero->x = arrival->entryX;
            hero->y = arrival->entryY;
        }
    }
    map = id;
    action = verbIdle;
    // A verb given before the next frame acts on what is in reach here, not
    // on a hotspot of the scene left behind.
    closeObject = hotspotInReach();
    return id;
}

void resetScenes() {
    for (TriangleBoxes &boxes : stillBoxes) boxes = TriangleBoxes{};
}

void restoreSceneColour() {
    if (const SceneArrival *arrival = sceneRow(sceneArrivals, map))
        setClearColour(arrival->clearColour);
}

bool sceneShowsHero(int32_t id) {
    const SceneView *view = sceneRow(sceneViews, id);
    return view != nullptr && view->hasCamera;
}

void takeSceneStep() {
    const SceneView *view = sceneRow(sceneViews, map);
    if (view != nullptr && view->step != nullptr) view->step();
}

void drawScene(const FramePlan &plan) {
    if (!plan.due || isEmpty(plan.sceneBox)) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    loadPerspective();

    // The whole scene, or only where the hero was and is: nothing else of it moves.
    if (plan.reason != FullFrameReason::none) {
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Nothing of the scene shows under the overlay's opaque panel: leave those pixels alone.
        glScissor(sceneScissor[0], sceneScissor[1], sceneScissor[2], sceneScissor[3]);
        glEnable(GL_SCISSOR_TEST);
    } else {
        const PixelBox &box = plan.sceneBox;
        glScissor(box.x, box.y, box.w, box.h);
        glEnable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    glPushMatrix();
    glLightfv(GL_LIGHT0, GL_POSITION, fLightPos);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const SceneView *view = sceneRow(sceneViews, map);
    if (view != nullptr && view->hasCamera) {
        glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
        glRotatef(70.0f, 1.0f, 0.0f, 0.0f);
        glTranslatef(view->translation[0], view->translation[1], view->translation[2]);
        if (view->turnZ != 0.0f) glRotatef(view->turnZ, 0.0f, 0.0f, 1.0f);
        view->draw(plan);
    }
    glPopMatrix();
    // The overlay and anything else drawn after the scene cover the whole window.
    glDisable(GL_SCISSOR_TEST);
}

void drawScene() {
    takeSceneStep();
    drawScene(wholeScenePlan());
    forceFullFrame();
}
