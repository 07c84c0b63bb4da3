// SPDX-License-Identifier: MIT
// inventory.h -- the items the hero carries and the strip that shows them
#pragma once

#include <array>
#include <cstdint>

constexpr int inventorySlots = 50;

enum ItemId : int32_t { itemWand = 1, itemHat, itemSausage, itemCar, itemWC };

// Item slots; 0 means empty.
extern std::array<int32_t, inventorySlots> inventory;
// Slots shown in the strip and open to selection.
extern int32_t itemCount;
// Selected slot, 0 .. itemCount-1.
extern int32_t selectedItem;
// 1 while the player chooses an item.
extern int32_t inventoryMode;

void addInventoryItem(int32_t id);
// Draws the strip; needs the overlay projection and 2D texturing on.
void drawInventory();
// Moves the selection left (-1) or right (+1).
void switchSelectedItem(int32_t direction);
// No items, no selection, inventory mode off.
void resetInventory();
