// SPDX-License-Identifier: MIT
// hud.h -- the overlay: the panel over the scene, with the speech box or the verbs and items
#pragma once

extern const char introText[];

// The overlay's update, before it is drawn: the intro starts on the first
// frame, and a message showing is checked for its end.
void updateOverlay();
// The overlay half of every frame: the panel in a fixed 1024 x 768 space,
// then the message showing, or the verbs, the hotspot's name and the strip.
void drawHud();
// Whether this frame draws the overlay, after updateOverlay: unless the buffer holds the frame
// just before, whose overlay showed the same and which the scene's region left alone. Finds
// the hotspot in reach as the verb panel does, drawn or not.
bool overlayMustBeDrawn();
// How many rows from the window's bottom the panel can reach in the viewport now.
int overlayPanelRows();
// The panel back to its start: the verbs, no message.
void resetHud();
