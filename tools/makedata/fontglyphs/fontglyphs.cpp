// SPDX-License-Identifier: MIT
// fontglyphs.cpp -- rasterises the font's two character sets from DejaVu Sans Mono Bold through
// FreeType into the glyph file makedata paints Font.tga from. Only a change of font needs it:
//   fontglyphs tools/makedata/fontglyphs.txt && makedata data
// DejaVu is free (the Bitstream Vera license, DejaVu's changes in the public domain), so its
// rasterised glyphs may ship with the game; the file carries the font's notice.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fontcells.h"

namespace {

using fontcells::cellSize;
using fontcells::firstCode;
using fontcells::gridSize;
using fontcells::lastPrintable;

// The next glyph's opaque square covers the last 2/16 of every cell, and one more
// blank column keeps neighbouring letters apart.
constexpr int inkColumns = cellSize * 14 / 16 - 1;
// A blank row at the top and bottom of every cell: linear filtering at scale 1.2
// would otherwise pull the neighbouring row's ink into the edge of the glyph.
constexpr int inkTop = 1;
constexpr int inkBottom = cellSize - 1;

struct GlyphSet {
    const char *fontFile;
    FT_Pos embolden;  // extra width of the vertical strokes, in 1/64 texel
};

// Set 0 draws only the small "(I)nventory" label at scale 0.9, so it is a little
// heavier to survive the shrinking; set 1 draws everything else.
constexpr std::array<GlyphSet, fontcells::sets> glyphSets = {{
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", 24},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", 0},
}};

struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit FreeTypeFace(const char *file) {
        FT_Error error = FT_Init_FreeType(&library);
        if (error == 0) error = FT_New_Face(library, file, 0, &face);
        if (error != 0) {
            std::fprintf(stderr, "fontglyphs: cannot open the font %s (FreeType error %d)\n", file,
                         error);
            std::exit(1);
        }
    }
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FreeTypeFace(const FreeTypeFace &) = delete;
    FreeTypeFace &operator=(const FreeTypeFace &) = delete;
};

// A rendered glyph: coverage rows top-down, placed relative to the pen and baseline.
struct Bitmap {
    int width = 0, rows = 0, left = 0, top = 0;
    std::vector<uint8_t> coverage;
};

// Renders a character with its advance box centred on the ink columns of a cell;
// left is then the bitmap's first column inside the cell.
Bitmap renderGlyph(FT_Face face, int code, FT_Pos embolden, const char *file) {
    FT_Error error = FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT);
    if (error == 0 && face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) error = -1;
    if (error != 0) {
        std::fprintf(stderr, "fontglyphs: %s has no outline for character %d (error %d)\n", file,
                     code, error);
        std::exit(1);
    }
    FT_GlyphSlot slot = face->glyph;
    if (embolden > 0) {
        // Widen the vertical strokes only: thicker horizontals would cost a row of height.
        FT_Outline_EmboldenXY(&slot->outline, embolden, 0);
        FT_Outline_Translate(&slot->outline, -embolden / 2, 0);
    }
    const FT_Pos penX = (inkColumns * 64 - slot->advance.x) / 2;
    FT_Outline_Translate(&slot->outline, penX & 63, 0);
    error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
    if (error != 0) {
        std::fprintf(stderr, "fontglyphs: %s: cannot render character %d (error %d)\n", file, code,
                     error);
        std::exit(1);
    }
    Bitmap glyph;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.rows = static_cast<int>(slot->bitmap.rows);
    glyph.left = slot->bitmap_left + static_cast<int>(penX >> 6);
    glyph.top = slot->bitmap_top;
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x)
            glyph.coverage[static_cast<size_t>(y) * glyph.width + x] =
                slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    return glyph;
}

struct Extent {
    int ascent = 0, descent = 0, left = 0, right = 0;
};

