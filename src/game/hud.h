// SPDX-License-Identifier: MIT
// hud.h -- the overlay: the panel over the scene, with the speech box or the verbs and items
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <tuple>

#include "inventory.h"
#include "renderer.h"
#include "speech.h"

extern const char introText[];

// Everything drawHud reads, by value: two equal states draw the same pixels. Only what the panel
// showing reads is filled in, so the other panel's inputs cannot make it drawn again.
struct OverlayState {
    std::array<GLint, 4> viewport{};
    GLuint fontBase = 0;
    std::array<GLuint, textureCount> textures{};
    int32_t scene = -1;
    int32_t showText = 0;
    int32_t action = 0;
    bool speech = false;
    // The speech box.
    int32_t speechStatus = 0;
    std::array<std::string, speechRows> rows;
    // The verb panel.
    std::string hotspotName;
    int32_t itemCount = 0;
    std::array<int32_t, inventorySlots> items{};
    int32_t inventoryMode = 0;
    int32_t selectedItem = 0;

    // Every field, once: two states draw the same pixels when all of them are equal.
    auto fields() const {
        return std::tie(viewport, fontBase, textures, scene, showText, action, speech, speechStatus,
                        rows, hotspotName, itemCount, items, inventoryMode, selectedItem);
    }
    bool operator==(const OverlayState &o) const { return fields() == o.fields(); }
};

// The overlay's update, before it is drawn: the intro starts on the first
// frame, and a message showing is checked for its end.
void updateOverlay();
// The overlay half of every frame: the panel in a fixed 1024 x 768 space,
// then the message showing, or the verbs, the hotspot's name and the strip.
void drawHud();
// What the overlay shows this frame, after updateOverlay. Finds the hotspot in reach as the verb
// panel does, drawn or not.
OverlayState currentOverlay();
// How many rows from the window's bottom the panel can reach in a viewport, or the one now.
int overlayPanelRows(const std::array<GLint, 4> &viewport);
int overlayPanelRows();
// The panel back to its start: the verbs, no message.
void resetHud();
