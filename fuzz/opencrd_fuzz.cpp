// SPDX-License-Identifier: MIT
// opencrd_fuzz.cpp -- any bytes as a walk-area outline, read into arrays of each outline's exact
// size, then the point-in-polygon and distance tests over what was read
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "fuzzinput.h"
#include "miscmath.h"
#include "polygonpoint.h"
#include "walkareas.h"

namespace {

// The five outlines' sizes; each distinct size is tried once (they are 4, 5 and 6).
constexpr int32_t outlineCounts[] = {beachCrdCount, taloCrdCount, boxCrdCount, bankCrdCount,
                                     landCrdCount};
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float specials[] = {0.0f,    -0.0f,   1.0f,     -1.0f, 0.5f, 1e-45f,
                              -1e-45f, 3.4e38f, -3.4e38f, inf,   -inf, notANumber};

// The vertex count the first line gives, as the reader takes it: the line as
// fgets with 255 bytes would return it, converted with atoi.
int32_t countLine(const uint8_t *data, size_t size) {
    char line[255] = "";
    size_t n = 0;
    while (n < size && n < sizeof line - 1) {
        line[n] = char(data[n]);
        if (data[n++] == '\n') break;
    }
    line[n] = '\0';
    return atoi(line);
}

uint32_t bitsOf(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool anyNaN(std::initializer_list<float> values) {
    for (float v : values)
        if (std::isnan(v)) return true;
    return false;
}

void checkPnpoly(int32_t n, const float *X, const float *Y, float px, float py) {
    int32_t inside = pnpoly(n, X, Y, px, py);
    fuzzCheck(inside == 0 || inside == 1, "pnpoly gave %d", inside);
    if (std::isnan(px) || std::isnan(py))
        fuzzCheck(inside == 0, "a NaN point (%g, %g) is inside", px, py);
    // A point is inside only if some edge straddles its horizontal line.
    bool straddled = false;
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
        straddled |= (Y[i] <= py && py < Y[j]) || (Y[j] <= py && py < Y[i]);
    if (!straddled) fuzzCheck(inside == 0, "(%g, %g) inside, yet no edge crosses y %g", px, py, py);
}

void checkObjDist(float ax, float ay, float bx, float by, float r) {
    int32_t near = objDist(ax, ay, bx, by, r);
    fuzzCheck(near == 0 || near == 1, "objDist gave %d", near);
    fuzzCheck(near == objDist(bx, by, ax, ay, r), "objDist is not symmetric");
    bool finite = std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by);
    if (anyNaN({ax, ay, bx, by, r})) fuzzCheck(near == 0, "a NaN counts as near");
    if (r < 0) fuzzCheck(near == 0, "a negative radius %g counts as near", r);
    if (finite && r == inf) fuzzCheck(near == 1, "finite points are not within an infinite radius");
    if (finite && r >= 0 && ax == bx && ay == by)
        fuzzCheck(near == 1, "a point is not near itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *path = writeInput(data, size);
    const int32_t promised = countLine(data, size);
    for (size_t c = 0; c < std::size(outlineCounts); ++c) {
        const int32_t count = outlineCounts[c];
        if (std::find(outlineCounts, outlineCounts + c, count) != outlineCounts + c) continue;
        // Two runs over arrays of exactly the outline's size, each filled
        // with its own marker: an element the reader may not touch must still
        // hold the marker of its run.
        std::vector<std::unique_ptr<float[]>> xs, ys;
        for (uint32_t marker : {0x7fa5a5a5u, 0xff5a5a5au}) {
            float fill;
            memcpy(&fill, &marker, sizeof fill);
            xs.emplace_back(new float[count]);
            ys.emplace_back(new float[count]);
            std::fill_n(xs.back().get(), count, fill);
            std::fill_n(ys.back().get(), count, fill);
            openCrd(path, xs.back().get(), ys.back().get(), count);
            for (int32_t i = std::max(promised, 0); i < count; ++i)
                fuzzCheck(bitsOf(xs.back()[i]) == marker && bitsOf(ys.back()[i]) == marker,
                          "vertex %d of %d written, the file promises %d", i, count, promised);
        }
        // Both runs read the same numbers.
        for (int32_t i = 0; i < count; ++i) {
            bool read = bitsOf(xs[0][i]) != 0x7fa5a5a5u;
            fuzzCheck(!read || bitsOf(xs[0][i]) == bitsOf(xs[1][i]), "vertex %d read differently",
                      i);
        }

        // The game's arrays start at zero; use the first run's values with
        // the markers put back to that.
        float *X = xs[0].get(), *Y = ys[0].get();
        for (int32_t i = 0; i < count; ++i) {
            if (bitsOf(X[i]) == 0x7fa5a5a5u) X[i] = 0.0f;
            if (bitsOf(Y[i]) == 0x7fa5a5a5u) Y[i] = 0.0f;
        }
        for (int32_t n : {0, 1}) checkPnpoly(n, X, Y, 0.0f, 0.0f);
        fuzzCheck(pnpoly(0, X, Y, 0, 0) == 0 && pnpoly(1, X, Y, X[0], Y[0]) == 0,
                  "a polygon of fewer than two vertices contains a point");
        for (float px : specials)
            for (float py : specials) checkPnpoly(count, X, Y, px, py);
        for (int32_t i = 0; i < count; ++i) {
            int32_t j = (i + 1) % count;
            checkPnpoly(count, X, Y, X[i], Y[i]);
            checkPnpoly(count, X, Y, (X[i] + X[j]) / 2, (Y[i] + Y[j]) / 2);
            checkPnpoly(count, X, Y, X[i], Y[j]);
            for (float r : {0.0f, 5.0f, -1.0f, inf, notANumber}) {
                checkObjDist(X[i], Y[i], X[j], Y[j], r);
                checkObjDist(X[i], Y[i], X[i], Y[i], r);
                for (float s : specials) checkObjDist(X[i], Y[i], s, Y[j], r);
            }
        }
    }
    return 0;
}
