// inventory.cpp -- inventory (placeholder)
#include "inventory.h"

std::array<int32_t, inventorySlots> inventory{};
int32_t itemCount = 0;
int32_t selectedItem = 0;
int32_t inventoryMode = 0;
void addInventoryItem(int32_t) {}
void drawInventory() {}
void switchSelectedItem(int32_t) {}
