// hud.cpp -- the frame: the scene, the overlay panel, the swap and the frame counter
#include "hud.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "actions.h"
#include "fontengine.h"
#include "inventory.h"
#include "scenes.h"
#include "speech.h"

const char introText[] =
    "Once upon a time there was a wobbler who didn't like summer because it was too hot. Now he "
    "must find the mystical refrigerator!!";

namespace {

constexpr int32_t introDuration = 5000;
constexpr uint32_t frameReportInterval = 5000;

// Frames presented since the last frame-rate line, and the tick of that line.
int32_t Frames = 0;
uint32_t T0 = 0;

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

// Icons are 64 square, 74 apart, from x 270 (see drawInventory).
constexpr int iconLeft = 270, iconTop = 694, iconSize = 64, iconStep = 74;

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
        const GLfloat left = iconLeft + iconStep * selectedItem;
        glBegin(GL_LINE_LOOP);
        glVertex2f(left, iconTop);
        glVertex2f(left, iconTop + iconSize);
        glVertex2f(left + iconSize, iconTop + iconSize);
        glVertex2f(left + iconSize, iconTop);
        glEnd();
    }
    drawQuad(250.0f, 663.0f, 251.0f, 768.0f);
    glBegin(GL_LINES);
    glVertex2f(0.0f, 663.0f);
    glVertex2f(1024.0f, 663.0f);
    glEnd();
}

}  // namespace

void drawHud() {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);

    // A fixed 1024 x 768 space with y downwards, whatever the window size.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1024.0, 768.0, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();

    // Black modulates any texel to black: the panel needs no texture lookups, and the text
    // that follows turns texturing back on for itself.
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 0.0f, 0.0f);
    drawQuad(0.0f, 618.0f, 1024.0f, 768.0f);

    if (showText == -1) {
        showText = 0;
        addSpeech(introText, introDuration);
    }

    if (drawSpeechStatus > 1)
        drawSpeech();
    else
        drawVerbPanel();

    glPopMatrix();
}

uint32_t (*frameTicks)() = SDL_GetTicks;

void resetFrameCounter() {
    Frames = 0;
    T0 = 0;
}

int drawGLScene() {
    drawScene();
    drawHud();
    SDL_GL_SwapBuffers();

    ++Frames;
    const uint32_t t = frameTicks();
    if (t - T0 >= frameReportInterval) {
        const float seconds = (t - T0) / 1000.0f;
        const float fps = Frames / seconds;
        printf("%d frames in %g seconds = %g FPS\n", Frames, seconds, fps);
        T0 = t;
        Frames = 0;
    }
    return 1;
}
