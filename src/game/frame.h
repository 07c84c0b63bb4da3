// SPDX-License-Identifier: MIT
// frame.h -- one frame: its plan, the scene, the overlay, the swap and the frame counter
#pragma once

#include <cstdint>

#include "frameplan.h"

// What this frame would show: the game's state, GL's and the target's.
FrameView frameViewNow(const DrawTarget &target);
// The steps a frame takes whether it is drawn or not (the scene's story step, the overlay's
// update), then its plan for now.
FramePlan prepareFrame();
// The scene and the overlay, as the plan says; no swap.
void drawPlannedFrame(const FramePlan &plan);
// The swap, if planned; the record the frame leaves; the frame counter.
void finishFrame(const FramePlan &plan);
// One frame: prepared, drawn and finished. Returns 1.
int drawGLScene();
// The plan of the last finished frame.
const FramePlan &lastFramePlan();
// Swaps to the window since the start.
extern uint64_t framesPresented;
// The millisecond clock the frame counter reads: SDL's tick count, unless a
// test hands it a clock of its own.
extern uint32_t (*frameTicks)();
// Puts the frame counter back to its start: no frames, last line at tick 0; no frame planned.
void resetFrameCounter();
