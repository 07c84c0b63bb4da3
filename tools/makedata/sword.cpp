// SPDX-License-Identifier: MIT
// sword.cpp -- the sword, loaded by the game and never drawn
#include <cmath>

#include "mesh.h"
#include "models.h"

namespace models {

// ---------------------------------------------------------------- the sword
void makeMiekka(const std::string &dir) {
    Mesh m;
    m.textured = true;
    useMaterial(m, glossy(0.85f, 0.88f, 0.95f, 0.8f));
    addPrism(m, {{0.0f, -0.05f}, {0.16f, 0.0f}, {0.0f, 0.05f}, {-0.16f, 0.0f}}, 0.9f, 3.4f);
    addCone(m, {0, 0, 3.4f}, {0, 0, 3.8f}, 0.16f, 0.0f, 4);
    useMaterial(m, glossy(0.9f, 0.7f, 0.2f, 0.6f));
    addBox(m, {-0.6f, -0.1f, 0.75f}, {0.6f, 0.1f, 0.9f});
    addEllipsoid(m, {0, 0, 0.0f}, {0.14f, 0.14f, 0.14f}, 8, 6);
    useMaterial(m, matte(0.4f, 0.22f, 0.1f));
    addRod(m, {0, 0, 0.1f}, {0, 0, 0.75f}, 0.08f, 8);
    writeModel(dir + "/miekka.fm1", m);
}

}  // namespace models
