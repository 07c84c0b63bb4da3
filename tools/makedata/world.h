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

// House: the room's inner walls, the furniture along them and the box (a square about boxX,
// boxY). The hero keeps out of the sofa and the bookcase.
constexpr float houseMinX = -9.0f, houseMaxX = 23.0f;  // side walls
constexpr float sofaFrontX = -6.5f;                    // along the wall at houseMinX
constexpr float shelfFrontX = 21.5f;                   // along the wall at houseMaxX
constexpr float houseBackY = -3.0f;                    // the back wall, with the door
constexpr float houseFrontY = 17.0f;                   // where the floor leaves the view
constexpr float houseWallHeight = 24.0f;
constexpr float houseDoorX = 2.5f;  // under the "Door" hotspot
constexpr float boxX = 14.0f, boxY = 14.0f;
constexpr float boxHalf = 2.0f, boxHeight = 2.6f;  // the model
constexpr float boxBlockHalf = 2.5f;               // the walk area keeps out of this square

// Beach: the house fronts face +x along beachHouseFrontX; the water's edge runs along
// beachShoreY. The charterer floats in the shallows just beyond it.
constexpr float beachHouseFrontX = -7.0f;
constexpr float beachShoreY = 5.0f;
constexpr float beachHomeDoorY = -8.03f;  // "Door to home"
constexpr float beachBankDoorY = -2.34f;  // "Door to bank"
constexpr float houseWidth = 5.0f;

// Bank: the hall in walk-area units (the model is bigScale times larger).
constexpr float bankMinX = -13.5f, bankMaxX = 12.5f;
constexpr float bankCounterY = 1.0f;  // the counter's front; the officer stands behind it
constexpr float bankFrontY = 11.0f;
constexpr float bankDoorY = 4.29f;  // "Bank door", in the side wall at bankMinX

// Island, in walk-area units.
constexpr float buttonY = -4.76f;  // "Panic Button"

// The walk areas, with the vertex counts the game reads.
constexpr std::array<Point, 6> houseOutline = {{{sofaFrontX, houseBackY},
                                                {shelfFrontX, houseBackY},
                                                {shelfFrontX, houseFrontY - 4.0f},
                                                {shelfFrontX - 3.0f, houseFrontY},
                                                {sofaFrontX + 3.0f, houseFrontY},
                                                {sofaFrontX, houseFrontY - 4.0f}}};
constexpr std::array<Point, 4> boxOutline = {{{boxX - boxBlockHalf, boxY - boxBlockHalf},
                                              {boxX + boxBlockHalf, boxY - boxBlockHalf},
                                              {boxX + boxBlockHalf, boxY + boxBlockHalf},
                                              {boxX - boxBlockHalf, boxY + boxBlockHalf}}};
constexpr std::array<Point, 5> beachOutline = {{{beachHouseFrontX, -14.0f},
                                                {8.0f, -14.0f},
                                                {6.0f, 3.0f},
                                                {3.0f, beachShoreY},
                                                {beachHouseFrontX, beachShoreY}}};
constexpr std::array<Point, 4> bankOutline = {{{bankMinX, bankCounterY},
                                               {bankMaxX, bankCounterY},
                                               {bankMaxX, bankFrontY},
                                               {bankMinX, bankFrontY}}};
// Wide enough on every side for any spot on the beach from which the hero talks to the
// charterer: he keeps that spot when he lands.
// Its far edge keeps the hero just clear of the button's plinth.
constexpr std::array<Point, 4> landOutline = {
    {{-9.5f, buttonY + 2.46f}, {6.5f, buttonY + 2.46f}, {7.0f, 7.0f}, {-10.0f, 7.0f}}};

}  // namespace world
