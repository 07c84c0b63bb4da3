// SPDX-License-Identifier: MIT
// hud.cpp -- the overlay: the panel over the scene, with the speech box or the verbs and items
#include "hud.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "fontengine.h"
#include "game.h"
#include "hotspots.h"
#include "inventory.h"
#include "layout.h"
#include "renderer.h"
#include "speech.h"

const char introText[] =
    "Once upon a time there was a wobbler who didn't like summer because it was too hot. Now he "
    "must find the mystical refrigerator!!";

namespace {

constexpr int32_t introDuration = 5000;

// What the panel holds this frame: decided by updateOverlay, drawn by drawHud.
bool showingSpeech = false;

struct Label {
    GLint x, y;
    float scale;
    int set;
    const char *text;
};

// "(P)ick" and "up" are two strings that read as one label.
constexpr std::array<Label, 6> verbLabels = {{
    {1, 678, 1.0f, 1, "(U)se"},
    {130, 678, 1.0f, 1, "(T)alk"},
    {1, 718, 1.0f, 1, "(E)xamine"},
    {130, 718, 1.0f, 1, "(P)ick"},
    {220, 718, 1.0f, 1, "up"},
    {255, 668, 0.9f, 0, "(I)nventory"},
}};

void drawQuad(GLfloat left, GLfloat top, GLfloat right, GLfloat bottom) {
    // Counter-clockwise on screen, so it survives back-face culling.
    glBegin(GL_QUADS);
    glVertex2f(left, top);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glEnd();
}

void drawVerbPanel() {
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glColor4f(1.0f, 0.0f, 1.0f, 1.0f);
    drawNameAndCheckObject();
    for (const Label &label : verbLabels)
        glPrint(label.x, label.y, label.scale, label.set, "%s", label.text);
    glPopMatrix();
    drawInventory();

    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 0.0f, 1.0f, 1.0f);
    if (inventoryMode == 1) {
        // A frame round the selected icon of the strip.
        const GLfloat left = GLfloat(stripLeft + iconStep * selectedItem);
        glBegin(GL_LINE_LOOP);
        glVertex2f(left, stripTop);
        glVertex2f(left, stripTop + iconSize);
        glVertex2f(left + iconSize, stripTop + iconSize);
        glVertex2f(left + iconSize, stripTop);
        glEnd();
    }
    drawQuad(panelUprightX, panelRuleY, panelUprightX + 1, hudHeight);
    glBegin(GL_LINES);
    glVertex2f(0.0f, panelRuleY);
    glVertex2f(hudWidth, panelRuleY);
    glEnd();
}

}  // namespace

OverlayState currentOverlay() {
    OverlayState s;
    glGetIntegerv(GL_VIEWPORT, s.viewport.data());
    s.fontBase = base;
    s.textures = textureObjects;
    s.scene = map;
    s.showText = showText;
    s.action = action;
    s.speech = showingSpeech;
    if (showingSpeech) {
        s.speechStatus = drawSpeechStatus;
        const std::array<const char *, speechRows> text = {tmpText1, tmpText2, tmpText3, tmpText4,
                                                           tmpText5};
        for (int k = 0; k < speechRows; ++k) s.rows[k] = text[k];
    } else {
        // The name drawn is found as it is drawn: find it the same way, drawn or not.
        if (const char *name = checkObject()) s.hotspotName = name;
        s.itemCount = itemCount;
        s.items = inventory;
        s.inventoryMode = inventoryMode;
        s.selectedItem = selectedItem;
    }
    return s;
}

// The rows from the window's bottom that any pixel of the panel can reach: every row the panel's
// top edge passes through, even where it misses the row's centre.
int overlayPanelRows(const std::array<GLint, 4> &viewport) {
    return viewport[1] + GLint(std::ceil(double(hudHeight - panelTop) / hudHeight * viewport[3]));
}

int overlayPanelRows() {
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return overlayPanelRows(viewport);
}

void updateOverlay() {
    if (showText == -1) {
        showText = 0;
        addSpeech(introText, introDuration);
    }
    // The frame whose check finds the message run out shows neither it nor the verbs.
    showingSpeech = drawSpeechStatus > 1;
    if (showingSpeech) updateSpeech();
}

void drawHud() {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);

    // A fixed 1024 x 768 space with y downwards, whatever the window size.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, hudWidth, hudHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();

    // Black modulates any texel to black: the panel needs no texture lookups, and the text
    // that follows turns texturing back on for itself.
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 0.0f, 0.0f);
    drawQuad(0.0f, panelTop, hudWidth, hudHeight);

    if (showingSpeech)
        drawSpeech();
    else
        drawVerbPanel();

    glPopMatrix();
}

void resetHud() {
    showingSpeech = false;
}
