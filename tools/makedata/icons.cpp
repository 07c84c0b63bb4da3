// SPDX-License-Identifier: MIT
// icons.cpp -- the five 64 x 64 inventory icons, drawn with anti-aliased shapes on black
#include <cmath>
#include <vector>

#include "makedata.h"
#include "painter.h"
#include "writers.h"

namespace {

using namespace painter;

// Paints each icon by layering shapes on its own fresh canvas and writes the results out as TGA
// files. Coordinates are pixels with y growing downwards. Shapes are built by joining, clipping or
// growing simpler ones, then filled from back to front, so the order of the fills decides what
// stays visible. The drawing functions share no state and return their canvas by value; makeIcons
// at the end runs them one by one.
constexpr int iconSize = 64;

Canvas icon() {
    return Canvas(iconSize, iconSize);
}

// The inner radius is 22% of the outer, which gives thin points: size 5.5 has an inner radius of
// 1.21.
void addTwinkle(Canvas &canvas, Vec centre, double size, Colour colour) {
    canvas.fill(star(centre, size, size * 0.22, 4, 0), flat(colour));
}

Canvas drawWand() {
    Canvas c = icon();
    const Vec tip{41, 23}, end{10, 56};
    // Unit vector up the stick, about (0.68, -0.73). With across at right angles to it, offsets
    // can be given in pixels along and across the slanted stick.
    const Vec along = (tip - end) * (1.0 / length(tip - end));
    const Vec across{-along.y, along.x};
    // The stick: violet lacquer with white end caps, lit along its upper edge.
    const Shape stick = segment(end, tip, 3.6);
    c.fillOutlined(stick,
                   gradient(end + across * 3.6, rgb(0xb48cff), end - across * 3.6, rgb(0x4a1e9e)),
                   rgb(0x1c0840));
    // The cap's segment has radius 4 against the stick's 3.6, so clipping it to the stick leaves
    // the stick's own outline as the cap's sides.
    c.fill(intersect(stick, segment(end, end + along * 7, 4)), flat(rgb(0xf4f4ff)));
    c.fill(intersect(stick, segment(tip - along * 6, tip, 4)), flat(rgb(0xf4f4ff)));
    c.fill(segment(end + along * 9 + across * 1.6, tip - along * 8 + across * 1.6, 0.8),
           flat(rgb(0xe0d0ff)), 0.8);
    // The star on its tip, golden with a warm rim and a glint.
    const Vec centre{44, 21};
    const Shape body = star(centre, 16, 7, 5, 0.2);
    // The halo goes down before the star, so only the part that grow adds outside the body stays
    // visible.
    c.fill(grow(body, 3.5), flat(rgb(0x5a3000)), 0.5);
    c.fillOutlined(body, gradient({36, 6}, rgb(0xfff6a0), {54, 32}, rgb(0xffa400)), rgb(0xa85a00),
                   1.5);
    c.fill(star(centre + Vec{-3, -3}, 6.5, 2.8, 5, 0.2), flat(rgb(0xfffde8)), 0.75);
    // Sparkles around it.
    addTwinkle(c, {21, 12}, 5.5, rgb(0xffffff));
    addTwinkle(c, {58, 44}, 4.5, rgb(0xbff4ff));
    addTwinkle(c, {27, 33}, 3.0, rgb(0xfff2a0));
    addTwinkle(c, {60, 6}, 3.0, rgb(0xffffff));
    return c;
}

Canvas drawHat() {
    Canvas c = icon();
    const Colour rim = rgb(0x0a1640);
    // A top hat, seen a little from above: brim, crown, band and the crown's top.
    const Shape brim = ellipse({32, 50}, 29, 8.5);
    c.fillOutlined(brim, gradient({10, 42}, rgb(0x5c8cff), {50, 60}, rgb(0x1a3ca8)), rim);
    // The sides taper from 36 wide at y = 14 to 30 wide at y = 50. The ellipse has the same
    // half-width of 15 there, so it rounds the bottom edge without a step.
    const Shape crown =
        unite(polygon({{14, 14}, {50, 14}, {47, 50}, {17, 50}}), ellipse({32, 50}, 15, 4.5));
    c.fillOutlined(crown, gradient({14, 30}, rgb(0x6e9bff), {50, 30}, rgb(0x1f44b8)), rim);
    // The slab spans the whole canvas width, so the crown's sloping sides alone set the band's
    // ends.
    const Shape band = intersect(crown, polygon({{0, 38}, {64, 38}, {64, 47}, {0, 47}}));
    c.fill(unite(band, intersect(ellipse({32, 47}, 15.5, 4.5), grow(crown, 0.5))),
           gradient({14, 40}, rgb(0xff5a4a), {50, 46}, rgb(0xb01020)));
    c.fill(polygon({{14, 38}, {50, 38}, {50, 39.2}, {14, 39.2}}), flat(rgb(0xff9a8a)), 0.7);
    // Half-width 18 about x = 32 runs from 14 to 50, meeting the crown's upper corners.
    const Shape top = ellipse({32, 14}, 18, 5);
    c.fillOutlined(top, gradient({20, 10}, rgb(0xa8c4ff), {44, 18}, rgb(0x4a72e0)), rim, 1.0);
    // Sheen down the crown's lit side.
    c.fill(polygon({{20, 19}, {24, 19}, {23, 36}, {20.5, 36}}), flat(rgb(0xd8e6ff)), 0.55);
    c.fill(ellipse({18, 48}, 6, 1.6, -0.15), flat(rgb(0xc0d4ff)), 0.5);
    return c;
}

Canvas drawSausage() {
    Canvas c = icon();
    // A plump sausage in a gentle bend, twisted shut at both ends, with a wavy line
    // of mustard along its back.
    const Vec bend{32, 59};
    const double spineRadius = 30, thickness = 9.5;
    // Maps t from 0 to 1 onto an arc above bend, from left to right. At t = 0.5 the angle is pi /
    // 2, so radius 30 gives (32, 29), the top of the arch.
    auto onBend = [&](double t, double radius) {
        const double a = pi * (0.28 + 0.44 * t);
        return Vec{bend.x - radius * std::cos(a), bend.y - radius * std::sin(a)};
    };
    std::vector<Vec> spine;
    for (int i = 0; i <= 24; ++i) spine.push_back(onBend(i / 24.0, spineRadius));
    const Colour rim = rgb(0x4a1008);
    for (const double t : {0.0, 1.0}) {
        const Vec end = onBend(t, spineRadius);
        const Vec out =
            (end - onBend(0.5, spineRadius)) * (1.0 / length(end - onBend(0.5, spineRadius)));
        // The twisted ends must come before the body: each starts 6.5 beyond the spine's end,
        // within the body's thickness of 9.5, so the body hides the join.
        c.fillOutlined(segment(end + out * (thickness - 3), end + out * (thickness + 1.5), 2.2),
                       flat(rgb(0xd06a44)), rim, 1.0);
    }
    const Shape body = stroke(spine, thickness);
    c.fillOutlined(
        body,
        [&](Vec p) {
            // Shades by distance from the bend's centre, so the light follows the curve: 20.5
            // (inner edge) gives 0, 30 gives 0.5 and 39.5 (outer edge) gives 1.
            const double d = length(p - bend);
            return mix(rgb(0x8a2412), rgb(0xf08868),
                       (d - spineRadius + thickness) / (2 * thickness));
        },
        rim);
    std::vector<Vec> glint;
    for (int i = 2; i <= 22; ++i) glint.push_back(onBend(i / 24.0, spineRadius + 6));
    c.fill(stroke(glint, 1.1), flat(rgb(0xffe0d0)), 0.75);
    std::vector<Vec> mustard;
    for (int i = 0; i <= 60; ++i) {
        // Stops a tenth short of either end. The wave swings the radius between 27.5 and 34.5, so
        // even the 2.9 stroke stays inside the body's 20.5 to 39.5.
        const double t = 0.1 + 0.8 * i / 60.0;
        mustard.push_back(onBend(t, spineRadius + 1 + 3.5 * std::sin(t * 2 * pi * 3.5)));
    }
    // The wider dark stroke goes first and leaves a 0.8 rim round the yellow one.
    c.fill(stroke(mustard, 2.9), flat(rgb(0x7a5200)));
    c.fill(stroke(mustard, 2.1), gradient({10, 20}, rgb(0xfff48a), {54, 44}, rgb(0xf0b000)));
    return c;
}

Canvas drawCar() {
    Canvas c = icon();
    const Colour rim = rgb(0x4a0808);
    // A toy car from the side: red body, cabin with sky-blue windows, chunky wheels.
    const Shape body = roundedBox({32, 38}, 28, 9, 6);
    const Shape cabin = polygon({{15, 31}, {21, 16}, {42, 16}, {51, 31}});
    // Joining the two before filling gives one outline round the whole car, with no line where
    // cabin meets body. Growing the cabin leaves red frames round the windows.
    const Shape shell = unite(body, grow(cabin, 2.5));
    c.fillOutlined(shell, gradient({32, 14}, rgb(0xff6a5a), {32, 48}, rgb(0xb8141a)), rim);
    c.fill(polygon({{19.5, 30}, {24, 19}, {31, 19}, {31, 30}}),
           gradient({22, 19}, rgb(0xe8fbff), {30, 30}, rgb(0x58b8f0)));
    c.fill(polygon({{34, 30}, {34, 19}, {40.5, 19}, {47, 30}}),
           gradient({36, 19}, rgb(0xe8fbff), {44, 30}, rgb(0x58b8f0)));
    c.fill(roundedBox({32, 33}, 24, 0.7, 0.7), flat(rgb(0x7a0c10)), 0.8);
    c.fill(roundedBox({30, 36}, 3, 0.9, 0.9), flat(rgb(0xffe0d8)));
    c.fill(roundedBox({56.5, 36}, 2.5, 2.6, 1.2), flat(rgb(0xfff27a)));
    c.fill(roundedBox({7.5, 36}, 1.8, 2.2, 1.0), flat(rgb(0xffa020)));
    c.fill(roundedBox({32, 45.5}, 26, 1.3, 1.3), flat(rgb(0xd0d4dc)));
    c.fill(roundedBox({26, 23}, 10, 1.0, 1.0), flat(rgb(0xffffff)), 0.35);
    for (const double x : {17.0, 47.0}) {
        // Discs go from largest to smallest, each leaving a ring of the one before; the gradients
        // move with x so both wheels are shaded alike.
        c.fill(circle({x, 47}, 9.0), flat(rgb(0x101014)));
        c.fill(circle({x, 47}, 7.5),
               gradient({x - 5, 42}, rgb(0x707480), {x + 5, 52}, rgb(0x2c2e34)));
        c.fill(circle({x, 47}, 4.0),
               gradient({x - 3, 44}, rgb(0xffffff), {x + 3, 50}, rgb(0xa0a6b4)));
        c.fill(circle({x, 47}, 1.4), flat(rgb(0x6a6e78)));
    }
    return c;
}

Canvas drawToilet() {
    Canvas c = icon();
    const Colour rim = rgb(0x3c4a64);
    // Fixed to canvas positions, so the parts that share this paint look lit by one light.
    const Paint porcelain = gradient({10, 8}, rgb(0xffffff), {54, 60}, rgb(0xa8b8d0));
    // A small WC from the side: cistern at the back, bowl with a blue seat, pedestal.
    c.fillOutlined(roundedBox({32, 52}, 10, 8, 3), porcelain, rim);
    // Keeps the ellipse only from y = 36 down. The rounded box joined to it next spans y = 35 to
    // 40 and covers the straight cut.
    const Shape bowl =
        intersect(ellipse({34, 38}, 22, 14), polygon({{0, 36}, {64, 36}, {64, 64}, {0, 64}}));
    c.fillOutlined(unite(bowl, roundedBox({33, 37.5}, 22, 2.5, 2.5)), porcelain, rim);
    c.fillOutlined(roundedBox({14, 20}, 9, 14, 3), porcelain, rim);
    c.fillOutlined(roundedBox({14, 6.5}, 10.5, 2.2, 2.2),
                   gradient({4, 4}, rgb(0xffffff), {24, 9}, rgb(0xc0cce0)), rim, 1.0);
    // The seat, lying on the bowl's rim.
    c.fill(roundedBox({36, 33.5}, 21, 2.2, 2.2),
           gradient({16, 31}, rgb(0x9ad8ff), {56, 36}, rgb(0x2a7ad8)));
    // The chrome flush lever, and the glaze's shine on bowl and cistern.
    c.fill(roundedBox({8, 13}, 4, 1.3, 1.3, -0.1), flat(rgb(0xbcc2ce)));
    c.fill(circle({11.5, 13}, 1.8), flat(rgb(0xf0f2f8)));
    c.fill(ellipse({26, 43}, 9, 2.2, 0.25), flat(rgb(0xffffff)), 0.8);
    c.fill(roundedBox({10, 22}, 1.2, 8, 1.2), flat(rgb(0xffffff)), 0.8);
    return c;
}

}  // namespace

// File names don't all follow the drawing functions: the toilet goes to mini.tga.
void makeIcons(const std::string &dir) {
    writeTga(dir + "/wand.tga", drawWand(), 32);
    writeTga(dir + "/hat.tga", drawHat(), 32);
    writeTga(dir + "/rubbersausage.tga", drawSausage(), 32);
    writeTga(dir + "/car.tga", drawCar(), 32);
    writeTga(dir + "/mini.tga", drawToilet(), 32);
}
