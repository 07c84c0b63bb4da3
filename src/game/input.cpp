// input.cpp -- keyboard (placeholder)
#include "input.h"

void handleKeyPressed(const SDL_keysym *) {}
void handleKeyUp(const SDL_keysym *) {}
