// SPDX-License-Identifier: MIT
// font.cpp -- Font.tga: the 16 x 16 grid of glyph cells, two character sets, white ink on black,
// painted from the glyphs kept in fontglyphs.txt (fontglyphs/ rasterises them from the font)
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fontcells.h"
#include "makedata.h"
#include "painter.h"
#include "writers.h"

namespace {

using fontcells::cellSize;

struct GlyphReader {
    const char *path;
    std::ifstream in;
    int line = 0;

    [[noreturn]] void fail(const std::string &why) const {
        std::fprintf(stderr, "makeFont: %s line %d: %s\n", path, line, why.c_str());
        std::exit(1);
    }
    std::string notice;  // the font's licence notice, from the comments that follow "Copyright"

    // The next line that is not a comment; false at the end of the file.
    bool next(std::string &text) {
        while (std::getline(in, text)) {
            ++line;
            if (!text.empty() && text[0] != '#') return true;
            keepNotice(text);
        }
        return false;
    }
    void keepNotice(const std::string &comment) {
        const std::string text = comment.size() > 2 ? comment.substr(2) : "";
        if (notice.empty() && text.rfind("Copyright", 0) != 0) return;
        notice += text + "\n";
    }
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One glyph's rows into its cell: two hex digits of coverage per texel, ".." for none.
void paintGlyph(GlyphReader &reader, painter::Canvas &picture, int cell, int x0, int y0, int width,
                int height) {
    const int left = (cell % fontcells::cellsPerRow) * cellSize + x0;
    const int top = (cell / fontcells::cellsPerRow) * cellSize + y0;
    std::string row;
    for (int y = 0; y < height; ++y) {
        if (!reader.next(row)) reader.fail("the file ends inside a glyph");
        if (row.size() != static_cast<size_t>(width) * 2)
            reader.fail("a row of " + std::to_string(row.size()) + " characters, expected " +
                        std::to_string(width * 2));
        for (int x = 0; x < width; ++x) {
            const char hi = row[size_t(x) * 2], lo = row[size_t(x) * 2 + 1];
            if (hi == '.' && lo == '.') continue;
            if (hexDigit(hi) < 0 || hexDigit(lo) < 0)
                reader.fail(std::string("\"") + hi + lo + "\" is not a coverage");
            const double level = (hexDigit(hi) * 16 + hexDigit(lo)) / 255.0;
            picture.set(left + x, top + y, {level, level, level});
        }
    }
}

}  // namespace

void makeFont(const std::string &dir) {
    GlyphReader reader{MAKEDATA_FONT_GLYPHS, std::ifstream(MAKEDATA_FONT_GLYPHS), 0, {}};
    if (!reader.in) reader.fail("cannot read the glyph file");
    painter::Canvas picture(fontcells::gridSize, fontcells::gridSize);
    std::array<bool, fontcells::cellsPerRow * fontcells::cellsPerRow> seen{};
    std::string text;
    while (reader.next(text)) {
        int set = 0, code = 0, x = 0, y = 0, width = 0, height = 0;
        char rest = 0;
        if (std::sscanf(text.c_str(), "glyph %d %d %d %d %d %d %c", &set, &code, &x, &y, &width,
                        &height, &rest) != 6)
            reader.fail("\"" + text + "\" is not \"glyph set code x y width height\"");
        const int cell = fontcells::cellOf(set, code);
        if (set < 0 || set >= fontcells::sets || code <= fontcells::firstCode ||
            code > fontcells::lastPrintable)
            reader.fail("no cell for set " + std::to_string(set) + " code " + std::to_string(code));
        if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > cellSize ||
            y + height > cellSize)
            reader.fail("the glyph does not fit its " + std::to_string(cellSize) + " texel cell");
        if (seen[size_t(cell)])
            reader.fail("a second glyph for set " + std::to_string(set) + " code " +
                        std::to_string(code));
        seen[size_t(cell)] = true;
        paintGlyph(reader, picture, cell, x, y, width, height);
    }
    writeTga(dir + "/Font.tga", picture, 8);
    // The font's licence asks for its notice with every copy, so it travels beside the picture.
    if (reader.notice.empty()) reader.fail("no licence notice (a comment from \"Copyright\" on)");
    writeFile(dir + "/Font.tga.license",
              "SPDX-License-Identifier: Bitstream-Vera\n\n"
              "Font.tga is painted from the glyphs of DejaVu Sans Mono Bold.\n\n" +
                  reader.notice);
}
