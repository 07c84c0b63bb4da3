// SPDX-License-Identifier: MIT
// outlines.cpp -- the five walk-area outlines (.crd): count line, then one "x y" per line
#include <cmath>
#include <vector>

#include "makedata.h"
#include "world.h"
#include "writers.h"

namespace {

using world::Edge;
using world::Point;

// How far beyond a visible edge its outline lies: the probes meet an edge whose normal is
// (nx, ny) at 2 max(|nx|, |ny|) from the hero's centre.
float slack(float nx, float ny, world::Meet meet) {
    const float reach = world::probe * std::max(std::fabs(nx), std::fabs(ny));
    return meet == world::Meet::view ? reach : reach - world::heroRadius;
}

// Each edge pushed outwards by its slack; the outline's corners are where the pushed edges
// meet (or, where two edges run on in one line, the corner pushed with them).
template <size_t N>
std::vector<Point> outlineOf(const std::array<Edge, N> &edges) {
    double area = 0;
    for (size_t i = 0; i < N; ++i) {
        const Point &a = edges[i].from, &b = edges[(i + 1) % N].from;
        area += double(a[0]) * b[1] - double(b[0]) * a[1];
    }
    const double turn = area > 0 ? 1.0 : -1.0;  // outwards is to the right of a ccw edge
    struct Line {
        double px, py, dx, dy, nx, ny;
    };
    std::array<Line, N> lines{};
    for (size_t i = 0; i < N; ++i) {
        const Point &a = edges[i].from, &b = edges[(i + 1) % N].from;
        const double dx = b[0] - a[0], dy = b[1] - a[1], len = std::hypot(dx, dy);
        const double nx = turn * dy / len, ny = -turn * dx / len;
        const double s = slack(float(nx), float(ny), edges[i].meet);
        lines[i] = {a[0] + nx * s, a[1] + ny * s, dx / len, dy / len, nx, ny};
    }
    std::vector<Point> out(N);
    for (size_t i = 0; i < N; ++i) {
        const Line &p = lines[(i + N - 1) % N], &q = lines[i];
        const double det = p.dx * q.dy - p.dy * q.dx;
        if (std::fabs(det) < 1e-9) {
            const Point &c = edges[i].from;
            const double s = slack(float(q.nx), float(q.ny), edges[i].meet);
            out[i] = {float(c[0] + q.nx * s), float(c[1] + q.ny * s)};
            continue;
        }
        const double t = ((q.px - p.px) * q.dy - (q.py - p.py) * q.dx) / det;
        out[i] = {float(p.px + p.dx * t), float(p.py + p.dy * t)};
    }
    return out;
}

}  // namespace

void makeOutlines(const std::string &dir) {
    writeOutline(dir + "/beach.crd", outlineOf(world::beachEdges));
    writeOutline(dir + "/talo.crd", outlineOf(world::houseEdges));
    writeOutline(dir + "/box.crd", {world::boxOutline.begin(), world::boxOutline.end()});
    writeOutline(dir + "/bank.crd", outlineOf(world::bankEdges));
    writeOutline(dir + "/land.crd", outlineOf(world::lawnEdges));
}
