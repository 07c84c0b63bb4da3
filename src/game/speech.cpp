// speech.cpp -- countdown slots and the speech box (placeholder)
#include "speech.h"

std::array<int32_t, timerSlots> timer{};
int32_t timerCount = 0;
int32_t drawSpeechStatus = 0;
int32_t speechTimer = 0;
char tmpText1[speechRowLength + 1], tmpText2[speechRowLength + 1], tmpText3[speechRowLength + 1],
    tmpText4[speechRowLength + 1], tmpText5[speechRowLength + 1];
int32_t addAndCheckTimer(int32_t) { return 2; }
void runTimers() {}
void clearTimers() {}
void addSpeech(const char *, int32_t) {}
void drawSpeech() {}
