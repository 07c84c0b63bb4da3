// miscmath.cpp -- small geometry helpers (placeholder)
#include "miscmath.h"

int32_t objDist(float, float, float, float, float) { return 0; }
