// sounds.cpp -- (placeholder)
#include "makedata.h"

void makeSounds(const std::string &) {}
