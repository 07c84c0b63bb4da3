// SPDX-License-Identifier: MIT
// drawtarget.h -- what the window system says of the game's window: what the buffer the next
// frame draws into still holds, and how often the display shows a new picture
#pragma once

#include <GL/gl.h>

#include <cstdint>

// What the buffer the next frame draws into holds, as the window system reports it.
struct DrawTarget {
    GLint framebuffer;  // the bound draw framebuffer object; 0 for the window's own buffers
    int bufferAge;      // frames since the window's back buffer was last drawn; 0 unknown
    uint8_t appState;   // SDL_GetAppState: focus and minimising change what a window keeps
    bool fullScreen;    // the window surface is full screen
};

// The oldest buffer age told apart: an older buffer reads as one more than this.
constexpr int oldestBufferAge = 4;

// Asks GL and GLX; tests hand in their own to reach every case.
extern DrawTarget (*queryDrawTarget)();
DrawTarget queryWindowDrawTarget();
// Asks the context again next time what it offers (a new context or mode may offer other
// buffers).
void forgetDrawTarget();
// The window's own back buffer says nothing of what it holds (no GLX_EXT_buffer_age): frames are
// drawn into a framebuffer object of the game's own, which keeps each one, and copied whole to
// the back buffer at the swap. Before a frame: binds it, made at the window's size, where it is
// used (wanted, the window's own buffer bound, the calls there, no buffer age); else, if bound,
// puts the window's own buffer back. True when it made a new one, which holds no frame yet.
bool bindKeptBuffer(bool wanted);
// Before the swap: the kept buffer copied to the window's back buffer, if it is bound.
void showKeptBuffer();
// The kept buffer's name, 0 when there is none (a context without it, or not wanted).
GLuint keptBufferName();
// The display's refresh rate in hertz where the window system says it (GLX_OML_sync_control,
// Windows' display settings); 0 when nothing says it.
double displayRefreshRate();
