// SPDX-License-Identifier: MIT
// actions.h -- the four verbs and the story they drive
#pragma once

#include <cstdint>

// The verb state (action, closeObject) and its values.
#include "game.h"

// Story progress.
extern int32_t boxVar;      // 1 once the box has been emptied
extern int32_t meduusaVar;  // 1 once the hero has talked to the charterer
extern int32_t tiskiVar;    // 0 start, 1 knows the price, 2 has the loan

// Carries out the verb held in action on the hotspot in closeObject, or in
// inventory mode on the selected item.
void actionFunction();
// The story back at its start: the box full, nobody talked to.
void resetStory();
