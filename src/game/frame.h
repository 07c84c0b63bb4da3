// SPDX-License-Identifier: MIT
// frame.h -- one whole frame: the scene, the overlay, the swap and the frame counter
#pragma once

#include <cstdint>

// Draws one whole frame and presents it, unless it changed no pixel of a picture the window
// already shows. Returns 1.
int drawGLScene();
// The millisecond clock the frame counter reads: SDL's tick count, unless a
// test hands it a clock of its own.
extern uint32_t (*frameTicks)();
// Puts the frame counter back to its start: no frames, last line at tick 0.
void resetFrameCounter();
