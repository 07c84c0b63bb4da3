// SPDX-License-Identifier: MIT
// fontbatch_test.cpp -- glPrint draws exactly the pixels that calling the glyph lists draws,
// over the game's own font texture, at every scale and set the overlay uses and some it does not
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fontengine.h"
#include "loadtga.h"
#include "renderer.h"
#include "testsupport.h"

namespace {

// The font as initGL uploads it: every mipmap level, linear filtering, clamped edges.
void uploadGameFont() {
    glGenTextures(1, &textureObjects[5]);
    glBindTexture(GL_TEXTURE_2D, textureObjects[5]);
    GLint width = 0, height = 0, components = 0;
    GLenum format = 0;
    const std::string path = sourceDir() + "/data/Font.tga";
    unsigned char *pixels = gltLoadTGA(path.c_str(), &width, &height, &components, &format);
    ASSERT_NE(pixels, nullptr) << path;
    // Alignment 1 reads rows with no padding between them, so the upload holds for any width and
    // component count; with GL's default of 4, a row whose byte length is not a multiple of 4
    // would be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format, GL_UNSIGNED_BYTE,
                                pixels),
              0);
    free(pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Texts drawn below scale 1 sample the smaller mipmap levels, which is why the upload builds
    // the whole chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Runs before each of the two drawings so that both start from the same colour, state and cleared
// frame. Magenta differs from the clear colour in every channel, so even a faintly covered pixel
// can be told from the background.
void overlayState() {
    useOverlayState();
    glColor4f(1.0f, 0.0f, 1.0f, 1.0f);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<unsigned char> readFrame() {
    std::vector<unsigned char> rgb(1024 * 768 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

struct Text {
    GLint x, y;
    float scale;
    int set;
    std::string text;
};

void PrintTo(const Text &t, std::ostream *out) {
    *out << "(" << t.x << ", " << t.y << ") scale " << t.scale << " set " << t.set << " \""
         << t.text << "\"";
}

// Every code from 1 to 255: the ones outside a set's lists must leave the pen alone.
std::string everyCode() {
    // Code 0 is left out because it would end the string that glPrint receives through "%s".
    std::string all;
    for (int c = 1; c < 256; ++c) all.push_back(char(c));
    return all;
}

class FontBatch : public testing::TestWithParam<Text> {};

TEST_P(FontBatch, DrawsWhatTheGlyphListsDraw) {
    const Text &t = GetParam();
    ASSERT_TRUE(openGLWindow());
    uploadGameFont();
    BuildFont(textureObjects[fontSlot]);

    // The glyph lists called one by one, as the font was built to be used.
    overlayState();
    glBindTexture(GL_TEXTURE_2D, textureObjects[5]);
    glLoadIdentity();
    glTranslated(t.x, t.y, 0.0);
    // Byte c calls list base + c - 32 + 128 * set, so 'A' (65) in set 1 calls base + 161. Sets
    // above 1 count as 1. Code 160 in set 1 gives base + 256, one past the last list, and GL skips
    // names that have no list.
    glListBase(base - 32 + 128 * GLuint(std::min(t.set, 1)));
    // Scaling comes after the translation, so x and y stay in overlay units and only the glyphs
    // and their advances grow.
    glScalef(t.scale, t.scale, 1.0f);
    glCallLists(GLsizei(t.text.size()), GL_UNSIGNED_BYTE, t.text.data());
    // Each glyph list moves the pen by translating the matrix, so the matrix left afterwards
    // records where the text ended.
    const std::array<GLfloat, 16> listMatrix = modelview();
    const std::vector<unsigned char> byLists = readFrame();

    overlayState();
    glPrint(t.x, t.y, t.scale, t.set, "%s", t.text.c_str());
    const std::array<GLfloat, 16> printMatrix = modelview();
    const std::vector<unsigned char> byPrint = readFrame();

    long differing = 0, drawn = 0;
    for (size_t p = 0; p < byLists.size(); p += 3) {
        differing += std::memcmp(&byLists[p], &byPrint[p], 3) != 0;
        // Pixel 0 is the frame's bottom-left corner and stands for the background, so no text may
        // reach it: the lowest one starts at y 700 and ends at 700 + 16 * 2.5 = 740, above the
        // last row, 767.
        drawn += byLists[p] != byLists[0] || byLists[p + 1] != byLists[1];
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 0) << "the reference drew nothing, so the comparison proves nothing";
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(printMatrix[k], listMatrix[k], 1e-3f) << k;

    KillFont();
    glDeleteTextures(1, &textureObjects[5]);
    textureObjects[5] = 0;
}

// At scale 2.5 the text starting at -40 has its first glyph wholly off screen (-40 to 0), while
// the second starts at -40 + 35 = -5 and is cut by the edge.
INSTANTIATE_TEST_SUITE_P(
    Texts, FontBatch,
    testing::Values(Text{1, 678, 1.0f, 1, "(U)se"}, Text{255, 668, 0.9f, 0, "(I)nventory"},
                    Text{20, 628, 1.2f, 1, "Shipcharter"},
                    Text{10, 628, 1.0f, 1,
                         "And so Wobbler and Garvik sailed to secret island, but Garvik betra"},
                    Text{3, 100, 1.37f, 0, everyCode()}, Text{0, 300, 1.0f, 1, everyCode()},
                    Text{7, 500, 0.55f, 2, everyCode()},
                    Text{-40, 700, 2.5f, 1, "Off the left edge and on"}));

}  // namespace
