// SPDX-License-Identifier: MIT
// scenefixture.h -- in-memory models, solid textures and frame read-back for the GL tests
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "models.h"
#include "objectloader.h"
#include "renderer.h"

// A cube of the given half size around the model's origin, every face drawn
// with both windings so that culling never hides it, from inside or out. It
// carries texture coordinates and no materials, so it shows the texture bound
// by the scene (or plain lit colour) and nothing of its own.
inline Model fixtureCube(float half) {
    const std::array<std::array<float, 3>, 8> v = {{{-half, -half, -half},
                                                    {half, -half, -half},
                                                    {half, half, -half},
                                                    {-half, half, -half},
                                                    {-half, -half, half},
                                                    {half, -half, half},
                                                    {half, half, half},
                                                    {-half, half, half}}};
    const std::array<std::array<int, 4>, 6> faces = {
        {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}};
    Model model{};
    model.textured = 1;
    model.partCount = 1;
    model.parts = static_cast<ModelPart *>(std::malloc(sizeof(ModelPart)));
    new (model.parts) ModelPart{};
    ModelPart &part = model.parts[0];
    part.triangleCount = 24;
    part.triangles = static_cast<ModelTriangle *>(std::malloc(sizeof(ModelTriangle) * 24));
    int t = 0;
    for (const auto &f : faces) {
        const std::array<std::array<int, 3>, 4> tris = {
            {{f[0], f[1], f[2]}, {f[0], f[2], f[3]}, {f[0], f[2], f[1]}, {f[0], f[3], f[2]}}};
        for (const auto &tri : tris) {
            ModelTriangle *triangle = new (&part.triangles[t++]) ModelTriangle{};
            triangle->material = noMaterial;
            for (int c = 0; c < 3; ++c) {
                triangle->corners[c].vertex = v[tri[c]];
                triangle->corners[c].normal = {0.0f, 0.0f, 1.0f};
                triangle->corners[c].texCoord = {0.5f, 0.5f};
            }
        }
    }
    return model;
}

inline void freeFixture(Model &model) {
    for (int p = 0; p < model.partCount; ++p) std::free(model.parts[p].triangles);
    std::free(model.parts);
    model = Model{};
}

// The ten model globals, in load order.
inline std::array<Model *, 10> modelGlobals() {
    return {&Miekka, &Meduusa, &Wobbleri, &Box, &Talo, &Beach, &Beachhouses, &Bank, &Land, &Button};
}
inline const char *const modelNames[10] = {"Miekka", "Meduusa",     "Wobbleri", "Box",  "Talo",
                                           "Beach",  "Beachhouses", "Bank",     "Land", "Button"};

// Owns whatever fixtures the test put into the model globals and frees them at the end.
struct FixtureModels {
    FixtureModels() {
        for (Model *m : modelGlobals()) *m = Model{};
    }
    ~FixtureModels() { clear(); }
    void clear() {
        for (Model *m : modelGlobals()) freeFixture(*m);
    }
    FixtureModels(const FixtureModels &) = delete;
    FixtureModels &operator=(const FixtureModels &) = delete;
};

// A 4 x 4 texture of one colour in the given slot of textureObjects, usable
// without mipmaps.
inline void solidTexture(int slot, uint8_t r, uint8_t g, uint8_t b) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    textureObjects[slot] = name;
}

// The parts of the renderer set-up the frame relies on, with lighting made so
// bright that every lit surface is plain white (or its texture's colour).
inline void fixtureGLState() {
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    const GLfloat full[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, full);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, full);
    glEnable(GL_LIGHT0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glViewport(0, 0, 1024, 768);
    aspectRatio = 1024.0f / 768.0f;
}

// The back buffer of a 1024 x 768 window, read before the swap.
struct Frame {
    std::vector<uint8_t> rgba;
    std::vector<float> depth;

    static Frame read(bool withDepth = false) {
        Frame f;
        f.rgba.resize(1024 * 768 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
        if (withDepth) {
            f.depth.resize(1024 * 768);
            glReadPixels(0, 0, 1024, 768, GL_DEPTH_COMPONENT, GL_FLOAT, f.depth.data());
        }
        return f;
    }
    // Window pixel (x, y) with y upwards.
    std::array<int, 3> window(int x, int y) const {
        const uint8_t *p = &rgba[(size_t(y) * 1024 + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // The pixel covering overlay unit (x, y), y downwards from the top.
    std::array<int, 3> hud(int x, int y) const { return window(x, 767 - y); }
};

inline bool near(const std::array<int, 3> &a, const std::array<int, 3> &b, int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

constexpr std::array<int, 3> white = {255, 255, 255};
constexpr std::array<int, 3> black = {0, 0, 0};
constexpr std::array<int, 3> magenta = {255, 0, 255};
