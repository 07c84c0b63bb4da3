// SPDX-License-Identifier: MIT
// models.cpp -- the ten models, the files they load from and where they start
#include "models.h"

#include <array>

Model Miekka{}, Meduusa{}, Wobbleri{}, Box{}, Talo{}, Beach{}, Beachhouses{}, Bank{}, Land{},
    Button{};

namespace {

// Every model file, in load order, with the placement its part 0 starts at.
struct ModelFile {
    Model *model;
    const char *fileName;
    uint8_t textured;
    bool placed;
    float x, y, rotX;
};

constexpr std::array<ModelFile, 10> modelFiles = {{
    {&Miekka, "data/miekka.fm1", 1, false, 0.0f, 0.0f, 0.0f},
    {&Meduusa, "data/meduusa.fm1", 0, false, 0.0f, 0.0f, 0.0f},
    {&Wobbleri, "data/wobbleri.fm1", 0, true, -3.0f, -3.0f, 0.0f},
    {&Box, "data/box.fm1", 0, true, -14.0f, -14.0f, 180.0f},
    {&Talo, "data/talo.fm1", 1, false, 0.0f, 0.0f, 0.0f},
    {&Beach, "data/beach.fm1", 1, false, 0.0f, 0.0f, 0.0f},
    {&Beachhouses, "data/beachhouses.fm1", 0, false, 0.0f, 0.0f, 0.0f},
    {&Bank, "data/bank.fm1", 0, false, 0.0f, 0.0f, 0.0f},
    {&Land, "data/land.fm1", 0, false, 0.0f, 0.0f, 0.0f},
    {&Button, "data/button.fm1", 1, false, 0.0f, 0.0f, 0.0f},
}};

}  // namespace

ModelPart *placementOf(const Model &model) {
    return model.parts != nullptr && model.partCount > 0 ? &model.parts[0] : nullptr;
}

ModelPart *heroPart() {
    return placementOf(Wobbleri);
}

void loadModels() {
    for (const ModelFile &entry : modelFiles) {
        *entry.model = loadObject(entry.fileName, entry.textured);
        // A file that could not be read gives a model with no parts, and
        // nothing to place; the loader has said why.
        ModelPart *part = placementOf(*entry.model);
        if (!entry.placed || part == nullptr) continue;
        part->x = entry.x;
        part->y = entry.y;
        part->rotX = entry.rotX;
    }
}

void freeModels() {
    for (const ModelFile &entry : modelFiles) {
        freeObject(*entry.model);
        *entry.model = Model{};
    }
}

void resetModels() {
    for (const ModelFile &entry : modelFiles) *entry.model = Model{};
}
