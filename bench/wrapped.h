// SPDX-License-Identifier: MIT
// wrapped.h -- the calls the game makes, wrapped at link time: where the start-up's time goes,
// and each presented frame seen
#pragma once

enum Phase {
    phaseSdlInit,
    phaseWindow,
    phaseMixer,
    phaseTga,
    phaseMipmaps,
    phaseFont,
    phaseModels,
    phaseFirstFrame,
    phaseCount
};
extern const char *const phaseNames[phaseCount];
// Seconds spent in each phase so far.
extern double phaseTime[phaseCount];

// What the wrapped swap does besides presenting.
enum class SwapRole { present, startupGame };
extern SwapRole swapRole;
// The size of the window the bench opens, and of every frame read back.
extern int windowWidth, windowHeight;

// Called once the game's first frame is presented while swapRole is startupGame.
void onFirstGamePresent();
