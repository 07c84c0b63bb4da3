// SPDX-License-Identifier: MIT
// painter.h -- the generator's one 2D painter: colours, anti-aliased distance shapes and paints,
// and the canvas that the item icons, the scene textures, the application icon and the font are
// painted on
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "maths.h"

namespace painter {

constexpr int subSamples = 4;  // per axis: 16 samples per pixel smooth the edges

struct Vec {
    double x, y;
};
inline Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec operator*(Vec a, double s) {
    return {a.x * s, a.y * s};
}
inline double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
inline double length(Vec a) {
    return std::sqrt(dot(a, a));
}

struct Colour {
    double r, g, b;
};
// a at t = 0, b at t = 1, and on along the same line beyond both.
inline Colour lerp(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Between a and b only.
inline Colour mix(Colour a, Colour b, double t) {
    return lerp(a, b, std::clamp(t, 0.0, 1.0));
}
inline Colour shade(Colour c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}
constexpr Colour rgb(int hex) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}

// A shape is a signed distance in pixels: negative inside, so growing it by w
// gives its outline for free.
using Shape = std::function<double(Vec)>;
using Paint = std::function<Colour(Vec)>;

inline Shape circle(Vec centre, double radius) {
    return [=](Vec p) { return length(p - centre) - radius; };
}

// Close enough to a true ellipse distance for the small radii of an icon.
inline Shape ellipse(Vec centre, double rx, double ry, double angle = 0) {
    const double c = std::cos(angle), s = std::sin(angle);
    return [=](Vec p) {
        const Vec d = p - centre;
        const Vec q{(d.x * c + d.y * s) / rx, (-d.x * s + d.y * c) / ry};
        return (length(q) - 1.0) * std::min(rx, ry);
    };
}

inline Shape segment(Vec a, Vec b, double radius) {
    return [=](Vec p) {
        const Vec pa = p - a, ba = b - a;
        const double h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
        return length(pa - ba * h) - radius;
    };
}

inline Shape roundedBox(Vec centre, double halfW, double halfH, double radius, double angle = 0) {
    const double c = std::cos(angle), s = std::sin(angle);
    return [=](Vec p) {
        const Vec d = p - centre;
        const Vec q{std::fabs(d.x * c + d.y * s) - halfW + radius,
                    std::fabs(-d.x * s + d.y * c) - halfH + radius};
        const Vec outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
        return length(outside) + std::min(std::max(q.x, q.y), 0.0) - radius;
    };
}

inline Shape polygon(std::vector<Vec> points) {
    return [points](Vec p) {
        double best = dot(p - points[0], p - points[0]);
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec e = points[j] - points[i], w = p - points[i];
            const Vec b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
            best = std::min(best, dot(b, b));
            if ((points[i].y > p.y) != (points[j].y > p.y) &&
                p.x < (points[j].x - points[i].x) * (p.y - points[i].y) /
                              (points[j].y - points[i].y) +
                          points[i].x)
                inside = !inside;
        }
        return inside ? -std::sqrt(best) : std::sqrt(best);
    };
}

inline Shape star(Vec centre, double outer, double inner, int points, double angle) {
    std::vector<Vec> corners;
    for (int i = 0; i < points * 2; ++i) {
        const double a = angle + pi * i / points;
        const double r = i % 2 == 0 ? outer : inner;
        corners.push_back({centre.x + r * std::sin(a), centre.y - r * std::cos(a)});
    }
    return polygon(corners);
}

inline Shape unite(Shape a, Shape b) {
    return [=](Vec p) { return std::min(a(p), b(p)); };
}
inline Shape intersect(Shape a, Shape b) {
    return [=](Vec p) { return std::max(a(p), b(p)); };
}
inline Shape grow(Shape a, double by) {
    return [=](Vec p) { return a(p) - by; };
}

// A thick polyline, for bent and zigzag strokes.
inline Shape stroke(const std::vector<Vec> &points, double radius) {
    Shape shape = segment(points[0], points[1], radius);
    for (size_t i = 2; i < points.size(); ++i)
        shape = unite(shape, segment(points[i - 1], points[i], radius));
    return shape;
}

inline Paint flat(Colour c) {
    return [=](Vec) { return c; };
}
// Shades from one colour at `from` to another at `to`, flat beyond both ends.
inline Paint gradient(Vec from, Colour near, Vec to, Colour far) {
    const Vec axis = to - from;
    return [=](Vec p) { return mix(near, far, dot(p - from, axis) / dot(axis, axis)); };
}

// How a canvas turns a channel into a byte. The scene textures were first painted in single
// precision and keep its rounding, so that their files stay as they were.
enum class Rounding { exact, single };

// Colour premultiplied by coverage, over black.
struct Pixel {
    Colour colour{0, 0, 0};
    double alpha = 0;
};

struct Canvas {
    int width, height;
    // Row 0 is the top of the picture, or with bottomUp its bottom (texture coordinate t = 0,
    // the first row of a TGA file), as the scene textures count.
    bool bottomUp;
    Rounding rounding;
    std::vector<Pixel> pixels;

    Canvas(int w, int h, bool rowsBottomUp = false, Rounding r = Rounding::exact)
        : width(w),
          height(h),
          bottomUp(rowsBottomUp),
          rounding(r),
          pixels(static_cast<size_t>(w) * h) {}

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    const Pixel &at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    Pixel &at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    // A channel 0..1 as a byte.
    uint8_t byte(double v) const;

    // Opaque paint, pixel by pixel; what falls outside the canvas is dropped.
    void set(int x, int y, Colour c);
    void blend(int x, int y, Colour c, double k);         // c over the pixel at coverage k (0..1)
    void rect(int x0, int y0, int x1, int y1, Colour c);  // x0 y0 inclusive, x1 y1 exclusive
    // A disc with a soft one-pixel rim, from one sample per pixel: cheap, for textures.
    void disc(double cx, double cy, double radius, Colour c);

    // Anti-aliased paint: blended at the shape's coverage, from 16 samples per pixel.
    void fill(const Shape &shape, const Paint &paint, double opacity = 1.0);
    // A darker rim around a shape keeps overlapping parts apart.
    void fillOutlined(const Shape &shape, const Paint &paint, Colour rim, double rimWidth = 1.3);
};

}  // namespace painter
