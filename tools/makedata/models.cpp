// SPDX-License-Identifier: MIT
// models.cpp -- the ten .fm1 models, in the game's load order; each scene's models are built in
// a file of their own (hero, jellyfish, sword, house, beach, bank, island), where the scene's
// transforms put them (see world.h)
#include "models.h"

#include "makedata.h"

void makeModels(const std::string &dir) {
    models::makeMiekka(dir);
    models::makeMeduusa(dir);
    models::makeWobbleri(dir);
    models::makeBox(dir);
    models::makeTalo(dir);
    models::makeBeach(dir);
    models::makeBeachhouses(dir);
    models::makeBank(dir);
    models::makeLand(dir);
    models::makeButton(dir);
}
