// fontengine.cpp -- the bitmap font: one display list per glyph cell of the font texture
#include "fontengine.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "renderer.h"

GLuint base = 0;

namespace {

constexpr int glyphCount = 256;
// The font texture's slot in textureObjects.
constexpr int fontTexture = 5;
constexpr float cellSize = 1.0f / 16.0f;
// The top sliver of a cell is left out so the row above never bleeds in.
constexpr float cellTopMargin = 0.001f;

}  // namespace

void BuildFont() {
    base = glGenLists(glyphCount);
    glBindTexture(GL_TEXTURE_2D, textureObjects[fontTexture]);
    for (int g = 0; g < glyphCount; ++g) {
        float cx = float(g % 16) / 16.0f;
        float cy = float(g / 16) / 16.0f;
        glNewList(base + GLuint(g), GL_COMPILE);
        // y grows downwards on the overlay, so y 0 takes the cell's upper edge
        // and the corners run counter-clockwise on the screen.
        glBegin(GL_QUADS);
        glTexCoord2f(cx, 1.0f - cy - cellSize);
        glVertex2i(0, 16);
        glTexCoord2f(cx + cellSize, 1.0f - cy - cellSize);
        glVertex2i(16, 16);
        glTexCoord2f(cx + cellSize, 1.0f - cy - cellTopMargin);
        glVertex2i(16, 0);
        glTexCoord2f(cx, 1.0f - cy - cellTopMargin);
        glVertex2i(0, 0);
        glEnd();
        // Pen advance: neighbouring glyphs overlap by 2 units.
        glTranslated(14.0, 0.0, 0.0);
        glEndList();
    }
}

void KillFont() {
    // Without a font there are no lists to delete, and names near 0 may be someone else's.
    if (base != 0) glDeleteLists(base, glyphCount);
    base = 0;
}

void glPrint(GLint x, GLint y, float scale, int set, const char *format, ...) {
    if (!format) return;
    glBindTexture(GL_TEXTURE_2D, textureObjects[fontTexture]);

    // Longer texts are cut at the buffer's 1023 characters.
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    if (vsnprintf(text, sizeof text, format, arguments) < 0) text[0] = '\0';
    va_end(arguments);

    // Only two sets exist; a negative set would reach lists below the font.
    if (set > 1) set = 1;
    if (set < 0) set = 0;
    glLoadIdentity();
    glTranslated(x, y, 0.0);
    glListBase(base - 32 + 128 * GLuint(set));
    glScalef(scale, scale, 1.0f);
    glCallLists(GLsizei(strlen(text)), GL_UNSIGNED_BYTE, text);
}
