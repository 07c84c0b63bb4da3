// SPDX-License-Identifier: MIT
// input.h -- the keyboard: key presses and releases into game state
#pragma once

#include <SDL/SDL.h>

void handleKeyPressed(const SDL_keysym *keysym);
void handleKeyUp(const SDL_keysym *keysym);
