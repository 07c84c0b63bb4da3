// SPDX-License-Identifier: MIT
// models.h -- what the model makers share (props several scenes use) and the makers,
// one per model, each in the file of its scene
#pragma once

#include <array>
#include <string>
#include <vector>

#include "maths.h"
#include "mesh.h"
#include "writers.h"

namespace models {

using Profile = std::vector<std::array<float, 2>>;

// props.cpp
// Raised small block letters: origin is the bottom-left of the text, right and up are unit vectors
// in the plane of the text, out is the direction it faces; sides false builds only the faces.
void addBlockText(Mesh &mesh, const char *text, Vec3 origin, Vec3 right, Vec3 up, Vec3 out,
                  float cell, float depth, bool sides);
// A palm: a leaning trunk of rings and a crown of drooping, two-sided leaves.
void addPalm(Mesh &mesh, Vec3 foot, float height, float lean, float turn);
// A fair-weather cloud of a few flattened white puffs.
void addCloud(Mesh &mesh, Vec3 centre, float size);

void makeWobbleri(const std::string &dir);     // hero.cpp
void makeMeduusa(const std::string &dir);      // jellyfish.cpp
void makeMiekka(const std::string &dir);       // sword.cpp
void makeTalo(const std::string &dir);         // house.cpp
void makeBox(const std::string &dir);          // house.cpp
void makeBeach(const std::string &dir);        // beach.cpp
void makeBeachhouses(const std::string &dir);  // beach.cpp
void makeBank(const std::string &dir);         // bank.cpp
void makeLand(const std::string &dir);         // island.cpp
void makeButton(const std::string &dir);       // island.cpp

}  // namespace models
