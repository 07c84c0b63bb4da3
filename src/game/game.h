// game.h -- lifecycle state shared by the program and its parts
#pragma once

#include <SDL/SDL.h>

#include <cstdint>

// Non-zero ends the main loop (Escape, or the window closed).
extern int32_t done;
// The window surface, for the full-screen toggle.
extern SDL_Surface *surface;

// Seeds the game state that needs no OpenGL: the first item and the walk-area
// outlines. Returns 1.
int initGame();
