// scenetextures.cpp -- (placeholder)
#include "makedata.h"

void makeSceneTextures(const std::string &) {}
