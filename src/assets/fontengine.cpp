// SPDX-License-Identifier: MIT
// fontengine.cpp -- the bitmap font: one display list per glyph cell of the font texture
#include "fontengine.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

GLuint base = 0;

namespace {

constexpr int glyphCount = 256;
// The texture the glyph cells are cut from, as BuildFont was given it.
GLuint fontTexture = 0;
constexpr float cellSize = 1.0f / 16.0f;
// The top sliver of a cell is left out so the row above never bleeds in.
constexpr float cellTopMargin = 0.001f;
constexpr GLint glyphSize = 16, penAdvance = 14;

// A glyph's cell in the font texture: s left and right, t at the glyph's bottom and top.
struct GlyphCell {
    float left, right, bottom, top;
};
std::array<GlyphCell, glyphCount> glyphCells{};

// One glyph square with its left edge at pen (in the glyph lists' own units). y grows
// downwards on the overlay, so y 0 takes the cell's upper edge and the corners run
// counter-clockwise on the screen. Called between glBegin(GL_QUADS) and glEnd.
void glyphCorners(const GlyphCell &cell, GLint pen) {
    glTexCoord2f(cell.left, cell.bottom);
    glVertex2i(pen, glyphSize);
    glTexCoord2f(cell.right, cell.bottom);
    glVertex2i(pen + glyphSize, glyphSize);
    glTexCoord2f(cell.right, cell.top);
    glVertex2i(pen + glyphSize, 0);
    glTexCoord2f(cell.left, cell.top);
    glVertex2i(pen, 0);
}

// At scale 1 every corner the lists would reach is a small whole number of units, so adding the
// pen advances into the corners or, as the lists do, into the matrix gives the same positions
// bit for bit. At other scales the driver rounds the lists' matrix glyph by glyph, which a batch
// cannot repeat exactly, so those texts call the lists.
bool batchIsExact(GLint x, GLint y, float scale) {
    constexpr GLint exactRange = 1 << 20;
    return scale == 1.0f && x > -exactRange && x < exactRange && y > -exactRange && y < exactRange;
}

void emitGlyph(const GlyphCell &cell, GLint pen) {
    glBegin(GL_QUADS);
    glyphCorners(cell, pen);
    glEnd();
}

}  // namespace

void BuildFont(GLuint texture) {
    fontTexture = texture;
    base = glGenLists(glyphCount);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    for (int g = 0; g < glyphCount; ++g) {
        float cx = float(g % 16) / 16.0f;
        float cy = float(g / 16) / 16.0f;
        glyphCells[size_t(g)] = {cx, cx + cellSize, 1.0f - cy - cellSize,
                                 1.0f - cy - cellTopMargin};
        glNewList(base + GLuint(g), GL_COMPILE);
        emitGlyph(glyphCells[size_t(g)], 0);
        // Pen advance: neighbouring glyphs overlap by 2 units.
        glTranslated(14.0, 0.0, 0.0);
        glEndList();
    }
}

void KillFont() {
    // Without a font there are no lists to delete, and names near 0 may be someone else's.
    if (base != 0) glDeleteLists(base, glyphCount);
    base = 0;
    fontTexture = 0;
}

void resetFont() {
    base = 0;
    fontTexture = 0;
}

void glPrint(GLint x, GLint y, float scale, int set, const char *format, ...) {
    if (!format) return;
    glBindTexture(GL_TEXTURE_2D, fontTexture);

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
    const size_t length = strlen(text);
    if (!batchIsExact(x, y, scale)) {
        glCallLists(GLsizei(length), GL_UNSIGNED_BYTE, text);
        return;
    }
    // The squares the glyph lists would draw, where their pen advances would put them, in one
    // batch instead of a list call (a draw of its own in the driver) per character. A code
    // outside the font's lists draws nothing and leaves the pen where it is, as a call of a
    // missing list does.
    GLint pen = 0;
    if (base != 0 && length > 0) {
        const int first = -32 + 128 * set;
        glBegin(GL_QUADS);
        for (size_t k = 0; k < length; ++k) {
            const int glyph = int(static_cast<unsigned char>(text[k])) + first;
            if (glyph < 0 || glyph >= glyphCount) continue;
            glyphCorners(glyphCells[size_t(glyph)], pen);
            pen += penAdvance;
        }
        glEnd();
    }
    // The matrix ends where the lists' advances would have left it.
    if (pen != 0) glTranslated(double(pen), 0.0, 0.0);
}
