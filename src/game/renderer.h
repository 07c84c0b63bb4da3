// renderer.h -- OpenGL set-up, the texture and model tables, the window's perspective
#pragma once

#include <GL/gl.h>

#include <array>

#include "objectloader.h"

constexpr int textureCount = 9;

// Texture files, slot for slot with textureObjects.
extern const std::array<const char *, textureCount> szTextureFiles;
// GL texture names: 0-4 item icons, 5 font, 6 house, 7 beach, 8 button.
extern std::array<GLuint, textureCount> textureObjects;

// Models, loaded by initGL in this order.
extern Model Miekka;       // sword, loaded and never drawn
extern Model Meduusa;      // ship charterer and bank officer
extern Model Wobbleri;     // the hero; part 0 is his placement
extern Model Box;          // the green box in the house
extern Model Talo;         // the house (textured)
extern Model Beach;        // the beach ground (textured)
extern Model Beachhouses;  // the two houses on the beach
extern Model Bank;         // the bank hall
extern Model Land;         // the island
extern Model Button;       // the panic button (textured)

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

// Fixed GL state, the textures, the font and the models. Returns 1.
int initGL();
// Viewport and perspective for a window size. Returns 1.
int resizeWindow(int width, int height);
// True while the GL context still holds the textures made by initGL.
bool glResourcesAlive();
// Rebuilds the GL state, the current scene's clear colour, textures and font
// in a new context (models stay).
void restoreGLResources();
// Deletes the nine textures.
void deleteTextures();
// Frees the ten models; their handles are left empty.
void freeModels();
// Deletes the textures, frees the models and the font.
void freeGLResources();
