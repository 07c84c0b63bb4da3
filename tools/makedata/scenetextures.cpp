// SPDX-License-Identifier: MIT
// scenetextures.cpp -- paints the house, beach and button textures (talo, beach, button .tga)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "atlas.h"
#include "blockletters.h"
#include "makedata.h"
#include "painter.h"
#include "writers.h"

namespace {

using atlas::Region;
using painter::Canvas;
using painter::Colour;
using painter::lerp;
using painter::mix;
using painter::shade;

// A texture's canvas: rows from t = 0 up, and the rounding the textures were first made with.
Canvas texture() {
    return Canvas(atlas::size, atlas::size, true, painter::Rounding::single);
}

void fill(Canvas &c, Region r, Colour colour) {
    c.rect(r.x0, r.y0, r.x1, r.y1, colour);
}

// The same noise for the same pixel on every run.
float noise(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffff) / 65535.0f;
}

// Tall block letters of cellW x cellH pixels, the text's bottom-left corner at (x, y).
void text(Canvas &c, float x, float y, float cellW, float cellH, const char *s, Colour ink) {
    auto px = [](float v) { return int(std::lround(v)); };
    for (const BlockCell &b : blockCells(s, BlockSize::tall))
        c.rect(px(x + float(b.column) * cellW), px(y + float(b.row) * cellH),
               px(x + float(b.column + 1) * cellW), px(y + float(b.row + 1) * cellH), ink);
}

// Wide floorboards with dark seams and a little grain.
void paintPlanks(Canvas &c, Region r) {
    const Colour wood{0.80f, 0.56f, 0.33f};
    const int board = 16;
    for (int y = r.y0; y < r.y1; ++y) {
        const int row = (y - r.y0) / board;
        const int offset = (row % 2) * 64;
        for (int x = r.x0; x < r.x1; ++x) {
            const int plank = ((x - r.x0 + offset) / 128) + row * 3;
            const float tone = 0.88f + 0.16f * noise(plank, row, 7);
            const float grain = 0.04f * std::sin(float(x) * 0.35f + float(y % board) * 1.7f +
                                                 noise(row, plank, 3) * 6.0f);
            Colour p = shade(wood, tone + grain);
            if ((y - r.y0) % board == 0 || (x - r.x0 + offset) % 128 == 0) p = shade(wood, 0.55f);
            c.set(x, y, p);
        }
    }
}

void paintWallpaper(Canvas &c, Region r) {
    const Colour base{1.0f, 0.93f, 0.74f}, stripe{0.99f, 0.84f, 0.62f};
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) c.set(x, y, ((x - r.x0) / 16) % 2 ? stripe : base);
    for (int y = r.y0 + 16; y < r.y1; y += 32)
        for (int x = r.x0 + 8; x < r.x1; x += 32)
            c.disc(float(x), float(y), 3.0f, {0.95f, 0.6f, 0.45f});
}

void paintDoor(Canvas &c, Region r) {
    const Colour frame{0.45f, 0.27f, 0.14f}, wood{0.66f, 0.40f, 0.2f}, panel{0.58f, 0.34f, 0.16f};
    fill(c, r, frame);
    c.rect(r.x0 + 5, r.y0, r.x1 - 5, r.y1 - 5, wood);
    c.rect(r.x0 + 11, r.y0 + 12, r.x1 - 11, r.y0 + 56, panel);
    c.rect(r.x0 + 11, r.y0 + 66, r.x1 - 11, r.y1 - 14, panel);
    c.disc(float(r.x1 - 15), float(r.y0 + 61), 3.5f, {1.0f, 0.82f, 0.2f});
}

void paintWindow(Canvas &c, Region r) {
    const Colour frame{1.0f, 1.0f, 1.0f};
    fill(c, r, frame);
    for (int y = r.y0 + 5; y < r.y1 - 5; ++y) {
        const float k = float(y - r.y0) / float(r.y1 - r.y0);
        for (int x = r.x0 + 5; x < r.x1 - 5; ++x)
            c.set(x, y, mix({0.55f, 0.8f, 1.0f}, {0.3f, 0.6f, 0.98f}, k));
    }
    c.disc(float(r.x0 + 44), float(r.y0 + 44), 8.0f, {1.0f, 0.9f, 0.3f});
    c.rect(r.x0 + 5, r.y0 + 5, r.x1 - 5, r.y0 + 16, {0.45f, 0.8f, 0.35f});  // a hill outside
    const int mx = (r.x0 + r.x1) / 2, my = (r.y0 + r.y1) / 2;
    c.rect(mx - 2, r.y0, mx + 2, r.y1, frame);
    c.rect(r.x0, my - 2, r.x1, my + 2, frame);
}

void paintRug(Canvas &c, Region r) {
    const Colour red{0.82f, 0.2f, 0.22f}, gold{1.0f, 0.78f, 0.25f};
    fill(c, r, gold);
    c.rect(r.x0 + 6, r.y0 + 6, r.x1 - 6, r.y1 - 6, red);
    const float cx = float(r.x0 + r.x1) / 2, cy = float(r.y0 + r.y1) / 2;
    for (int y = r.y0 + 10; y < r.y1 - 10; ++y)
        for (int x = r.x0 + 10; x < r.x1 - 10; ++x) {
            const float d = std::fabs(float(x) - cx) / 2.0f + std::fabs(float(y) - cy);
            if (int(d) % 12 < 3) c.set(x, y, gold);
        }
}

