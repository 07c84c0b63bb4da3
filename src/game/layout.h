// SPDX-License-Identifier: MIT
// layout.h -- the overlay's fixed 1024 x 768 space and where the panel's parts stand in it
#pragma once

// The overlay space: x 0 to hudWidth to the right, y 0 to hudHeight downwards, whatever the
// window's size. The window opens at this size too.
constexpr int hudWidth = 1024, hudHeight = 768;

// The opaque panel covers the rows from panelTop to the bottom; the scene shows above it. A line
// at panelRuleY parts the hotspot's name from the verbs and the strip, and an upright at
// panelUprightX runs from it to the bottom between the verbs and the strip.
constexpr int panelTop = 618, panelRuleY = 663, panelUprightX = 250;

// The panel's first text line (the hotspot's name, or the speech box's first row), where each
// starts, and how far apart the speech box's rows are.
constexpr int panelTextY = 628, hotspotNameX = 20, speechRowX = 10, speechRowStep = 25;

// The inventory strip: 64-unit icons, 10 units apart, from (270, 694).
constexpr int stripLeft = 270, stripTop = 694, iconSize = 64, iconStep = 74;
