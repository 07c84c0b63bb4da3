// SPDX-License-Identifier: MIT
// walkareas.cpp -- the five walk-area outlines, their loading, and where the hero may stand
#include "walkareas.h"

#include <algorithm>
#include <cstdio>

#include "game.h"
#include "numberprint.h"
#include "polygonpoint.h"

std::array<float, beachCrdCount> beachXCrd{}, beachYCrd{};
std::array<float, taloCrdCount> taloXCrd{}, taloYCrd{};
std::array<float, boxCrdCount> boxXCrd{}, boxYCrd{};
std::array<float, bankCrdCount> bankXCrd{}, bankYCrd{};
std::array<float, landCrdCount> landXCrd{}, landYCrd{};

namespace {

struct OutlineFile {
    const char *fileName;
    float *xCrd;
    float *yCrd;
    int32_t count;
};

// Start-up order of the outline files.
const std::array<OutlineFile, 5> outlineFiles = {{
    {"data/beach.crd", beachXCrd.data(), beachYCrd.data(), beachCrdCount},
    {"data/talo.crd", taloXCrd.data(), taloYCrd.data(), taloCrdCount},
    {"data/box.crd", boxXCrd.data(), boxYCrd.data(), boxCrdCount},
    {"data/bank.crd", bankXCrd.data(), bankYCrd.data(), bankCrdCount},
    {"data/land.crd", landXCrd.data(), landYCrd.data(), landCrdCount},
}};

// How far from the spot the four probes lie, both ways along each axis.
constexpr float probeDistance = 2.0f;

// One outline that all four probes must lie inside (or all outside).
struct OutlineTest {
    const float *xCrd;
    const float *yCrd;
    int32_t count;
    int32_t wanted;  // pnpoly's answer every probe must give
};

// A scene with no tests has no walk area at all: every position is refused.
struct WalkArea {
    std::array<OutlineTest, 2> tests;
    int32_t testCount;
};

const WalkArea walkAreas[] = {
    {{{{taloXCrd.data(), taloYCrd.data(), taloCrdCount, 1},
       {boxXCrd.data(), boxYCrd.data(), boxCrdCount, 0}}},
     2},                                                              // house
    {{{{beachXCrd.data(), beachYCrd.data(), beachCrdCount, 1}}}, 1},  // beach
    {{{{bankXCrd.data(), bankYCrd.data(), bankCrdCount, 1}}}, 1},     // bank
    {{}, 0},                                                          // voyage
    {{{{landXCrd.data(), landYCrd.data(), landCrdCount, 1}}}, 1},     // island
    {{}, 0},                                                          // ending
};

}  // namespace

void loadWalkAreas() {
    for (const OutlineFile &outline : outlineFiles)
        openCrd(outline.fileName, outline.xCrd, outline.yCrd, outline.count);
}

int32_t mapPnpoly(float *x, float *y) {
    printFloatPair(stdout, -double(*x), -double(*y));

    const WalkArea *area = sceneRow(walkAreas, map);
    if (area == nullptr || area->testCount == 0) return 0;

    // The outlines live in the scene's frame, where the hero stands at (-x, -y).
    const float cx = -*x, cy = -*y;
    const std::array<std::array<float, 2>, 4> probes = {{
        {cx, probeDistance - *y},
        {cx, -probeDistance - *y},
        {-probeDistance - *x, cy},
        {probeDistance - *x, cy},
    }};
    for (int32_t t = 0; t < area->testCount; t++) {
        const OutlineTest &test = area->tests[t];
        for (const auto &probe : probes)
            if (pnpoly(test.count, test.xCrd, test.yCrd, probe[0], probe[1]) != test.wanted)
                return 0;
    }
    return 1;
}

void resetWalkAreas() {
    for (const OutlineFile &outline : outlineFiles) {
        std::fill(outline.xCrd, outline.xCrd + outline.count, 0.0f);
        std::fill(outline.yCrd, outline.yCrd + outline.count, 0.0f);
    }
}
