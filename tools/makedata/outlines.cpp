// outlines.cpp -- (placeholder)
#include "makedata.h"

void makeOutlines(const std::string &) {}
