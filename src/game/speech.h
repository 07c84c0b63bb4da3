// SPDX-License-Identifier: MIT
// speech.h -- the countdown slots and the speech box
#pragma once

#include <array>
#include <cstdint>

constexpr int timerSlots = 16;
constexpr int speechRowLength = 70;
constexpr int speechRows = 5;

// Countdown slots, ticked once per update step; negative means free.
extern std::array<int32_t, timerSlots> timer;
// Slots handed out and not yet seen expired.
extern int32_t timerCount;
// 0 nothing shown yet, 1 the last message expired, 2 a message is showing.
extern int32_t drawSpeechStatus;
// Handle of the showing message's slot (negated slot number), or 2.
extern int32_t speechTimer;
// The five rows of the message, each zero-terminated.
extern char tmpText1[speechRowLength + 1];
extern char tmpText2[speechRowLength + 1];
extern char tmpText3[speechRowLength + 1];
extern char tmpText4[speechRowLength + 1];
extern char tmpText5[speechRowLength + 1];

// t > 0 asks for a slot counting down from t (returns -slot, or 2 when
// refused); t <= 0 checks slot -t (1 expired and released, 2 running).
int32_t addAndCheckTimer(int32_t t);
// One tick of every running slot.
void runTimers();
// Frees every slot.
void clearTimers();
// Shows text in the speech box for duration ms of game time.
void addSpeech(const char *text, int32_t duration);
// Checks whether the message showing has run out; once it has, the verbs are
// idle again, the voyage gives way to the island, and what is in reach is
// found anew. Called on every frame that starts with a message showing.
void updateSpeech();
// Draws the rows of the message showing, if one still is.
void drawSpeech();
// No message and every slot free, as at start.
void resetSpeech();
