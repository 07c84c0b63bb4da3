// SPDX-License-Identifier: MIT
// pass.h -- one pass of the main loop: the events, the update and the frame; and the wait
// before the next pass
#pragma once

#include <SDL/SDL.h>

// Whether the window is active (application, input or mouse focus): while it is 0 nothing is
// updated or drawn.
extern int active;

// One event from SDL's queue: activation, keys, quit, resize, expose.
void handleEvent(const SDL_Event &event);
// One pass: every pending event, then, while the window is active, the update and a frame. It
// never waits for the display: a browser calls it once per animation frame.
void runPass();
// Until the next pass is worth running: inactive, the next event; active, the time the last
// frame's plan names, or the first input before it. The desktop loop calls it after each pass;
// in the browser, where the animation frame paces the passes, it does nothing.
void waitForNextPass();
// Active again, as the program starts.
void resetPass();
