// models.cpp -- (placeholder)
#include "makedata.h"

void makeModels(const std::string &) {}