Extent measure(FT_Face face, FT_F26Dot6 xSize, FT_F26Dot6 ySize, const GlyphSet &set) {
    FT_Set_Char_Size(face, xSize, ySize, 72, 72);
    Extent extent;
    extent.left = cellSize;
    for (int code = firstCode + 1; code <= lastPrintable; ++code) {
        const Bitmap glyph = renderGlyph(face, code, set.embolden, set.fontFile);
        extent.ascent = std::max(extent.ascent, glyph.top);
        extent.descent = std::max(extent.descent, glyph.rows - glyph.top);
        extent.left = std::min(extent.left, glyph.left);
        extent.right = std::max(extent.right, glyph.left + glyph.width);
    }
    return extent;
}

// The largest size whose every printable character fits the ink area of a cell:
// first the height, then the widest width that still fits beside it.
void fitSize(FT_Face face, const GlyphSet &set, FT_F26Dot6 &xSize, FT_F26Dot6 &ySize,
             int &baseline) {
    constexpr FT_F26Dot6 step = 8;  // 1/8 texel
    ySize = cellSize * 64;
    Extent extent = measure(face, ySize, ySize, set);
    while (extent.ascent + extent.descent > inkBottom - inkTop) {
        ySize -= step;
        extent = measure(face, ySize, ySize, set);
    }
    xSize = ySize * 3 / 2;
    extent = measure(face, xSize, ySize, set);
    while (extent.left < 0 || extent.right > inkColumns ||
           extent.ascent + extent.descent > inkBottom - inkTop) {
        xSize -= step;
        extent = measure(face, xSize, ySize, set);
    }
    FT_Set_Char_Size(face, xSize, ySize, 72, 72);
    baseline = inkTop + extent.ascent;
}

// Draws one character set into rows 8n to 8n + 7 of the picture (row 0 at the top).
void drawSet(std::vector<uint8_t> &picture, int setIndex) {
    const GlyphSet &set = glyphSets[static_cast<size_t>(setIndex)];
    FreeTypeFace font(set.fontFile);
    FT_F26Dot6 xSize = 0, ySize = 0;
    int baseline = 0;
    fitSize(font.face, set, xSize, ySize, baseline);
    std::printf("fontglyphs: set %d from %s at %.3f x %.3f texels, baseline row %d\n", setIndex,
                set.fontFile, double(xSize) / 64.0, double(ySize) / 64.0, baseline);
    for (int code = firstCode + 1; code <= lastPrintable; ++code) {
        const Bitmap glyph = renderGlyph(font.face, code, set.embolden, set.fontFile);
        const int g = fontcells::cellOf(setIndex, code);
        const int cellX = (g % fontcells::cellsPerRow) * cellSize;
        const int cellY = (g / fontcells::cellsPerRow) * cellSize;
        for (int y = 0; y < glyph.rows; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                const int px = glyph.left + x;
                const int py = baseline - glyph.top + y;
                if (px < 0 || px >= inkColumns || py < inkTop || py >= inkBottom) continue;
                picture[static_cast<size_t>(cellY + py) * gridSize + cellX + px] =
                    glyph.coverage[static_cast<size_t>(y) * glyph.width + x];
            }
        }
    }
}

// The font's notice, which must travel with its glyphs.
constexpr const char *fontNotice = R"(Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.
Bitstream Vera is a trademark of Bitstream, Inc.
DejaVu changes are in public domain.
License (bitstream-vera):
Permission is hereby granted, free of charge, to any person obtaining a copy
of the fonts accompanying this license ("Fonts") and associated
documentation files (the "Font Software"), to reproduce and distribute the
Font Software, including without limitation the rights to use, copy, merge,
publish, distribute, and/or sell copies of the Font Software, and to permit
persons to whom the Font Software is furnished to do so, subject to the
following conditions:

The above copyright and trademark notices and this permission notice shall
be included in all copies of one or more of the Font Software typefaces.

