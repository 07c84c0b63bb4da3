// fontengine.cpp -- bitmap font (placeholder)
#include "fontengine.h"

GLuint base = 0;
void BuildFont() {}
void KillFont() {}
void glPrint(GLint, GLint, float, int, const char *, ...) {}
