// appicon.cpp -- (placeholder)
#include "makedata.h"

void makeAppIcon(const std::string &) {}
