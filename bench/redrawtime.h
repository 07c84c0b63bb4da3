// SPDX-License-Identifier: MIT
// redrawtime.h -- the redraw figures: every scene with the hero standing and walking, each
// frame drawn whole and as the game draws it, against the empty frame and the floor
#pragma once

// The floor child: clear and swap with sdl12-compat's copy removed. Returns the exit status.
int runFloorChild();
// Three replicates of the redraw table, each with a floor child of its own, printed.
void measureAndPrintRedraw(int rounds, int frames);
