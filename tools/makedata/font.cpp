// font.cpp -- (placeholder)
#include "makedata.h"

void makeFont(const std::string &) {}
