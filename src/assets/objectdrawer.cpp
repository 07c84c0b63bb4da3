// objectdrawer.cpp -- draws a loaded model (placeholder)
#include "objectdrawer.h"

void drawObject(Model) {}
