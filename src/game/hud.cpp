// hud.cpp -- overlay (placeholder)
#include "hud.h"

const char introText[] = "";
void drawHud() {}
int drawGLScene() { return 1; }