The Font Software may be modified, altered, or added to, and in particular
the designs of glyphs or characters in the Fonts may be modified and
additional glyphs or characters may be added to the Fonts, only if the fonts
are renamed to names not containing either the words "Bitstream" or the word
"Vera".

This License becomes null and void to the extent applicable to Fonts or Font
Software that has been modified and is distributed under the "Bitstream
Vera" names.

The Font Software may be sold as part of a larger software package but no
copy of one or more of the Font Software typefaces may be sold by itself.

THE FONT SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
OR IMPLIED, INCLUDING BUT NOT LIMITED TO ANY WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT OF COPYRIGHT, PATENT,
TRADEMARK, OR OTHER RIGHT. IN NO EVENT SHALL BITSTREAM OR THE GNOME
FOUNDATION BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, INCLUDING
ANY GENERAL, SPECIAL, INDIRECT, INCIDENTAL, OR CONSEQUENTIAL DAMAGES,
WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF
THE USE OR INABILITY TO USE THE FONT SOFTWARE OR FROM OTHER DEALINGS IN THE
FONT SOFTWARE.

Except as contained in this notice, the names of Gnome, the Gnome
Foundation, and Bitstream Inc., shall not be used in advertising or
otherwise to promote the sale, use or other dealings in this Font Software
without prior written authorization from the Gnome Foundation or Bitstream
Inc., respectively. For further information, contact: fonts at gnome dot
org.)";

// Each cell's inked rectangle: a line "glyph set code x y width height" (x and y from the
// cell's top-left), then its rows top-down, two hex digits of coverage per texel, ".." for none.
std::string glyphFile(const std::vector<uint8_t> &picture) {
    std::string out =
        "# SPDX-License-Identifier: Bitstream-Vera\n"
        "# fontglyphs.txt -- the font's glyphs, rasterised by tools/makedata/fontglyphs from\n"
        "# DejaVu Sans Mono Bold; makedata paints Font.tga from them. Each glyph is a line\n"
        "# \"glyph set code x y width height\" (x, y from its cell's top-left), then its rows,\n"
        "# two hex digits of coverage per texel, \"..\" for none.\n#\n";
    std::istringstream notice(fontNotice);
    for (std::string line; std::getline(notice, line);)
        out += line.empty() ? "#\n" : "# " + line + "\n";
    auto at = [&](int cell, int x, int y) {
        const int px = (cell % fontcells::cellsPerRow) * cellSize + x;
        const int py = (cell / fontcells::cellsPerRow) * cellSize + y;
        return picture[static_cast<size_t>(py) * gridSize + px];
    };
    for (int set = 0; set < fontcells::sets; ++set) {
        for (int code = firstCode + 1; code <= lastPrintable; ++code) {
            const int cell = fontcells::cellOf(set, code);
            int x0 = cellSize, y0 = cellSize, x1 = 0, y1 = 0;
            for (int y = 0; y < cellSize; ++y)
                for (int x = 0; x < cellSize; ++x)
                    if (at(cell, x, y) != 0) {
                        x0 = std::min(x0, x);
                        y0 = std::min(y0, y);
                        x1 = std::max(x1, x + 1);
                        y1 = std::max(y1, y + 1);
                    }
            if (x1 <= x0) continue;
            out += "glyph " + std::to_string(set) + " " + std::to_string(code) + " " +
                   std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1 - x0) +
                   " " + std::to_string(y1 - y0) + "\n";
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    char hex[3] = "..";
                    if (at(cell, x, y) != 0) std::snprintf(hex, sizeof hex, "%02x", at(cell, x, y));
                    out += hex;
                }
                out += "\n";
            }
        }
    }
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fontglyphs GLYPHFILE (tools/makedata/fontglyphs.txt)\n");
        return 2;
    }
    std::vector<uint8_t> picture(static_cast<size_t>(gridSize) * gridSize, 0);
    for (int set = 0; set < fontcells::sets; ++set) drawSet(picture, set);
    const std::string text = glyphFile(picture);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "fontglyphs: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