// The mystical refrigerator, framed.
void paintPicture(Canvas &c, Region r) {
    fill(c, r, {0.85f, 0.62f, 0.2f});
    c.rect(r.x0 + 5, r.y0 + 5, r.x1 - 5, r.y1 - 5, {0.6f, 0.85f, 1.0f});
    c.disc(float(r.x0 + 32), float(r.y0 + 36), 20.0f, {1.0f, 0.95f, 0.6f});  // its glow
    c.rect(r.x0 + 22, r.y0 + 12, r.x1 - 22, r.y1 - 10, {0.97f, 0.97f, 1.0f});
    c.rect(r.x0 + 22, r.y0 + 34, r.x1 - 22, r.y0 + 36, {0.6f, 0.65f, 0.75f});
    c.rect(r.x1 - 27, r.y0 + 38, r.x1 - 25, r.y0 + 46, {0.5f, 0.5f, 0.6f});
    c.rect(r.x1 - 27, r.y0 + 24, r.x1 - 25, r.y0 + 31, {0.5f, 0.5f, 0.6f});
}

void paintTalo(const std::string &dir) {
    Canvas c = texture();
    paintPlanks(c, atlas::planks);
    paintWallpaper(c, atlas::wallpaper);
    paintDoor(c, atlas::door);
    paintWindow(c, atlas::window);
    fill(c, atlas::ceiling, {1.0f, 0.98f, 0.93f});
    paintRug(c, atlas::rug);
    paintPicture(c, atlas::picture);
    fill(c, atlas::skirting, {0.55f, 0.36f, 0.2f});
    fill(c, atlas::houseWhite, {1.0f, 1.0f, 1.0f});
    writeTga(dir + "/talo.tga", c, 24);
}

void paintSand(Canvas &c, Region r) {
    const Colour sand{0.98f, 0.87f, 0.6f};
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const float n = noise(x, y, 11);
            Colour p = shade(sand, 0.95f + 0.06f * noise(x / 4, y / 4, 5));
            if (n > 0.93f) p = shade(sand, 0.86f);
            if (n < 0.03f) p = {1.0f, 0.96f, 0.85f};
            c.set(x, y, p);
        }
}

void paintSea(Canvas &c, Region r, Colour water) {
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const float wave = std::sin(float(x) * 0.2f + 3.0f * std::sin(float(y) * 0.15f));
            Colour p = shade(water, 0.97f + 0.05f * noise(x / 3, y / 3, 17));
            if (wave > 0.93f && (y / 6) % 2 == 0) p = mix(p, {0.85f, 0.95f, 1.0f}, 0.5f);
            c.set(x, y, p);
        }
}

// Wet sand at the bottom, a band of surf and clear shallow water at the top, which deepens on
// past the deep colour towards the top edge.
void paintShore(Canvas &c, Region r) {
    for (int y = r.y0; y < r.y1; ++y) {
        const float k = float(y - r.y0) / float(r.y1 - r.y0 - 1);
        for (int x = r.x0; x < r.x1; ++x) {
            const float edge = 0.45f + 0.06f * std::sin(float(x) * 0.3f);
            Colour p = mix({0.9f, 0.78f, 0.52f}, {0.82f, 0.7f, 0.5f}, k / edge);
            if (k > edge) p = {1.0f, 1.0f, 1.0f};
            if (k > edge + 0.12f)
                p = lerp({0.45f, 0.85f, 0.9f}, {0.2f, 0.62f, 0.88f}, (k - edge) * 2);
            c.set(x, y, p);
        }
    }
}

void paintBeach(const std::string &dir) {
    Canvas c = texture();
    paintSand(c, atlas::sand);
    paintSea(c, atlas::sea, {0.2f, 0.62f, 0.88f});
    paintShore(c, atlas::shore);
    paintSea(c, atlas::deepSea, {0.16f, 0.5f, 0.82f});
    fill(c, atlas::beachWhite, {1.0f, 1.0f, 1.0f});
    writeTga(dir + "/beach.tga", c, 24);
}

void paintButton(const std::string &dir) {
    Canvas c = texture();
    const Colour red{0.92f, 0.08f, 0.08f}, yellow{1.0f, 0.82f, 0.1f}, black{0.08f, 0.08f, 0.08f};
    // The cap's dome, wrapped round from its rim (t = 0) to its top (t = 1): red, lighter
    // towards the top.
    const Region top = atlas::capTop;
    for (int y = top.y0; y < top.y1; ++y)
        for (int x = top.x0; x < top.x1; ++x) {
            const float k = float(y - top.y0) / float(top.y1 - top.y0 - 1);
            c.set(x, y, mix(red, {1.0f, 0.5f, 0.45f}, k * k));
        }
    fill(c, atlas::capSide, red);
    fill(c, atlas::buttonWhite, {1.0f, 1.0f, 1.0f});
    // The base's band wraps once round: PANIC on the front half, centred a quarter of the way
    // round, which faces the camera, and again on the back.
    const Region band = atlas::label;
    fill(c, band, yellow);
    c.rect(band.x0, band.y0, band.x1, band.y0 + 6, black);
    c.rect(band.x0, band.y1 - 6, band.x1, band.y1, black);
    // Narrow letters, so that the word stays on the part of the band that faces the camera.
    const float cellW = 2.4f, cellH = 6.0f, width = 29 * cellW;
    for (float centre : {64.0f, 192.0f})
        text(c, float(band.x0) + centre - width / 2, float(band.y0) + 11.0f, cellW, cellH, "PANIC",
             black);
    const Region stripes = atlas::hazard;
    for (int y = stripes.y0; y < stripes.y1; ++y)
        for (int x = stripes.x0; x < stripes.x1; ++x)
            c.set(x, y, ((x + y) / 16) % 2 ? yellow : black);
    writeTga(dir + "/button.tga", c, 24);
}

}  // namespace

void makeSceneTextures(const std::string &dir) {
    paintTalo(dir);
    paintBeach(dir);
    paintButton(dir);
}
