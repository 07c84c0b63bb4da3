// SPDX-License-Identifier: MIT
// renderer.h -- OpenGL set-up, the texture table, the window's projection
#pragma once

#include <GL/gl.h>

#include <array>

constexpr int textureCount = 9;

// Texture files, slot for slot with textureObjects.
extern const std::array<const char *, textureCount> szTextureFiles;
// GL texture names: 0-4 the item icons (item id - 1), then the named slots.
extern std::array<GLuint, textureCount> textureObjects;
constexpr int fontSlot = 5;    // the bitmap font
constexpr int houseSlot = 6;   // the house model's picture
constexpr int beachSlot = 7;   // the beach ground's picture
constexpr int buttonSlot = 8;  // the panic button's picture

// Light 0 and the global ambient.
extern const GLfloat fLightPos[4];
extern const GLfloat fLowLight[4];
extern const GLfloat fBrightLight[4];
extern const GLfloat fNoLight[4];

// Window width / height, for every frame's perspective.
extern float aspectRatio;
// The window pixels (x, y, width, height, y upwards) the overlay's opaque panel leaves
// uncovered: the scene draws only there. Set by resizeWindow.
extern std::array<GLint, 4> sceneScissor;
// Counts the mode sets and context rebuilds: each may replace the window's buffers, so what
// they held before is unknown. It only ever grows.
extern unsigned buffersReplaced;

// Culling, depth, lighting and colour material: the state that lives in the context and
// never changes during play (the clear colour is the house's grey).
void setFixedState();
// Uploads a TGA file into a texture name as every texture of the game is: all mipmap levels,
// filtered linearly, clamped at the edges. False when the file gives no pixels (said on
// standard error under the caller's name); the texture then has no image.
bool uploadTextureFile(GLuint name, const char *fileName, const char *caller);
// Fixed GL state, the textures, the font and the models. Returns 1.
int initGL();
// Viewport and perspective for a window size. Returns 1.
int resizeWindow(int width, int height);
// The perspective every frame's scene is seen in, at aspectRatio; leaves the
// model-view matrix current and at identity.
void loadPerspective();
// True while the GL context still holds the textures made by initGL.
bool glResourcesAlive();
// Makes the GL state, the textures and the font again in a new context (the
// models stay); the clear colour is the fixed state's, the house's grey.
void rebuildGLResources();
// Deletes the nine textures and the font's lists and frees the ten models,
// leaving their handles empty. Without a GL context (no window yet, or a mode
// set that failed) there is nothing to delete the names from: only the models
// are freed.
void freeGLResources(bool haveContext = true);
// Puts the projection, the scene's scissor and the texture names back to their
// start values; deletes nothing.
void resetRenderer();
