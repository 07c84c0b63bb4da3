// SPDX-License-Identifier: MIT
// fontengine.h -- the bitmap font: 256 glyph display lists over the font texture
#pragma once

#include <GL/gl.h>

// First of the 256 glyph display lists.
extern GLuint base;

// Compiles the glyph lists over a loaded font texture, which glPrint binds
// for every text from then on.
void BuildFont(GLuint texture);
// Deletes the glyph lists and lets go of the texture.
void KillFont();
// Forgets the glyph lists and the texture without deleting them: the state
// before BuildFont.
void resetFont();
// Draws printf-style text with its top-left corner at (x, y) in the overlay
// space; set 0 or 1 picks the character set (higher sets draw as 1).
void glPrint(GLint x, GLint y, float scale, int set, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
