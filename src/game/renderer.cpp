// SPDX-License-Identifier: MIT
// renderer.cpp -- OpenGL set-up, the texture table, the window's projection
#include "renderer.h"

// Windows' gl.h stops at GL 1.1: the later enums used here come from glext.h.
#include <GL/glext.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fontengine.h"
#include "layout.h"
#include "loadtga.h"
#include "models.h"

const std::array<const char *, textureCount> szTextureFiles = {
    "data/wand.tga", "data/hat.tga",  "data/rubbersausage.tga", "data/car.tga",   "data/mini.tga",
    "data/Font.tga", "data/talo.tga", "data/beach.tga",         "data/button.tga"};
std::array<GLuint, textureCount> textureObjects{};

const GLfloat fLightPos[4] = {-100.0f, 100.0f, 50.0f, 1.0f};
const GLfloat fLowLight[4] = {0.35f, 0.35f, 0.35f, 1.0f};
const GLfloat fBrightLight[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat fNoLight[4] = {0.0f, 0.0f, 0.0f, 0.0f};

namespace {

// Before the first resizeWindow: the scene above the panel in a window of the overlay's size.
constexpr std::array<GLint, 4> startScissor = {0, hudHeight - panelTop, hudWidth, panelTop};

}  // namespace

float aspectRatio = 1.0f;
std::array<GLint, 4> sceneScissor = startScissor;
unsigned buffersReplaced = 0;

namespace {

// Only rows whose centres lie strictly inside the panel are left out, so every pixel the scene
// could show is still drawn whatever the window size.
void fitSceneScissor(int width, int height) {
    const double panelEdge = double(hudHeight - panelTop) / hudHeight * height;
    GLint hidden = GLint(std::ceil(panelEdge - 0.5));
    if (hidden < 0) hidden = 0;
    if (hidden > height) hidden = height;
    sceneScissor = {0, hidden, width, height - hidden};
}

void loadTextures() {
    glEnable(GL_TEXTURE_2D);
    glGenTextures(textureCount, textureObjects.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (int slot = 0; slot < textureCount; ++slot)
        uploadTextureFile(textureObjects[slot], szTextureFiles[slot], "initGL");
}

void deleteTextures() {
    if (textureObjects[0] != 0) glDeleteTextures(textureCount, textureObjects.data());
    textureObjects.fill(0);
}

}  // namespace

void setFixedState() {
    glClearColor(fLowLight[0], fLowLight[1], fLowLight[2], fLowLight[3]);

    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_MULTISAMPLE);
    // The bank and the island draw the hero and the officer scaled by 2.5, which
    // would shrink their normals and darken them; a uniform scale is undone here.
    glEnable(GL_RESCALE_NORMAL);

    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, fNoLight);
    glLightfv(GL_LIGHT0, GL_AMBIENT, fLowLight);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, fBrightLight);
    glLightfv(GL_LIGHT0, GL_SPECULAR, fBrightLight);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMateriali(GL_FRONT, GL_SHININESS, 128);
}

bool uploadTextureFile(GLuint name, const char *fileName, const char *caller) {
    glBindTexture(GL_TEXTURE_2D, name);

    GLint width = 0, height = 0, components = 0;
    GLenum format = 0;
    unsigned char *pixels = gltLoadTGA(fileName, &width, &height, &components, &format);
    const bool loaded = pixels != nullptr;
    if (loaded) {
        // The loader's rows are tightly packed; GL would otherwise pad every
        // row to 4 bytes and read past the end of an image whose row size is
        // not a multiple of 4 (24-bit or 8-bit pictures of odd widths).
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GLint failed = gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format,
                                         GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        if (failed)
            fprintf(stderr, "%s: %s: %s\n", caller, fileName,
                    reinterpret_cast<const char *>(gluErrorString(failed)));
        free(pixels);
    } else {
        fprintf(stderr, "%s: cannot load texture %s\n", caller, fileName);
    }

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return loaded;
}

int initGL() {
    setFixedState();
    loadTextures();
    BuildFont(textureObjects[fontSlot]);
    loadModels();
    return 1;
}

int resizeWindow(int width, int height) {
    if (height == 0) height = 1;
    aspectRatio = static_cast<float>(width) / static_cast<float>(height);

    glViewport(0, 0, width, height);
    fitSceneScissor(width, height);
    // A mode set may have replaced the buffers, even at the same size.
    ++buffersReplaced;
    loadPerspective();
    return 1;
}

void loadPerspective() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, aspectRatio, 1.0, 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool glResourcesAlive() {
    // A replaced context knows none of the old names.
    return textureObjects[fontSlot] != 0 && glIsTexture(textureObjects[fontSlot]) == GL_TRUE;
}

void rebuildGLResources() {
    // The old names died with the old context: nothing to delete.
    ++buffersReplaced;
    setFixedState();
    loadTextures();
    BuildFont(textureObjects[fontSlot]);
}

void freeGLResources(bool haveContext) {
    if (haveContext) {
        deleteTextures();
        KillFont();
    }
    freeModels();
}

void resetRenderer() {
    aspectRatio = 1.0f;
    sceneScissor = startScissor;
    textureObjects.fill(0);
}
