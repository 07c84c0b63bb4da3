// SPDX-License-Identifier: MIT
// walkareas.cpp -- the five walk-area outlines and their loading
#include "walkareas.h"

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

}  // namespace

void loadWalkAreas() {
    for (const OutlineFile &outline : outlineFiles)
        openCrd(outline.fileName, outline.xCrd, outline.yCrd, outline.count);
}
