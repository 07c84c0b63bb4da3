// SPDX-License-Identifier: MIT
// font_data_test.cpp -- the shipped data/Font.tga: every printable character inked where it stays
// visible
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "loadtga.h"
#include "testsupport.h"

namespace {

// The font as the game loads it, with texels addressed per glyph cell, row 0 at
// the cell's top (the picture's top is the file's last row).
struct Font {
    std::unique_ptr<unsigned char, decltype(&free)> pixels{nullptr, &free};
    GLint width = 0, height = 0, components = 0;
    GLenum format = 0;
    int cell = 0;

    int texel(int glyph, int x, int y) const {
        const int row = (glyph / 16) * cell + y;
        const int column = (glyph % 16) * cell + x;
        return pixels.get()[static_cast<size_t>(height - 1 - row) * width + column];
    }
};

Font loadFont() {
    Font font;
    const std::string path = sourceDir() + "/data/Font.tga";
    font.pixels.reset(
        gltLoadTGA(path.c_str(), &font.width, &font.height, &font.components, &font.format));
    font.cell = font.width / 16;
    return font;
}

constexpr int firstPrintable = 33, lastPrintable = 126;

int glyphOf(int code, int set) {
    return code - 32 + 128 * set;
}

// Mean row of a glyph's ink, weighted by coverage, from the top of its cell.
double inkRow(const Font &font, int glyph) {
    double sum = 0, weight = 0;
    for (int y = 0; y < font.cell; ++y)
        for (int x = 0; x < font.cell; ++x) {
            sum += y * font.texel(glyph, x, y);
            weight += font.texel(glyph, x, y);
        }
    return weight > 0 ? sum / weight : -1;
}

class FontSet : public testing::TestWithParam<int> {};

TEST(FontData, LoadsAsASquarePowerOfTwoLuminanceGrid) {
    const Font font = loadFont();
    ASSERT_NE(font.pixels, nullptr);
    EXPECT_EQ(font.format, static_cast<GLenum>(GL_LUMINANCE));
    EXPECT_EQ(font.components, GL_LUMINANCE8);
    EXPECT_EQ(font.width, font.height);
    EXPECT_EQ(font.width % 16, 0);
    // gluBuild2DMipmaps would rescale any other size and blur cells into each other.
    EXPECT_EQ(font.width & (font.width - 1), 0) << font.width;
    EXPECT_GE(font.cell, 16);
}

TEST_P(FontSet, EveryPrintableCharacterHasFullWhiteInk) {
    const Font font = loadFont();
    ASSERT_NE(font.pixels, nullptr);
    for (int code = firstPrintable; code <= lastPrintable; ++code) {
        int brightest = 0;
        for (int y = 0; y < font.cell; ++y)
            for (int x = 0; x < font.cell; ++x)
                brightest = std::max(brightest, font.texel(glyphOf(code, GetParam()), x, y));
        // The text colour is multiplied by the texel, so strokes must reach white.
        EXPECT_GE(brightest, 240) << "character '" << static_cast<char>(code) << "'";
    }
}

TEST_P(FontSet, InkStaysOutOfTheColumnsTheNextGlyphCovers) {
    const Font font = loadFont();
    ASSERT_NE(font.pixels, nullptr);
    const int covered = font.cell * 14 / 16;
    for (int code = firstPrintable; code <= lastPrintable; ++code)
        for (int y = 0; y < font.cell; ++y)
            for (int x = covered; x < font.cell; ++x)
                EXPECT_EQ(font.texel(glyphOf(code, GetParam()), x, y), 0)
                    << "character '" << static_cast<char>(code) << "' column " << x << " row " << y;
}

TEST_P(FontSet, InkKeepsClearOfTheCellsAboveAndBelow) {
    // Linear filtering at scale 1.2 reads half a texel past the cell's edge, so ink
    // on a cell's first or last row would show as a faint line on its neighbour.
    const Font font = loadFont();
    ASSERT_NE(font.pixels, nullptr);
    for (int code = firstPrintable; code <= lastPrintable; ++code)
        for (int x = 0; x < font.cell; ++x)
            for (const int y : {0, font.cell - 1})
                EXPECT_EQ(font.texel(glyphOf(code, GetParam()), x, y), 0)
                    << "character '" << static_cast<char>(code) << "' column " << x << " row " << y;
}

TEST_P(FontSet, SpaceIsBlank) {
    const Font font = loadFont();
    ASSERT_NE(font.pixels, nullptr);
    for (int y = 0; y < font.cell; ++y)
        for (int x = 0; x < font.cell; ++x)
            EXPECT_EQ(font.texel(glyphOf(' ', GetParam()), x, y), 0) << x << ", " << y;
}

TEST_P(FontSet, GlyphsStandUprightInTheirOwnCells) {
    // An atlas stored top-down, or cells in the wrong order, puts the low
    // underscore and the high apostrophe and caret at the wrong heights.
    const Font font = loadFont();
    ASSERT_NE(font.pixels, nullptr);
    const double middle = font.cell / 2.0;
    EXPECT_GT(inkRow(font, glyphOf('_', GetParam())), middle);
    EXPECT_GT(inkRow(font, glyphOf('.', GetParam())), middle);
    EXPECT_LT(inkRow(font, glyphOf('\'', GetParam())), middle);
    EXPECT_LT(inkRow(font, glyphOf('^', GetParam())), middle);
    // Descenders hang below the letters that sit on the line.
    EXPECT_GT(inkRow(font, glyphOf('g', GetParam())), inkRow(font, glyphOf('a', GetParam())));
}

INSTANTIATE_TEST_SUITE_P(BothSets, FontSet, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int> &testInfo) {
                             return "Set" + std::to_string(testInfo.param);
                         });

}  // namespace
