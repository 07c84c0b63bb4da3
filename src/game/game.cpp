// game.cpp -- lifecycle state shared by the program and its parts
#include "game.h"

#include "inventory.h"
#include "physics.h"

int32_t done = 0;
SDL_Surface *surface = nullptr;

int initGame() {
    // The hero starts with the rubber sausage.
    addInventoryItem(itemSausage);
    loadWalkAreas();
    return 1;
}
