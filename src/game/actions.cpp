// actions.cpp -- hotspots and verbs (placeholder)
#include "actions.h"

int32_t action = -1;
int32_t closeObject = -1;
int32_t boxVar = 0, meduusaVar = 0, tiskiVar = 0;
float taloDoorX = -2.5f, taloDoorY = 0.0f;
void drawNameAndCheckObject() {}
void actionFunction() {}
