// SPDX-License-Identifier: MIT
// numberprint.h -- numbers printed the same by every C runtime the game is built with
#pragma once

#include <cstdio>

// Prints "%f %f\n" of x and y to out, where a NaN prints with its sign as glibc prints it
// ("nan", "-nan"): MinGW's printf drops that sign. Everything else is printf's own.
void printFloatPair(FILE *out, double x, double y);
