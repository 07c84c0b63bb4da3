// SPDX-License-Identifier: MIT
// fakedisplay.h -- a display that says what real ones say: its refresh rate
// (GLX_OML_sync_control), the age of the window's back buffer (GLX_EXT_buffer_age) and whether
// it keeps the swap interval asked for; linked into a test program, it answers the game's own
// calls in place of the window system's
#pragma once

struct FakeDisplay {
    double refresh = 0.0;       // hertz; 0: no GLX_OML_sync_control
    int bufferAge = -1;         // what GLX_BACK_BUFFER_AGE_EXT reads; -1: no GLX_EXT_buffer_age
    bool keepsInterval = true;  // the swap interval asked for is the one the swap keeps; else 0
};
// What the display says from now on (the game asks again after forgetDrawTarget).
extern FakeDisplay fakeDisplay;
// The swap interval the game last asked for (SDL_GL_SWAP_CONTROL); -1: none asked.
extern int fakeAskedInterval;
