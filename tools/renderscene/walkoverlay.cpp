// SPDX-License-Identifier: MIT
// walkoverlay.cpp -- the walk area and the hotspots' reach over a rendered scene
//
// The floor is sampled with the game's own rules: mapPnpoly says where the hero's centre may
// stand (all four probes passing), drawNameAndCheckObject which hotspot the panel names there.
// The samples become a flat model drawn in place of the hero, so the scene code puts it in the
// hero's frame (turned, and scaled in the bank and on the island); every other model is left
// out of that second frame, and its depth, compared with the real frame's, hides the overlay
// behind walls, furniture and the hero.
#include "walkoverlay.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "actions.h"
#include "hotspots.h"
#include "layout.h"
#include "models.h"
#include "physics.h"
#include "quietstream.h"
#include "renderer.h"
#include "scenes.h"
#include "walkareas.h"
#include "walkgrid.h"

namespace {

constexpr float sampleStep = 0.1f;  // the grid the floor is sampled on, in walk units

struct Paint {
    std::array<float, 3> colour;
    float opacity;
};
enum PaintIndex { paintFloor, paintEdge, paintMarker, paintBandA, paintBandB, paintBandC };
constexpr std::array<Paint, 6> paints = {{
    {{0.15f, 0.85f, 1.0f}, 0.35f},  // walkable floor
    {{1.0f, 1.0f, 1.0f}, 1.0f},     // its edge
    {{1.0f, 0.0f, 0.0f}, 1.0f},     // a hotspot's position
    {{1.0f, 0.5f, 0.0f}, 0.55f},    // reach bands, by the hotspot's place in its scene
    {{1.0f, 0.15f, 0.85f}, 0.55f},
    {{1.0f, 0.95f, 0.1f}, 0.55f},
}};

// Each hotspot's band: by its place in its scene, so neighbours differ.
constexpr std::array<PaintIndex, hotspotCount> hotspotPaints = {
    paintBandA, paintBandC, paintBandC, paintBandA, paintBandB, paintBandB, paintBandA, paintBandA};

// Each sample: -2 refused, -1 allowed with nothing named, else the hotspot named there.
struct FloorSamples {
    int nx = 0, ny = 0;
    float x0 = 0, y0 = 0;  // placement frame of sample (0, 0)
    std::vector<int8_t> cells;
    int8_t at(int i, int j) const {
        if (i < 0 || j < 0 || i >= nx || j >= ny) return -2;
        return cells[size_t(j) * size_t(nx) + size_t(i)];
    }
};

FloorSamples sampleFloor(const SceneOutline &outline) {
    const PlacementBounds b = placementBounds(outline);
    FloorSamples s;
    s.x0 = std::floor(b.lowX) - 1.0f;
    s.y0 = std::floor(b.lowY) - 1.0f;
    s.nx = int((b.highX + 1.0f - s.x0) / sampleStep) + 2;
    s.ny = int((b.highY + 1.0f - s.y0) / sampleStep) + 2;
    s.cells.assign(size_t(s.nx) * size_t(s.ny), -2);
    const float heroX = Wobbleri.parts[0].x, heroY = Wobbleri.parts[0].y;
    const int32_t named = closeObject;
    QuietStream quiet;  // mapPnpoly prints a line per call
    for (int j = 0; j < s.ny; ++j)
        for (int i = 0; i < s.nx; ++i) {
            const float x = s.x0 + sampleStep * float(i), y = s.y0 + sampleStep * float(j);
            if (!standAllowed(x, y)) continue;
            s.cells[size_t(j) * size_t(s.nx) + size_t(i)] = int8_t(hotspotNamedAt(x, y));
        }
    Wobbleri.parts[0].x = heroX;
    Wobbleri.parts[0].y = heroY;
    closeObject = named;
    return s;
}

// A flat model in the hero's placement frame, one material per paint.
struct OverlayModel {
    std::vector<ModelTriangle> triangles;

