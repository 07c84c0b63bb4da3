// polygonpoint.cpp -- outlines and point-in-polygon (placeholder)
#include "polygonpoint.h"

void openCrd(const char *, float *, float *, int32_t) {}
int32_t pnpoly(int32_t, const float *, const float *, float, float) { return 0; }
