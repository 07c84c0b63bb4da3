// SPDX-License-Identifier: MIT
// painter.cpp -- the canvas: pixel paint for the textures, anti-aliased shapes for the icons
#include "painter.h"

namespace painter {

uint8_t Canvas::byte(double v) const {
    // Clamping before scaling keeps the result within 0 to 255; narrowing to float can tip a value
    // near a half to the neighbouring byte.
    if (rounding == Rounding::single)
        return static_cast<uint8_t>(std::lround(std::clamp(float(v), 0.0f, 1.0f) * 255.0f));
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

void Canvas::set(int x, int y, Colour c) {
    if (contains(x, y)) at(x, y) = {c, 1.0};
}

void Canvas::blend(int x, int y, Colour c, double k) {
    if (!contains(x, y)) return;
    Pixel &p = at(x, y);
    k = std::clamp(k, 0.0, 1.0);
    // Colours are premultiplied, so white at k = 0.5 over an empty pixel leaves colour 0.5 and
    // alpha 0.5.
    p.colour = {c.r * k + p.colour.r * (1 - k), c.g * k + p.colour.g * (1 - k),
                c.b * k + p.colour.b * (1 - k)};
    p.alpha = k + p.alpha * (1 - k);
}

void Canvas::rect(int x0, int y0, int x1, int y1, Colour c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) set(x, y, c);
}

void Canvas::disc(double cx, double cy, double radius, Colour c) {
    // Coverage falls from 1 at radius - 0.5 to 0 at radius + 0.5, measured at pixel centres; blend
    // clamps the rest.
    for (int y = int(cy - radius - 2); y <= int(cy + radius + 2); ++y)
        for (int x = int(cx - radius - 2); x <= int(cx + radius + 2); ++x)
            blend(x, y, c, radius + 0.5 - std::hypot(x + 0.5 - cx, y + 0.5 - cy));
}

void Canvas::fill(const Shape &shape, const Paint &paint, double opacity) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int covered = 0;
            for (int sy = 0; sy < subSamples; ++sy)
                for (int sx = 0; sx < subSamples; ++sx)
                    if (shape({x + (sx + 0.5) / subSamples, y + (sy + 0.5) / subSamples}) < 0)
                        ++covered;
            if (covered == 0) continue;
            // The double opacity comes first, so the division keeps its fraction: 4 of 16 samples
            // at opacity 0.5 give 0.125.
            const double a = opacity * covered / (subSamples * subSamples);
            blend(x, y, paint({x + 0.5, y + 0.5}), a);
        }
    }
}

void Canvas::fillOutlined(const Shape &shape, const Paint &paint, Colour rim, double rimWidth) {
    // The grown shape is filled whole, so it must go first; the second fill then leaves only the
    // rim showing.
    fill(grow(shape, rimWidth), flat(rim));
    fill(shape, paint);
}

}  // namespace painter
