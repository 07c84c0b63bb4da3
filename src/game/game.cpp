// game.cpp -- lifecycle state shared by the program and its parts (placeholder)
#include "game.h"

int32_t done = 0;
SDL_Surface *surface = nullptr;
int initGame() { return 1; }