    void quad(float ax, float ay, float bx, float by, float z, PaintIndex paint) {
        const std::array<std::array<float, 2>, 4> c = {{{ax, ay}, {bx, ay}, {bx, by}, {ax, by}}};
        for (const auto &t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            ModelTriangle tri{};
            tri.material = uint8_t(paint);
            for (int k = 0; k < 3; ++k) {
                tri.corners[size_t(k)].vertex = {c[size_t(t[size_t(k)])][0],
                                                 c[size_t(t[size_t(k)])][1], z};
                tri.corners[size_t(k)].normal = {0.0f, 0.0f, 1.0f};
            }
            triangles.push_back(tri);
        }
    }
};

OverlayModel buildOverlay(const FloorSamples &s, int32_t scene) {
    auto paintOf = [](int8_t cell) {
        return cell >= 0 && cell < hotspotCount ? hotspotPaints[size_t(cell)] : paintFloor;
    };
    OverlayModel m;
    const float half = sampleStep / 2;
    // Each row in runs of one paint; a sample stands for the square around it.
    for (int j = 0; j < s.ny; ++j) {
        const float y = s.y0 + sampleStep * float(j);
        for (int i = 0; i < s.nx;) {
            const int8_t cell = s.at(i, j);
            int end = i + 1;
            while (end < s.nx && s.at(end, j) >= -1 && paintOf(s.at(end, j)) == paintOf(cell) &&
                   cell >= -1)
                ++end;
            if (cell >= -1)
                m.quad(s.x0 + sampleStep * float(i) - half, y - half,
                       s.x0 + sampleStep * float(end - 1) + half, y + half, 0.03f, paintOf(cell));
            i = end;
        }
    }
    // The edge, along every side between an allowed and a refused sample.
    const float w = 0.05f;
    for (int j = 0; j < s.ny; ++j)
        for (int i = 0; i < s.nx; ++i) {
            if (s.at(i, j) < -1) continue;
            const float x = s.x0 + sampleStep * float(i), y = s.y0 + sampleStep * float(j);
            if (s.at(i - 1, j) < -1)
                m.quad(x - half - w, y - half, x - half + w, y + half, 0.05f, paintEdge);
            if (s.at(i + 1, j) < -1)
                m.quad(x + half - w, y - half, x + half + w, y + half, 0.05f, paintEdge);
            if (s.at(i, j - 1) < -1)
                m.quad(x - half, y - half - w, x + half, y - half + w, 0.05f, paintEdge);
            if (s.at(i, j + 1) < -1)
                m.quad(x - half, y + half - w, x + half, y + half + w, 0.05f, paintEdge);
        }
    for (int32_t id = 0; id < hotspotCount; ++id) {
        float x = 0.0f, y = 0.0f;
        if (hotspotScene(id) == scene && hotspotSpot(id, x, y))
            m.quad(x - 0.25f, y - 0.25f, x + 0.25f, y + 0.25f, 0.07f, paintMarker);
    }
    return m;
}

// The scene drawn once more with only the overlay in it, lit by a plain white ambient light so
// that every pixel shows its paint's own colour.
void drawOverlayFrame(OverlayModel &overlay, std::vector<unsigned char> &rgb,
                      std::vector<float> &depth) {
    ModelPart part{};
    for (size_t k = 0; k < paints.size(); ++k) {
        const Paint &p = paints[k];
        part.materials[k].ambientDiffuse = {p.colour[0], p.colour[1], p.colour[2], 1.0f};
        part.materials[k].specular = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    part.triangleCount = int32_t(overlay.triangles.size());
    part.triangles = overlay.triangles.data();
    const Model overlayModel{0, 1, &part};

    std::array<Model *, 10> models = {&Miekka, &Meduusa,     &Wobbleri, &Box,  &Talo,
                                      &Beach,  &Beachhouses, &Bank,     &Land, &Button};
    std::array<Model, 10> saved{};
    for (size_t k = 0; k < models.size(); ++k) {
        saved[k] = *models[k];
        *models[k] = Model{0, 0, nullptr};
    }
    Wobbleri = overlayModel;
    // Texture 0 has no image, so the scenes' texturing leaves the paints alone.
    const std::array<GLuint, textureCount> textures = textureObjects;
    textureObjects.fill(0);
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f}, none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, white);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, none);
    glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    drawScene();
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    rgb.resize(size_t(overlayWidth) * overlayHeight * 3);
    depth.resize(size_t(overlayWidth) * overlayHeight);
    glReadPixels(0, 0, overlayWidth, overlayHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glReadPixels(0, 0, overlayWidth, overlayHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());

    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glLightfv(GL_LIGHT0, GL_AMBIENT, fLowLight);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, fBrightLight);
    glLightfv(GL_LIGHT0, GL_SPECULAR, fBrightLight);
    textureObjects = textures;
    for (size_t k = 0; k < models.size(); ++k) *models[k] = saved[k];
}

}  // namespace

void paintWalkOverlay(int32_t scene, std::vector<unsigned char> &rgb,
                      const std::vector<float> &depth) {
    const SceneOutline outline = sceneOutline(scene);
    if (outline.count == 0 || Wobbleri.partCount == 0) return;
    const FloorSamples samples = sampleFloor(outline);
    OverlayModel overlay = buildOverlay(samples, scene);
    std::vector<unsigned char> overRgb;
    std::vector<float> overDepth;
    drawOverlayFrame(overlay, overRgb, overDepth);

    // GL's rows run bottom to top; the picture's top to bottom.
    for (int row = 0; row < panelTop; ++row) {
        const size_t gl = size_t(overlayHeight - 1 - row) * overlayWidth;
        const size_t pic = size_t(row) * overlayWidth;
        for (int x = 0; x < overlayWidth; ++x) {
            const float d = overDepth[gl + size_t(x)];
            if (d >= 1.0f || d > depth[pic + size_t(x)] + 1e-6f) continue;
            const unsigned char *o = &overRgb[(gl + size_t(x)) * 3];
            const Paint *match = nullptr;
            for (const Paint &p : paints) {
                bool same = true;
                for (int c = 0; c < 3; ++c)
                    same = same &&
                           std::abs(int(o[c]) - int(std::lround(p.colour[size_t(c)] * 255))) <= 3;
                if (same) match = &p;
            }
            if (!match) continue;
            unsigned char *px = &rgb[(pic + size_t(x)) * 3];
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<unsigned char>(std::lround(
                    float(px[c]) * (1.0f - match->opacity) + float(o[c]) * match->opacity));
        }
    }
}

void paintWalkOverlayOnFrame(int32_t scene, std::vector<unsigned char> &rgb) {
    std::vector<float> depth(size_t(overlayWidth) * overlayHeight), rows(depth.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, overlayWidth, overlayHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // GL's rows run bottom to top; the picture's top to bottom.
    for (int row = 0; row < overlayHeight; ++row)
        std::copy_n(&depth[size_t(overlayHeight - 1 - row) * overlayWidth], overlayWidth,
                    &rows[size_t(row) * overlayWidth]);
    paintWalkOverlay(scene, rgb, rows);
}
