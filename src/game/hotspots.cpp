// SPDX-License-Identifier: MIT
// hotspots.cpp -- the things in each scene the verbs act on, and which one is in reach
#include "hotspots.h"

#include <array>

#include "fontengine.h"
#include "game.h"
#include "layout.h"
#include "miscmath.h"
#include "models.h"

float taloDoorX = -2.5f;
float taloDoorY = 0.0f;

namespace {

// Where a hotspot stands: most are fixed, the box stands where its model was
// placed and the house door where taloDoorX/Y say.
enum Place { placeFixed, placeBox, placeHouseDoor };

struct Hotspot {
    int32_t scene;
    const char *label;
    Place place;
    float x, y;
};

// Tried in this order; the row index is the hotspot id.
constexpr std::array<Hotspot, hotspotCount> hotspots = {{
    {sceneHouse, "Box", placeBox, 0.0f, 0.0f},
    {sceneHouse, "Door", placeHouseDoor, 0.0f, 0.0f},
    {sceneBeach, "Door to home", placeFixed, 4.25f, 8.03f},
    {sceneBeach, "Door to bank", placeFixed, 4.22f, 2.34f},
    {sceneBeach, "Shipcharter", placeFixed, 2.63f, -5.2f},
    {sceneBank, "Bank officer", placeFixed, 0.05f, 1.17f},
    {sceneBank, "Bank door", placeFixed, 11.13f, -4.29f},
    {sceneIsland, "Panic Button", placeFixed, -0.0f, 4.76f},
}};

// Scenes 3 and 5 are story text only: the last hotspot stays as it was.
constexpr bool scenesWithHotspots[] = {true, true, true, false, true, false};

bool sceneHasHotspots() {
    const bool *has = sceneRow(scenesWithHotspots, map);
    return has && *has;
}

// The hotspot's position, false when it has none to test (an unloaded box).
bool hotspotPosition(const Hotspot &spot, float &x, float &y) {
    switch (spot.place) {
        case placeBox: {
            const ModelPart *box = placementOf(Box);
            if (box == nullptr) return false;
            x = box->x;
            y = box->y;
            return true;
        }
        case placeHouseDoor:
            x = taloDoorX;
            y = taloDoorY;
            return true;
        case placeFixed:
            break;
    }
    x = spot.x;
    y = spot.y;
    return true;
}

const Hotspot *hotspotRow(int32_t id) {
    return id >= 0 && id < hotspotCount ? &hotspots[size_t(id)] : nullptr;
}

}  // namespace

int32_t hotspotScene(int32_t id) {
    const Hotspot *spot = hotspotRow(id);
    return spot ? spot->scene : -1;
}

const char *hotspotLabel(int32_t id) {
    const Hotspot *spot = hotspotRow(id);
    return spot ? spot->label : nullptr;
}

bool hotspotSpot(int32_t id, float &x, float &y) {
    const Hotspot *spot = hotspotRow(id);
    return spot && hotspotPosition(*spot, x, y);
}

int32_t hotspotInReach() {
    if (!sceneHasHotspots()) return -1;
    const ModelPart *hero = heroPart();
    if (hero == nullptr) return -1;
    for (int32_t id = 0; id < hotspotCount; id++) {
        const Hotspot &spot = hotspots[id];
        float x = 0.0f, y = 0.0f;
        if (spot.scene != map || !hotspotPosition(spot, x, y)) continue;
        if (objDist(x, y, hero->x, hero->y, hotspotReach)) return id;
    }
    return -1;
}

const char *checkObject() {
    if (!sceneHasHotspots()) return nullptr;
    closeObject = hotspotInReach();
    return closeObject != -1 ? hotspotLabel(closeObject) : nullptr;
}

void drawNameAndCheckObject() {
    if (const char *name = checkObject()) glPrint(hotspotNameX, panelTextY, 1.2f, 1, "%s", name);
}

void resetHotspots() {
    taloDoorX = -2.5f;
    taloDoorY = 0.0f;
}
