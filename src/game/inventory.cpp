// SPDX-License-Identifier: MIT
// inventory.cpp -- the items the hero carries and the strip that shows them
#include "inventory.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include "layout.h"
#include "renderer.h"

std::array<int32_t, inventorySlots> inventory{};
int32_t itemCount = 0;
int32_t selectedItem = 0;
int32_t inventoryMode = 0;

void addInventoryItem(int32_t id) {
    // The count goes up even when no slot is free: the box relies on taking
    // back exactly what it added.
    itemCount++;
    for (int32_t &slot : inventory) {
        if (slot == 0) {
            slot = id;
            std::printf("%i\n", id);
            return;
        }
    }
}

void drawInventory() {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The count may run ahead of the slots (a full inventory still counts up),
    // and a shown slot may be empty (the pawned items): neither has an icon.
    const int32_t shown = std::min(itemCount, int32_t(inventorySlots));
    for (int32_t i = 0; i < shown; i++) {
        const int32_t id = inventory[i];
        if (id < 1 || id > textureCount) continue;
        glBindTexture(GL_TEXTURE_2D, textureObjects[id - 1]);
        const int left = stripLeft + iconStep * i;
        const int right = left + iconSize;
        const int bottom = stripTop + iconSize;
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2i(left, stripTop);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2i(left, bottom);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2i(right, bottom);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2i(right, stripTop);
        glEnd();
    }
}

void switchSelectedItem(int32_t direction) {
    if (selectedItem > 0 && direction == -1) {
        selectedItem--;
    } else if (selectedItem < itemCount - 1 && direction == 1) {
        selectedItem++;
    }
}

void resetInventory() {
    inventory.fill(0);
    itemCount = 0;
    selectedItem = 0;
    inventoryMode = 0;
}
