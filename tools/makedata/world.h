// SPDX-License-Identifier: MIT
// world.h -- where things stand in each scene: shared by the models and the walk areas, so that
// walls, doors and the walkable ground agree
#pragma once

#include <array>

// Every number here is in the walk-area frame: the hero's placement negated. The house and the
// beach draw in that frame; the bank and the island draw the hero 2.5 times larger, so their
// models are built at bigScale times these numbers.
namespace world {

using Point = std::array<float, 2>;

constexpr float bigScale = 2.5f;

// The walk test lets the hero's centre stand where none of four probes, 2 units out along the
// axes, leaves the outline; his body is about heroRadius round. An outline therefore lies
// beyond the edge the picture shows by what the probes keep free past his body, so that he
// stops touching it: 0.6 beyond an edge along an axis, nothing beyond one at 45 degrees,
// which the probes meet at only 1.41. At the front of a view the centre may go down to the
// bottom of the picture: there the outline lies the whole probe beyond.
constexpr float probe = 2.0f, heroRadius = 1.4f;

// House: the room's inner walls (the skirting's faces), a sofa in the corner at houseMinX
// and shelves high on the other side wall, out of the hero's way.
constexpr float houseMinX = -9.0f, houseMaxX = 23.0f;  // side walls
constexpr float houseBackY = -3.0f;                    // the back wall, with the door
constexpr float skirting = 0.25f;
constexpr float houseViewY = 15.97f;  // the floor at the bottom of the picture
constexpr float houseWallHeight = 24.0f;
constexpr float houseDoorX = 2.5f;                    // under the "Door" hotspot
constexpr float sofaFrontX = -6.7f, sofaEndY = 5.3f;  // the sofa fills the corner to these
constexpr float shelfBottom = 4.6f;                   // above the hero's tuft
// The box: a chest stood at 45 degrees with its long side towards the room, centred a little
// beyond its hotspot (boxX, boxY), so the hero reaches the hotspot from deep in the room.
constexpr float boxX = 14.0f, boxY = 14.0f;
constexpr float boxLong = 2.3f, boxShort = 1.3f;   // half sizes of the chest's body
constexpr float boxLid = 0.15f, boxHeight = 2.6f;  // the lid's overhang, the height
constexpr float boxOffset = 0.35f;                 // along the diagonal, away from the room

// Beach: the house fronts face +x along beachHouseFrontX; the water's edge runs along
// beachWaterY. Windbreaks close the sand behind the houses and on the left.
constexpr float beachHouseFrontX = -7.0f;
constexpr float beachWaterY = 4.9f;       // the surf line
constexpr float beachShoreY = 3.5f;       // where the sand turns to wet sand and surf
constexpr float windbreakY = -17.5f;      // the windbreak down the left of the sand
constexpr float beachHomeDoorY = -8.03f;  // "Door to home"
constexpr float beachBankDoorY = -2.34f;  // "Door to bank"
constexpr float houseWidth = 5.0f;
// The bottom of the picture on the sand runs through these two points.
constexpr float beachViewX0 = 9.64f, beachViewY0 = -20.25f;
constexpr float beachViewX1 = 4.57f, beachViewY1 = 8.51f;
constexpr float beachViewX(float y) {
    return beachViewX0 +
           (y - beachViewY0) * (beachViewX1 - beachViewX0) / (beachViewY1 - beachViewY0);
}

// Bank: the hall in walk-area units (the model is bigScale times larger). A rope on posts
// runs on from the counter's front to both walls.
constexpr float bankMinX = -13.6f, bankMaxX = 12.9f;  // the walls
constexpr float bankCounterY = 0.1f;  // the counter's front; the officer floats behind it
constexpr float bankCounterBackY = -1.0f;
constexpr float bankViewY = 11.34f;  // the floor at the bottom of the picture
constexpr float bankDoorY = 4.29f;   // "Bank door", in the side wall at bankMinX

// Island, in walk-area units: a lawn with a sandy rim, the button on a stone plinth at its
// back edge, raised so that the hero in front of it never hides it.
constexpr float buttonY = -4.76f;  // "Panic Button"
constexpr float lawnBackY = -3.56f, lawnFrontY = 9.4f;
constexpr float lawnBackHalf = 10.0f, lawnFrontHalf = 12.0f;  // half widths, about x = -1
constexpr float lawnCentreX = -1.0f;
constexpr float plinthHalf = 3.4f, plinthHeight = 1.2f;

// A visible edge of the ground, from its corner to the next edge's, and how the hero meets
// it. The outlines (outlines.cpp) are these pushed out as the probes need; the vertex counts
// are the game's.
enum class Meet { touch, view };
struct Edge {
    Point from;
    Meet meet;
};

constexpr std::array<Edge, 6> houseEdges = {{
    {{houseMinX + skirting, houseViewY}, Meet::touch},             // the wall by the sofa
    {{houseMinX + skirting, sofaEndY}, Meet::touch},               // the sofa's end
    {{sofaFrontX, sofaEndY}, Meet::touch},                         // its front
    {{sofaFrontX, houseBackY + skirting}, Meet::touch},            // the back wall
    {{houseMaxX - skirting, houseBackY + skirting}, Meet::touch},  // the wall with the shelves
    {{houseMaxX - skirting, houseViewY}, Meet::view},              // the bottom of the picture
}};
constexpr std::array<Edge, 5> beachEdges = {{
    {{beachHouseFrontX, windbreakY}, Meet::touch},  // the windbreak behind the sand, the
    {{beachHouseFrontX, beachHomeDoorY - houseWidth / 2}, Meet::touch},  // houses, a windbreak
    {{beachHouseFrontX, beachWaterY}, Meet::touch},                      // the water
    {{beachViewX(beachWaterY), beachWaterY}, Meet::view},  // the bottom of the picture
    {{beachViewX(windbreakY), windbreakY}, Meet::touch},   // the windbreak on the left
}};
constexpr std::array<Edge, 4> bankEdges = {{
    {{bankMinX, bankCounterY}, Meet::touch},  // the counter and the ropes
    {{bankMaxX, bankCounterY}, Meet::touch},  // a wall
    {{bankMaxX, bankViewY}, Meet::view},      // the bottom of the picture
    {{bankMinX, bankViewY}, Meet::touch},     // the wall with the door
}};
constexpr std::array<Edge, 4> lawnEdges = {{
    {{lawnCentreX - lawnBackHalf, lawnBackY}, Meet::touch},  // the plinth and the lawn's end
    {{lawnCentreX + lawnBackHalf, lawnBackY}, Meet::touch},  // the lawn's sides and front
    {{lawnCentreX + lawnFrontHalf, lawnFrontY}, Meet::touch},
    {{lawnCentreX - lawnFrontHalf, lawnFrontY}, Meet::touch},
}};

// The box's outline: the lid's footprint, a hair larger so that the whole chest lies inside.
constexpr float boxDiagonal = 0.70710678f;
constexpr Point boxCentre = {boxX + boxOffset * boxDiagonal, boxY + boxOffset* boxDiagonal};
constexpr float boxOutlineLong = boxLong + boxLid + 0.02f,
                boxOutlineShort = boxShort + boxLid + 0.02f;
// The chest's long axis runs along (1, -1), its short one along (1, 1) towards the room's far
// corner; corners counter-clockwise.
constexpr Point boxCorner(float along, float across) {
    return {boxCentre[0] + (along * boxOutlineLong + across * boxOutlineShort) * boxDiagonal,
            boxCentre[1] + (-along * boxOutlineLong + across * boxOutlineShort) * boxDiagonal};
}
constexpr std::array<Point, 4> boxOutline = {
    {boxCorner(-1, -1), boxCorner(1, -1), boxCorner(1, 1), boxCorner(-1, 1)}};

}  // namespace world
