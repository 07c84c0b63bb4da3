// SPDX-License-Identifier: MIT
// worldmodels_test.cpp -- the shipped models draw as meant: unit normals, fronts that face the
// way their normals do, texture coordinates inside the texture, no needless material switches,
// and every model where its scene's transforms put the thing the player walks up to
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "loadtga.h"
#include "objectloader.h"
#include "polygonpoint.h"
#include "testsupport.h"
#include "walkareas.h"

namespace {

using V3 = std::array<float, 3>;

V3 sub(V3 a, V3 b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
V3 cross(V3 a, V3 b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(V3 a, V3 b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

struct ModelFile {
    const char *path;
    uint8_t textured;
};
const std::array<ModelFile, 10> modelFiles = {{{"data/miekka.fm1", 1},
                                               {"data/meduusa.fm1", 0},
                                               {"data/wobbleri.fm1", 0},
                                               {"data/box.fm1", 0},
                                               {"data/talo.fm1", 1},
                                               {"data/beach.fm1", 1},
                                               {"data/beachhouses.fm1", 0},
                                               {"data/bank.fm1", 0},
                                               {"data/land.fm1", 0},
                                               {"data/button.fm1", 1}}};

// A model loaded by the game's own loader, freed at the end of the test.
struct Loaded {
    Model model;
    explicit Loaded(const ModelFile &file) {
        beginCaptureStdout();
        model = loadObject(file.path, file.textured);
        endCaptureStdout();
    }
    ~Loaded() { freeObject(model); }
    Loaded(const Loaded &) = delete;
    Loaded &operator=(const Loaded &) = delete;
};

template <typename F>
void forEachTriangle(const Model &model, F f) {
    for (int p = 0; p < model.partCount; ++p)
        for (int32_t t = 0; t < model.parts[p].triangleCount; ++t)
            f(model.parts[p], model.parts[p].triangles[t]);
}

TEST(WorldModels, NormalsAreUnitAndFrontsFaceThem) {
    for (const ModelFile &file : modelFiles) {
        Loaded loaded(file);
        ASSERT_GT(loaded.model.partCount, 0) << file.path << " did not load";
        int badLength = 0, backwards = 0, outside = 0, triangles = 0;
        forEachTriangle(loaded.model, [&](const ModelPart &, const ModelTriangle &tri) {
            ++triangles;
            const auto &c = tri.corners;
            const V3 face = cross(sub(c[1].vertex, c[0].vertex), sub(c[2].vertex, c[0].vertex));
            V3 sum{0, 0, 0};
            for (const ModelCorner &corner : c) {
                const float length = std::sqrt(dot(corner.normal, corner.normal));
                if (std::fabs(length - 1.0f) > 1e-3f) ++badLength;
                for (int k = 0; k < 3; ++k) sum[size_t(k)] += corner.normal[size_t(k)];
                if (file.textured)
                    for (float st : corner.texCoord)
                        if (st < 0.0f || st > 1.0f) ++outside;
            }
            // Counter-clockwise seen from the side the normals point to.
            if (dot(face, sum) <= 0) ++backwards;
        });
        EXPECT_GT(triangles, 0) << file.path;
        EXPECT_EQ(badLength, 0) << file.path << ": normals that are not of unit length";
        EXPECT_EQ(backwards, 0) << file.path << ": triangles wound against their normals";
        EXPECT_EQ(outside, 0) << file.path << ": texture coordinates outside 0..1";
    }
}

TEST(WorldModels, AMaterialLineOnlyWhereTheMaterialChanges) {
    for (const ModelFile &file : modelFiles) {
        Loaded loaded(file);
        ASSERT_GT(loaded.model.partCount, 0) << file.path << " did not load";
        for (int p = 0; p < loaded.model.partCount; ++p) {
            const ModelPart &part = loaded.model.parts[p];
            ASSERT_GT(part.triangleCount, 0) << file.path;
            // Each model sets its own colour rather than taking the last model's.
            EXPECT_NE(part.triangles[0].material, noMaterial) << file.path << " part " << p;
            const ModelMaterial *current = nullptr;
            int repeats = 0;
            for (int32_t t = 0; t < part.triangleCount; ++t) {
                const uint8_t index = part.triangles[t].material;
                if (index == noMaterial) continue;
                const ModelMaterial &m = part.materials[index];
                if (current && current->ambientDiffuse == m.ambientDiffuse &&
                    current->specular == m.specular)
                    ++repeats;
                current = &m;
            }
            EXPECT_EQ(repeats, 0) << file.path
                                  << ": material lines that switch to the material "
                                     "already in force";
        }
    }
}

// One vertex of part 0 through the house's transforms for the box: rotate 180 about z, then its
// placement (-14, -14) with rotX 180.
V3 boxInScene(V3 v) {
    const V3 turned{v[0], -v[1], -v[2]};                               // rotX 180
    const V3 placed{turned[0] - 14.0f, turned[1] - 14.0f, turned[2]};  // translate
    return {-placed[0], -placed[1], placed[2]};  // the scene's rotate 180 about z
}

TEST(WorldModels, TheBoxStandsOnTheFloorInsideItsOutline) {
    beginCaptureStdout();
    loadWalkAreas();
    endCaptureStdout();
    Loaded box({"data/box.fm1", 0});
    ASSERT_GT(box.model.partCount, 0);
    float lowest = 1e9f;
    int outside = 0;
    forEachTriangle(box.model, [&](const ModelPart &, const ModelTriangle &tri) {
        for (const ModelCorner &c : tri.corners) {
            const V3 p = boxInScene(c.vertex);
            lowest = std::min(lowest, p[2]);
            if (!pnpoly(boxCrdCount, boxXCrd.data(), boxYCrd.data(), p[0], p[1])) ++outside;
        }
    });
    EXPECT_NEAR(lowest, 0.0f, 0.01f) << "the box does not stand on the floor";
    EXPECT_EQ(outside, 0) << "the box pokes out of the outline that keeps the hero away";
}

TEST(WorldModels, TheHeroStandsOnHisFeet) {
    Loaded hero({"data/wobbleri.fm1", 0});
    ASSERT_GT(hero.model.partCount, 0);
    float lowest = 1e9f, highest = -1e9f;
    forEachTriangle(hero.model, [&](const ModelPart &, const ModelTriangle &tri) {
        for (const ModelCorner &c : tri.corners) {
            lowest = std::min(lowest, c.vertex[2]);
            highest = std::max(highest, c.vertex[2]);
        }
    });
    EXPECT_NEAR(lowest, 0.0f, 0.02f);
    // Tall enough to be seen, small enough for the house's door (7 high).
    EXPECT_GT(highest, 2.5f);
    EXPECT_LT(highest, 6.0f);
}

// The jellyfish serves as the charterer on the beach and the officer in the bank, each time
// under its own transform; it must float over its hotspot (the hotspots are in the hero's
// placement frame, which the scenes draw turned 180 about z, the bank also scaled 2.5).
TEST(WorldModels, TheJellyfishFloatsOverTheCharterAndTheOfficerHotspots) {
    Loaded jelly({"data/meduusa.fm1", 0});
    ASSERT_GT(jelly.model.partCount, 0);
    double sumX = 0, sumZ = 0;
    int count = 0;
    forEachTriangle(jelly.model, [&](const ModelPart &, const ModelTriangle &tri) {
        for (const ModelCorner &c : tri.corners) {
            sumX += c.vertex[0];
            sumZ += c.vertex[2];
            ++count;
        }
    });
    ASSERT_GT(count, 0);
    const float vx = float(sumX / count), vz = float(sumZ / count);
    // Bank: rotate 90 about x, 180 about y, translate (0, -1, -11), scale 2.5.
    const float bankX = -2.5f * vx, bankY = 2.5f * vz - 11.0f;
    EXPECT_LT(std::hypot(bankX - -2.5f * 0.05f, bankY - -2.5f * 1.17f), 2.5f)
        << "the officer stands at (" << bankX << ", " << bankY << ")";
    // Beach: rotate 90 about x, 60 about y, translate (3, -1, -9).
    const float c = 0.5f, s = std::sqrt(3.0f) / 2;
    const float beachX = c * (vx + 3) + s * (vz - 9), beachY = s * (vx + 3) - c * (vz - 9);
    EXPECT_LT(std::hypot(beachX - -2.63f, beachY - 5.2f), 2.0f)
        << "the charterer floats at (" << beachX << ", " << beachY << ")";
}

// Ground under every spot the hero may stand on, at the scale each scene draws its set.
struct GroundCase {
    ModelFile file;
    float modelPerWalkUnit;  // model units per walk-area unit
    const float *xCrd, *yCrd;
    int32_t count;
};

TEST(WorldModels, EveryWalkAreaHasGroundUnderIt) {
    beginCaptureStdout();
    loadWalkAreas();
    endCaptureStdout();
    const std::array<GroundCase, 4> cases = {{
        {{"data/talo.fm1", 1}, 1.0f, taloXCrd.data(), taloYCrd.data(), taloCrdCount},
        {{"data/beach.fm1", 1}, 1.0f / 1.5f, beachXCrd.data(), beachYCrd.data(), beachCrdCount},
        {{"data/bank.fm1", 0}, 2.5f, bankXCrd.data(), bankYCrd.data(), bankCrdCount},
        {{"data/land.fm1", 0}, 2.5f, landXCrd.data(), landYCrd.data(), landCrdCount},
    }};
    for (const GroundCase &g : cases) {
        Loaded loaded(g.file);
        ASSERT_GT(loaded.model.partCount, 0) << g.file.path;
        // Upward faces at floor level.
        std::vector<std::array<V3, 3>> floor;
        forEachTriangle(loaded.model, [&](const ModelPart &, const ModelTriangle &tri) {
            bool flat = true;
            for (const ModelCorner &c : tri.corners)
                flat = flat && c.normal[2] > 0.9f && std::fabs(c.vertex[2]) < 0.05f;
            if (flat)
                floor.push_back(
                    {tri.corners[0].vertex, tri.corners[1].vertex, tri.corners[2].vertex});
        });
        auto covered = [&](float x, float y) {
            for (const auto &t : floor) {
                float d[3];
                for (int k = 0; k < 3; ++k) {
                    const V3 &a = t[size_t(k)], &b = t[size_t((k + 1) % 3)];
                    d[k] = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
                }
                if ((d[0] >= 0 && d[1] >= 0 && d[2] >= 0) || (d[0] <= 0 && d[1] <= 0 && d[2] <= 0))
                    return true;
            }
            return false;
        };
        int spots = 0, bare = 0;
        for (float x = -40.0f; x <= 40.0f; x += 0.5f)
            for (float y = -40.0f; y <= 40.0f; y += 0.5f) {
                if (!pnpoly(g.count, g.xCrd, g.yCrd, x, y)) continue;
                ++spots;
                if (!covered(x * g.modelPerWalkUnit, y * g.modelPerWalkUnit)) ++bare;
            }
        EXPECT_GT(spots, 0) << g.file.path;
        EXPECT_EQ(bare, 0) << g.file.path << ": " << bare << " of " << spots
                           << " walkable spots have no ground under them";
    }
}

// The island draws the hero after the button with texturing still on, so the hero takes the
// colour of the button's last texture coordinate.
TEST(WorldModels, TheButtonLeavesAWhiteTexelForTheHero) {
    Loaded button({"data/button.fm1", 1});
    ASSERT_GT(button.model.partCount, 0);
    const ModelPart &last = button.model.parts[button.model.partCount - 1];
    ASSERT_GT(last.triangleCount, 0);
    const auto st = last.triangles[last.triangleCount - 1].corners[2].texCoord;
    GLint width = 0, height = 0, components = 0;
    GLenum format = 0;
    unsigned char *pixels = gltLoadTGA("data/button.tga", &width, &height, &components, &format);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(format, GLenum(0x80E0));  // BGR, three bytes
    const int x = std::min(width - 1, int(st[0] * float(width)));
    const int y = std::min(height - 1, int(st[1] * float(height)));
    const unsigned char *texel = pixels + 3 * (size_t(y) * size_t(width) + size_t(x));
    for (int k = 0; k < 3; ++k) EXPECT_GE(texel[k], 240) << "channel " << k;
    std::free(pixels);
}

}  // namespace
