// objectloader.cpp -- reads .fm1 model files (placeholder until the loader lands)
#include "objectloader.h"

Model loadObject(const char *, uint8_t textured) { return Model{textured ? uint8_t(1) : uint8_t(0), 0, nullptr}; }
void freeObject(Model) {}
