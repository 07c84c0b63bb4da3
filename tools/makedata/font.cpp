// font.cpp -- Font.tga: the 16 x 16 grid of glyph cells, two character sets, white ink on black
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "makedata.h"
#include "painter.h"
#include "writers.h"

namespace {

// One texel per HUD unit at scale 1.0, so the text the game draws most is sharp.
constexpr int cellSize = 16;
constexpr int gridSize = 16 * cellSize;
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
constexpr std::array<GlyphSet, 2> glyphSets = {{
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", 24},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", 0},
}};

constexpr int firstCode = 32;  // each set starts with the space
constexpr int lastPrintable = 126;

struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit FreeTypeFace(const char *file) {
        FT_Error error = FT_Init_FreeType(&library);
        if (error == 0) error = FT_New_Face(library, file, 0, &face);
        if (error != 0) {
            std::fprintf(stderr, "makeFont: cannot open the font %s (FreeType error %d)\n", file,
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
        std::fprintf(stderr, "makeFont: %s has no outline for character %d (error %d)\n", file,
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
        std::fprintf(stderr, "makeFont: %s: cannot render character %d (error %d)\n", file, code,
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
void drawSet(painter::Canvas &picture, int setIndex) {
    const GlyphSet &set = glyphSets[static_cast<size_t>(setIndex)];
    FreeTypeFace font(set.fontFile);
    FT_F26Dot6 xSize = 0, ySize = 0;
    int baseline = 0;
    fitSize(font.face, set, xSize, ySize, baseline);
    std::printf("makeFont: set %d from %s at %.3f x %.3f texels, baseline row %d\n", setIndex,
                set.fontFile, xSize / 64.0, ySize / 64.0, baseline);
    for (int code = firstCode + 1; code <= lastPrintable; ++code) {
        const Bitmap glyph = renderGlyph(font.face, code, set.embolden, set.fontFile);
        const int g = code - firstCode + 128 * setIndex;
        const int cellX = (g % 16) * cellSize;
        const int cellY = (g / 16) * cellSize;
        for (int y = 0; y < glyph.rows; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                const int px = glyph.left + x;
                const int py = baseline - glyph.top + y;
                if (px < 0 || px >= inkColumns || py < inkTop || py >= inkBottom) continue;
                const double level =
                    glyph.coverage[static_cast<size_t>(y) * glyph.width + x] / 255.0;
                picture.set(cellX + px, cellY + py, {level, level, level});
            }
        }
    }
}

}  // namespace

void makeFont(const std::string &dir) {
    painter::Canvas picture(gridSize, gridSize);
    for (int set = 0; set < static_cast<int>(glyphSets.size()); ++set) drawSet(picture, set);
    writeTga(dir + "/Font.tga", picture, 8);
}
