// SPDX-License-Identifier: MIT
// layout.h -- the overlay's fixed 1024 x 768 space and where the panel's parts stand in it
#pragma once

// The overlay space: x 0 to hudWidth to the right, y 0 to hudHeight downwards, whatever the
// window's size. The window opens at this size too.
constexpr int hudWidth = 1024;
constexpr int hudHeight = 768;

// The opaque panel covers the rows from panelTop to the bottom; the scene shows above it.
constexpr int panelTop = 618;
// The line that parts the hotspot's name from the verbs and the strip below it, and the upright
// between the verbs and the strip, from that line to the bottom.
constexpr int panelRuleY = 663;
constexpr int panelUprightX = 250;

// The first text line of the panel: the hotspot's name, or the speech box's first row.
constexpr int panelTextY = 628;
constexpr int hotspotNameX = 20;
constexpr int speechRowX = 10;
constexpr int speechRowStep = 25;

// The inventory strip: 64-unit icons, 10 units apart, from (270, 694).
constexpr int stripLeft = 270;
constexpr int stripTop = 694;
constexpr int iconSize = 64;
constexpr int iconStep = 74;
