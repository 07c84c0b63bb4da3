// hud.h -- the frame: the scene, the overlay panel, the swap and the frame counter
#pragma once

extern const char introText[];

// The overlay half of every frame.
void drawHud();
// Draws one whole frame and presents it. Returns 1.
int drawGLScene();
