// SPDX-License-Identifier: MIT
// objectloader.h -- the model records and the .fm1 model file loader
#pragma once

#include <array>
#include <cstdint>

#include "fm1format.h"

struct ModelCorner {
    std::array<float, 3> vertex;    // position in model units
    std::array<float, 3> normal;    // stored as read
    std::array<float, 2> texCoord;  // filled only for textured models
};

struct ModelTriangle {
    std::array<ModelCorner, 3> corners;  // file order is the winding
    uint8_t material;                    // index into the part's materials, or noMaterial
};

struct ModelMaterial {
    std::array<float, 4> ambientDiffuse;  // also the drawing colour
    std::array<float, 4> specular;
};

struct ModelPart {
    float x, y, z;           // placement: translation, 0 after loading
    float rotX, rotY, rotZ;  // placement: rotations in degrees, 0 after loading
    std::array<ModelMaterial, maxMaterials> materials;
    int32_t triangleCount;
    ModelTriangle *triangles;  // triangleCount records, owned by the part
};

// A handle passed by value: every copy shares the same part array.
struct Model {
    uint8_t textured;   // 1 when every corner carries a texture coordinate
    uint8_t partCount;  // at most 255
    ModelPart *parts;   // partCount records, owned by the model
};

// Reads a whole .fm1 file; a damaged or missing file gives a model that is
// still safe to draw and free, and one line on standard error.
Model loadObject(const char *fileName, uint8_t textured);
// Releases what loadObject allocated; no copy of the handle may be used after.
void freeObject(Model model);
