// SPDX-License-Identifier: MIT
// speechbox.h -- the speech box as the tests read it: its rows, its text, its message run out
#pragma once

#include <string>
#include <vector>

// The five rows of the box, top first.
std::vector<std::string> shownRows();
// What the box holds: the five rows read back to back.
std::string shownText();
// Runs the timers until the message that is showing runs out, then checks it as the speech
// box does: the slot reads as expired and the verbs are free again.
void expireMessage();
