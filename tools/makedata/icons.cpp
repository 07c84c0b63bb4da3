// icons.cpp -- (placeholder)
#include "makedata.h"

void makeIcons(const std::string &) {}
