// actions.h -- hotspots, the four verbs and the story they drive
#pragma once

#include <cstdint>

enum Verb : int32_t { verbBusy = -2, verbIdle = -1, verbUse, verbExamine, verbTalk, verbPickUp };

// Verb state: -2 message showing, -1 idle, 0 use, 1 examine, 2 talk, 3 pick up.
extern int32_t action;
// Hotspot the hero is near: -1 none, 0 to 7.
extern int32_t closeObject;

// Story progress.
extern int32_t boxVar;      // 1 once the box has been emptied
extern int32_t meduusaVar;  // 1 once the hero has talked to the charterer
extern int32_t tiskiVar;    // 0 start, 1 knows the price, 2 has the loan

// The house door hotspot.
extern float taloDoorX;
extern float taloDoorY;

// The first hotspot of the current scene within reach of the hero, or -1
// (always -1 in the story scenes, which have none).
int32_t hotspotInReach();
// Finds the nearest hotspot of the scene and draws its name.
void drawNameAndCheckObject();
// Carries out the verb held in action.
void actionFunction();
