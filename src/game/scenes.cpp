// scenes.cpp -- scenes (placeholder)
#include "scenes.h"

int32_t map = 0;
int32_t showText = -1;
const char voyageText[] = "";
const char victoryText[] = "";
int32_t switchMap(int32_t id) { return id; }
void drawScene() {}
