// SPDX-License-Identifier: MIT
// fm1writer.h -- the one writer of .fm1 model text, for the data generator and the model tool
#pragma once

#include <string>
#include <vector>

#include "objectloader.h"

// A part as a writer holds it: the records the game loads, in growable arrays. A triangle's
// material indexes this part's materials in file order (the first material line is slot 0,
// the next slot 1, ...), or is noMaterial.
struct Fm1Part {
    std::vector<ModelMaterial> materials;
    std::vector<ModelTriangle> triangles;
};

// Appends the shortest text that reads back as the same float, in printf's "%g" style
// ("0.2", not "0.200000003"; "1e-05"; never "-0").
void appendFm1Number(std::string &text, float value);
std::string fm1Number(float value);

// The whole file for these parts. False, with the reason in why, when they break the format's
// limits (parts, material lines) or name their materials out of file order.
bool fm1Text(const std::vector<Fm1Part> &parts, bool textured, std::string &text, std::string &why);
