// SPDX-License-Identifier: MIT
// fontengine_test.cpp -- the bitmap font on a real GL context, over a font texture of coloured
// cells
#include "fontengine.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "renderer.h"
#include "testsupport.h"

namespace {

// Each cell of the test font is filled with a colour that names it: red
// carries the column, green the row, and the low bits of both tell which
// quarter of the cell a texel lies in, so a read pixel says which glyph
// was drawn and which way up. Blue marks a glyph against the black clear.
constexpr int fontSize = 256;
constexpr int glyphBlue = 200;

void uploadTestFont() {
    std::vector<unsigned char> texels(fontSize * fontSize * 3);
    for (int y = 0; y < fontSize; ++y) {
        for (int x = 0; x < fontSize; ++x) {
            // Texel rows go up from t = 0, and row 0 of the grid is the band nearest t = 1.
            int column = x / 16, row = 15 - y / 16;
            bool left = x % 16 < 8, top = y % 16 >= 8;
            unsigned char *texel = &texels[(y * fontSize + x) * 3];
            texel[0] = (unsigned char)(column * 16 + (left ? 4 : 12));
            texel[1] = (unsigned char)(row * 16 + (top ? 4 : 12));
            texel[2] = glyphBlue;
        }
    }
    glGenTextures(1, &textureObjects[5]);
    glBindTexture(GL_TEXTURE_2D, textureObjects[5]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, fontSize, fontSize, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The overlay's state: 1024 x 768 with y downwards, texturing on, lighting
// and depth off, back faces still culled, white text colour.
void overlaySpace() {
    ASSERT_TRUE(openGLWindow());
    useOverlayState();
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    uploadTestFont();
    BuildFont(textureObjects[fontSlot]);
}

// Every test takes the font apart again: lists left behind would sit right
// below the next test's font, where the codes without a glyph point.
class Font : public testing::Test {
protected:
    void TearDown() override {
        KillFont();
        glDeleteTextures(1, &textureObjects[5]);
        textureObjects[5] = 0;
    }
};

struct Seen {
    int glyph;  // -1 where no glyph was drawn
    bool left, top;
};

// What the pixel at overlay position (x, y) shows.
Seen seenAt(int x, int y) {
    unsigned char rgb[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, 767 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    if (rgb[2] != glyphBlue) return {-1, false, false};
    return {rgb[1] / 16 * 16 + rgb[0] / 16, rgb[0] % 16 < 8, rgb[1] % 16 < 8};
}

struct Square {
    float left, top, right, bottom;  // in overlay units
};

// The glyph squares that a drawing call sends down the pipeline, read back
// through feedback mode, sorted from left to right.
std::vector<Square> squaresDrawnBy(const std::function<void()> &draw) {
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    GLint used = glRenderMode(GL_RENDER);
    std::vector<Square> squares;
    for (GLint i = 0; i < used;) {
        EXPECT_EQ(GLint(buffer[i]), GL_POLYGON_TOKEN);
        if (GLint(buffer[i]) != GL_POLYGON_TOKEN) break;
        int corners = int(buffer[i + 1]);
        Square square{1e9f, 1e9f, -1e9f, -1e9f};
        for (int c = 0; c < corners; ++c) {
            float x = buffer[i + 2 + 2 * c], y = 768.0f - buffer[i + 3 + 2 * c];
            square = {std::min(square.left, x), std::min(square.top, y), std::max(square.right, x),
                      std::max(square.bottom, y)};
        }
        // A square may come back split in two triangles with the same bounds.
        bool known = false;
        for (const Square &s : squares)
            known = known || (s.left == square.left && s.top == square.top &&
                              s.right == square.right && s.bottom == square.bottom);
        if (!known) squares.push_back(square);
        i += 2 + 2 * corners;
    }
    std::sort(squares.begin(), squares.end(),
              [](const Square &a, const Square &b) { return a.left < b.left; });
    return squares;
}

GLint boundTexture() {
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    return texture;
}

TEST_F(Font, BuildFontCompiles256ListsOverTheFontTexture) {
    ASSERT_TRUE(openGLWindow());
    uploadTestFont();
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    BuildFont(textureObjects[fontSlot]);
    EXPECT_EQ(boundTexture(), GLint(textureObjects[5]));
    ASSERT_NE(base, 0u);
    for (GLuint g = 0; g < 256; ++g) EXPECT_TRUE(glIsList(base + g)) << g;
    GLuint first = base;
    KillFont();
    for (GLuint g = 0; g < 256; ++g) EXPECT_FALSE(glIsList(first + g)) << g;
    glDeleteTextures(1, &other);
}

struct Character {
    int set;
    int code;
    int glyph;
};

void PrintTo(const Character &c, std::ostream *out) {
    *out << "set " << c.set << " code " << c.code;
}

class CharacterSet : public Font, public testing::WithParamInterface<Character> {};

// The glyph of a character stands upright in a 16-unit square whose top-left
// corner is the given point, whatever matrix was current before.
TEST_P(CharacterSet, DrawsTheGlyphOfItsSet) {
    const Character &c = GetParam();
    overlaySpace();
    glTranslatef(300, 250, 0);
    glPrint(100, 100, 1.0f, c.set, "%c", c.code);

    Seen middle = seenAt(108, 108);
    EXPECT_EQ(middle.glyph, c.glyph);
    Seen topLeft = seenAt(100, 100), bottomRight = seenAt(115, 115);
    EXPECT_EQ(topLeft.glyph, c.glyph);
    EXPECT_TRUE(topLeft.left && topLeft.top);
    EXPECT_EQ(bottomRight.glyph, c.glyph);
    EXPECT_TRUE(!bottomRight.left && !bottomRight.top);
    EXPECT_EQ(seenAt(99, 108).glyph, -1);
    EXPECT_EQ(seenAt(116, 108).glyph, -1);
    EXPECT_EQ(seenAt(108, 99).glyph, -1);
    EXPECT_EQ(seenAt(108, 116).glyph, -1);
    EXPECT_EQ(boundTexture(), GLint(textureObjects[5]));
}

INSTANTIATE_TEST_SUITE_P(Glyphs, CharacterSet,
                         testing::Values(Character{0, 'A', 33}, Character{1, 'A', 161},
                                         Character{2, 'A', 161}, Character{9, 'A', 161},
                                         Character{0, ' ', 0}, Character{1, ' ', 128},
                                         Character{0, 159, 127}, Character{0, 160, 128},
                                         Character{0, 255, 223}, Character{1, 159, 255}));

// The pen moves 14 units per character and the squares are 16 units, both
// times the scale; the second glyph covers the first one's last 2 units.
TEST_F(Font, ThePenAdvancesFourteenTimesTheScale) {
    overlaySpace();
    for (float scale : {1.0f, 1.2f, 0.9f}) {
        SCOPED_TRACE(scale);
        std::vector<Square> squares = squaresDrawnBy([&] { glPrint(40, 60, scale, 1, "(U)se"); });
        ASSERT_EQ(squares.size(), 5u);
        for (size_t k = 0; k < squares.size(); ++k) {
            EXPECT_NEAR(squares[k].left, 40 + 14 * scale * float(k), 1e-3) << k;
            EXPECT_NEAR(squares[k].right - squares[k].left, 16 * scale, 1e-3) << k;
            EXPECT_NEAR(squares[k].top, 60, 1e-3) << k;
            EXPECT_NEAR(squares[k].bottom - squares[k].top, 16 * scale, 1e-3) << k;
        }
        if (scale == 1.0f) {
            EXPECT_NEAR(squares.back().right - squares.front().left, 72, 1e-3);
        }
        if (scale == 1.2f) {
            EXPECT_NEAR(squares[0].right - squares[0].left, 19.2, 1e-3);
        }
        std::array<GLfloat, 16> m = modelview();
        EXPECT_NEAR(m[12], 40 + 5 * 14 * scale, 1e-3);
        EXPECT_NEAR(m[0], scale, 1e-6);
    }

    glPrint(200, 300, 1.0f, 1, "AB");
    EXPECT_EQ(seenAt(213, 308).glyph, 161);
    EXPECT_EQ(seenAt(214, 308).glyph, 162);
    EXPECT_EQ(seenAt(229, 308).glyph, 162);
    EXPECT_EQ(seenAt(230, 308).glyph, -1);

    glPrint(200, 400, 1.2f, 1, "AB");
    EXPECT_EQ(seenAt(216, 410).glyph, 161);
    EXPECT_EQ(seenAt(217, 410).glyph, 162);
    EXPECT_EQ(seenAt(235, 418).glyph, 162);
    EXPECT_EQ(seenAt(236, 410).glyph, -1);
    EXPECT_EQ(seenAt(220, 419).glyph, -1);
}

// Codes below 32 in set 0, and from 160 up in set 1, have no glyph list:
// they draw nothing and leave the pen where it was.
TEST_F(Font, CodesOutsideTheListsDrawNothing) {
    overlaySpace();
    std::vector<Square> set0 = squaresDrawnBy([] {
        glPrint(100, 100, 1.0f, 0,
                "\x01\x1f"
                "A\x10");
    });
    ASSERT_EQ(set0.size(), 1u);
    EXPECT_NEAR(set0[0].left, 100, 1e-3);
    std::vector<Square> set1 = squaresDrawnBy([] {
        glPrint(100, 200, 1.0f, 1,
                "A\xa0\xff"
                "B");
    });
    ASSERT_EQ(set1.size(), 2u);
    EXPECT_NEAR(set1[1].left, 114, 1e-3);

    glPrint(100, 100, 1.0f, 0,
            "\x01\x1f"
            "A\x10");
    glPrint(100, 200, 1.0f, 1,
            "A\xa0\xff"
            "B");
    EXPECT_EQ(seenAt(108, 108).glyph, 33);
    EXPECT_EQ(seenAt(120, 108).glyph, -1);
    EXPECT_EQ(seenAt(108, 208).glyph, 161);
    EXPECT_EQ(seenAt(120, 208).glyph, 162);
    EXPECT_EQ(seenAt(130, 208).glyph, -1);
}

TEST_F(Font, TheFormatTakesItsArguments) {
    overlaySpace();
    std::vector<Square> squares = squaresDrawnBy([] { glPrint(10, 10, 1.0f, 1, "%d%s", 42, "x"); });
    EXPECT_EQ(squares.size(), 3u);
    glPrint(10, 10, 1.0f, 1, "%d%s", 42, "x");
    EXPECT_EQ(seenAt(17, 17).glyph, '4' - 32 + 128);
    EXPECT_EQ(seenAt(31, 17).glyph, '2' - 32 + 128);
    EXPECT_EQ(seenAt(45, 17).glyph, 'x' - 32 + 128);
}

// A null format is the case under test, so the call cannot pass a literal (distributions build
// with -Werror=format-security).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
TEST_F(Font, ANullFormatDrawsAndChangesNothing) {
    overlaySpace();
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    glTranslatef(5, 6, 7);
    std::array<GLfloat, 16> before = modelview();
    const char *volatile noFormat = nullptr;
    std::vector<Square> squares = squaresDrawnBy([&] { glPrint(100, 100, 1.0f, 1, noFormat); });
    EXPECT_TRUE(squares.empty());
    EXPECT_EQ(boundTexture(), GLint(other));
    EXPECT_EQ(modelview(), before);
    glDeleteTextures(1, &other);
}
#pragma GCC diagnostic pop

TEST_F(Font, AnEmptyTextStillBindsAndPlaces) {
    overlaySpace();
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    glTranslatef(5, 6, 7);
    std::vector<Square> squares = squaresDrawnBy([] { glPrint(10, 20, 2.0f, 1, "%s", ""); });
    EXPECT_TRUE(squares.empty());
    EXPECT_EQ(boundTexture(), GLint(textureObjects[5]));
    std::array<GLfloat, 16> m = modelview();
    EXPECT_EQ(m, (std::array<GLfloat, 16>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1}));
    glDeleteTextures(1, &other);
}

// A text longer than the buffer is cut at 1023 characters: the pen stops
// after the 1023rd glyph.
TEST_F(Font, LongTextIsCutAt1023Characters) {
    overlaySpace();
    std::string longText(3000, 'A');
    glPrint(0, 0, 1.0f, 1, "%s", longText.c_str());
    EXPECT_FLOAT_EQ(modelview()[12], 14.0f * 1023);
    std::string exact(1023, 'B');
    glPrint(0, 0, 1.0f, 1, "%s", exact.c_str());
    EXPECT_FLOAT_EQ(modelview()[12], 14.0f * 1023);
    glPrint(0, 0, 1.0f, 1, "%s", exact.substr(1).c_str());
    EXPECT_FLOAT_EQ(modelview()[12], 14.0f * 1022);
}

}  // namespace
