// SPDX-License-Identifier: MIT
// redraw.h -- which pixels a frame must draw again: the whole window, or only where the hero was
// and is, when the picture the buffer holds is known
#pragma once

#include <GL/gl.h>

#include <cstdint>

// PixelBox
#include "screenbox.h"

// Why a frame drew the whole window, or that it did not.
enum class FullFrameReason {
    none,           // only the changed region was drawn
    firstFrame,     // nothing drawn yet, or the history was dropped
    asked,          // forceFullFrame: an expose, a mode set or a new context
    viewChanged,    // another scene, size, clear colour, focus or screen mode than last frame's
    bufferUnknown,  // nothing says what the buffer holds
    bufferTooOld,   // the buffer holds a frame older than the history kept
    heroUnknown,    // the hero's place on screen cannot be bounded
};

// What the buffer the next frame draws into holds, as the window system reports it.
struct DrawTarget {
    GLint framebuffer;  // the bound draw framebuffer object; 0 for the window's own buffers
    int bufferAge;      // frames since the window's back buffer was last drawn; 0 unknown
    uint8_t appState;   // SDL_GetAppState: focus and minimising change what a window keeps
    bool fullScreen;    // the window surface is full screen
};
// Asks GL and GLX; tests hand in their own to reach every case.
extern DrawTarget (*queryDrawTarget)();
DrawTarget queryWindowDrawTarget();

// The next frame draws the whole window: something changed that the region cannot see.
void forceFullFrame();
// Forgets every frame drawn so far and asks the window again (the game's start state).
void resetRedraw();

// The start of the scene half: decides what this frame redraws, clears it and sets the
// scissor for the scene. Returns false when no pixel of the scene changed (the scissor is off
// then and the scene need not be drawn).
bool beginSceneRedraw();
// Draws the hero, keeping the matrix that places him for the next frame's region.
void drawHero();
// After the overlay: whether this frame must be swapped to the window. A frame that changed no
// pixel of a framebuffer object the window already shows need not be: the window keeps the
// picture, and on software GL the copy out at the swap is most of a frame's cost.
bool frameMustBePresented(bool overlayDrawn);
// After the swap: the frame drawn is the one on screen now.
void noteFramePresented();
// Whether the last frame was swapped to the window.
bool lastFramePresented();

// What the last frame did: the reason it drew everything, or none and the box it drew.
FullFrameReason lastFullFrameReason();
PixelBox lastRedrawBox();
// How many frames old the picture was that the last frame drew its region over (1: the frame
// before it); 0 when it drew the whole window.
int lastHeldFrameAge();
// Where the hero's pixels lie for his placement now, from the matrix kept at the last frame;
// false when they cannot be bounded.
bool heroScreenBox(PixelBox &box);
