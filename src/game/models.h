// SPDX-License-Identifier: MIT
// models.h -- the ten models, the files they load from and where they start
#pragma once

#include "objectloader.h"

// Models, loaded by loadModels in this order.
extern Model Miekka;       // sword, loaded and never drawn
extern Model Meduusa;      // ship charterer and bank officer
extern Model Wobbleri;     // the hero; part 0 is his placement
extern Model Box;          // the green box in the house
extern Model Talo;         // the house (textured)
extern Model Beach;        // the beach ground (textured)
extern Model Beachhouses;  // the two houses on the beach
extern Model Bank;         // the bank hall
extern Model Land;         // the island
extern Model Button;       // the panic button (textured)

// Part 0 of a model, its placement; null for a model whose file gave no parts.
ModelPart *placementOf(const Model &model);
// The hero's placement (x, y on the ground, rotZ heading, rotY waddle), or
// null while there is no hero to move.
ModelPart *heroPart();

// Loads the ten models from data/ and places the hero and the box where they start.
void loadModels();
// Frees the ten models, leaving their handles empty.
void freeModels();
// Forgets the ten models without freeing them: the handles they have before loading.
void resetModels();
