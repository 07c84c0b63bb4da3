// loadtga.cpp -- TGA reader (placeholder)
#include "loadtga.h"

unsigned char *gltLoadTGA(const char *, GLint *width, GLint *height, GLint *, GLenum *) {
    *width = 0;
    *height = 0;
    return nullptr;
}
