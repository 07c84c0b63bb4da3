// SPDX-License-Identifier: MIT
// appicon.cpp -- the program's 32 x 32, 16-colour icon (wobbler.ico, the window's wobbler.bmp)
// and the same art drawn afresh at every desktop icon size (icons/wobbler-N.png)
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "makedata.h"
#include "painter.h"
#include "writers.h"

namespace {

using namespace painter;

constexpr int side = 32;

// Entry 0 is the background: black, and see-through in the icon's mask.
constexpr std::array<int, 16> palette = {
    0x000000,  // background
    0x0a3424,  // outline
    0x1d7a4e,  // body, shadow
    0x2fae6c,  // body
    0x62d894,  // body, lit
    0xc4fadc,  // shine
    0xffffff,  // eye white
    0x141420,  // pupil (not pure black, so it never reads as background)
    0xa81c2c,  // mouth
    0xff6c84,  // tongue
    0x4cb8ff,  // sweat drop
    0xd4f2ff,  // sweat drop shine
    0xd86c10,  // feet
    0xffaa48,  // feet, lit
    0xff94a4,  // cheeks
    0x8a98a8,  // eye shade
};

// Paints shapes laid out on the 32 x 32 grid onto a canvas of any size, so each
// size is drawn from the outlines themselves instead of stretching pixels.
struct ScaledCanvas {
    Canvas canvas;
    double k;  // canvas pixels per grid unit

    explicit ScaledCanvas(int size) : canvas(size, size), k(size / double(side)) {}

    Shape toCanvas(const Shape &shape) const {
        const double s = k;
        return [shape, s](Vec p) { return shape(p * (1 / s)) * s; };
    }
    Paint toCanvas(const Paint &paint) const {
        const double s = k;
        return [paint, s](Vec p) { return paint(p * (1 / s)); };
    }
    void fill(const Shape &shape, const Paint &paint) {
        canvas.fill(toCanvas(shape), toCanvas(paint));
    }
    void fillOutlined(const Shape &shape, const Paint &paint, Colour rim, double width) {
        // Below a pixel an outline blurs into what it should set apart.
        canvas.fillOutlined(toCanvas(shape), toCanvas(paint), rim, std::max(width * k, 0.8));
    }
};

// Wobbler himself, round and a little too warm: body, feet, eyes, a grin and a drop of sweat.
Canvas drawWobbler(int size) {
    ScaledCanvas c(size);
    const Colour outline = rgb(palette[1]);
    for (const double x : {10.5, 21.5})
        c.fillOutlined(ellipse({x, 27.5}, 5, 2.6),
                       gradient({x - 3, 26}, rgb(palette[13]), {x + 3, 30}, rgb(palette[12])),
                       outline, 1.0);
    const Shape body = ellipse({16, 16.5}, 13.2, 12);
    c.fillOutlined(
        body,
        [](Vec p) {
            const double d = length(p - Vec{11, 10}) / 20.0;
            return d < 0.45 ? mix(rgb(palette[4]), rgb(palette[3]), (d - 0.25) / 0.2)
                            : mix(rgb(palette[3]), rgb(palette[2]), (d - 0.7) / 0.2);
        },
        outline, 1.2);
    c.fill(ellipse({9.5, 8.5}, 3.2, 1.8, -0.6), flat(rgb(palette[5])));
    for (const double x : {11.0, 20.5}) {
        c.fillOutlined(ellipse({x, 14}, 3.6, 4.4), flat(rgb(palette[6])), outline, 0.9);
        c.fill(circle({x + 1.0, 15}, 2.0), flat(rgb(palette[7])));
        c.fill(circle({x + 0.3, 14.2}, 0.7), flat(rgb(palette[6])));
    }
    c.fill(ellipse({6.5, 19.5}, 2, 1.3), flat(rgb(palette[14])));
    c.fill(ellipse({25.5, 19.5}, 2, 1.3), flat(rgb(palette[14])));
    const Shape mouth =
        intersect(ellipse({16, 20}, 6, 4.5), polygon({{0, 20}, {32, 20}, {32, 32}, {0, 32}}));
    c.fillOutlined(mouth, flat(rgb(palette[8])), outline, 0.8);
    c.fill(intersect(mouth, ellipse({16, 24.5}, 3.2, 2)), flat(rgb(palette[9])));
    const Shape drop =
        unite(circle({27.5, 6.5}, 2.4), polygon({{25.3, 5.6}, {27.5, 1}, {29.7, 5.6}}));
    c.fillOutlined(drop, flat(rgb(palette[10])), outline, 0.8);
    c.fill(circle({26.8, 6}, 0.8), flat(rgb(palette[11])));
    return c.canvas;
}

// Each pixel takes the nearest palette colour; pixels the shapes barely touch stay background.
IndexedImage quantise(const Canvas &canvas) {
    IndexedImage image{side, palette, std::vector<uint8_t>(side * side, 0)};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const Pixel &px = canvas.at(x, y);
            if (px.alpha < 0.5) continue;
            double best = std::numeric_limits<double>::max();
            for (size_t i = 1; i < palette.size(); ++i) {
                const Colour p = rgb(palette[i]);
                const double dr = px.colour.r - p.r, dg = px.colour.g - p.g, db = px.colour.b - p.b;
                const double d = 0.3 * dr * dr + 0.59 * dg * dg + 0.11 * db * db;
                if (d < best) {
                    best = d;
                    image.indices[static_cast<size_t>(y * side + x)] = static_cast<uint8_t>(i);
                }
            }
        }
    }
    return image;
}

// The desktop's icon theme sizes.
constexpr std::array<int, 6> pngSizes = {16, 32, 48, 64, 128, 256};

}  // namespace

void makeAppIcon(const std::string &dir) {
    const IndexedImage image = quantise(drawWobbler(side));
    writeIco(dir + "/wobbler.ico", image);
    writeBmp(dir + "/wobbler.bmp", image);
    // Anti-aliased and in full colour: a desktop draws these beside other programs' icons.
    mkdir((dir + "/icons").c_str(), 0755);
    for (const int size : pngSizes)
        writePng(dir + "/icons/wobbler-" + std::to_string(size) + ".png", drawWobbler(size));
}
