// SPDX-License-Identifier: MIT
// renderer.h -- OpenGL set-up, the texture and model tables, the window's perspective
#pragma once

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <array>

#include "objectloader.h"

constexpr int textureCount = 9;

// Texture files, slot for slot with textureObjects.
extern const std::array<const char *, textureCount> szTextureFiles;
// GL texture names: 0-4 the item icons (item id - 1), then the named slots.
extern std::array<GLuint, textureCount> textureObjects;
constexpr int fontSlot = 5;    // the bitmap font
constexpr int houseSlot = 6;   // the house model's picture
constexpr int beachSlot = 7;   // the beach ground's picture
constexpr int buttonSlot = 8;  // the panic button's picture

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

// Part 0 of a model, its placement; null for a model whose file gave no parts.
ModelPart *placementOf(const Model &model);
// The hero's placement (x, y on the ground, rotZ heading, rotY waddle), or
// null while there is no hero to move.
ModelPart *heroPart();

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

// Every mode set uses the depth of the first one: another depth makes SDL
// replace the window and its GL context, and the textures and font go with it.
constexpr int windowBpp = 32;
// The flags of every mode set; the program adds hardware acceleration before
// its first one where the display offers it.
extern Uint32 videoFlags;

// Fixed GL state, the textures, the font and the models. Returns 1.
int initGL();
// Viewport and perspective for a window size. Returns 1.
int resizeWindow(int width, int height);
// The perspective every frame's scene is seen in, at aspectRatio; leaves the
// model-view matrix current and at identity.
void loadPerspective();
// A new window size: the mode set again at windowBpp with videoFlags, the GL
// objects made again if the context went with the old one, then resizeWindow.
// Returns the new surface (also kept in surface), or null after saying why.
SDL_Surface *resizeVideo(int width, int height);
// True while the GL context still holds the textures made by initGL.
bool glResourcesAlive();
// Rebuilds the GL state, the current scene's clear colour, textures and font
// in a new context (models stay).
void restoreGLResources();
// Deletes the nine textures and the font's lists and frees the ten models,
// leaving their handles empty. Without a GL context (no window yet, or a mode
// set that failed) there is nothing to delete the names from: only the models
// are freed.
void freeGLResources(bool haveContext = true);
