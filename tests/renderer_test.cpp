// SPDX-License-Identifier: MIT
// renderer_test.cpp -- the GL set-up, the texture and model tables and the perspective, on a real
// context
#include "renderer.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fontengine.h"
#include "game.h"
#include "models.h"
#include "objectdrawer.h"
#include "scenes.h"
#include "startup.h"
#include "testsupport.h"

namespace {

// One texture fixture: a uniformly filled image of the given depth, so that
// every mipmap level must carry the same colour.
struct TextureFixture {
    int width, height, depth;
    std::array<uint8_t, 4> stored;  // one pixel as the file holds it (B, G, R, A / L)
    std::array<uint8_t, 4>
        expected;  // the same pixel read back as RGBA (luminance comes back as red)
    GLint internalFormat;
};

// Slot for slot with szTextureFiles: every depth, square and oblong, one
// size that is not a power of two, a single pixel.
const std::array<TextureFixture, textureCount> textureFixtures = {{
    {16, 16, 32, {10, 20, 30, 40}, {30, 20, 10, 40}, GL_RGBA8},
    {8, 4, 24, {10, 20, 30, 0}, {30, 20, 10, 255}, GL_RGB8},
    {4, 4, 8, {77, 0, 0, 0}, {77, 0, 0, 255}, GL_LUMINANCE8},
    {1, 1, 32, {200, 100, 50, 25}, {50, 100, 200, 25}, GL_RGBA8},
    {5, 3, 24, {1, 2, 3, 0}, {3, 2, 1, 255}, GL_RGB8},
    {64, 64, 32, {255, 255, 255, 255}, {255, 255, 255, 255}, GL_RGBA8},
    {64, 32, 24, {90, 60, 30, 0}, {30, 60, 90, 255}, GL_RGB8},
    {16, 8, 8, {128, 0, 0, 0}, {128, 0, 0, 255}, GL_LUMINANCE8},
    {2, 2, 24, {0, 0, 255, 0}, {255, 0, 0, 255}, GL_RGB8},
}};

std::string tga(const TextureFixture &t) {
    std::string bytes = tgaHeader(t.width, t.height, t.depth);
    for (int i = 0; i < t.width * t.height; ++i)
        bytes.append(reinterpret_cast<const char *>(t.stored.data()), t.depth / 8);
    return bytes;
}

// The hero: two parts, so the placement lands on part 0 only.
const char heroModel[] =
    "2\n"
    "1\n"
    "m 1 0 0 1 0 0 0 1\n"
    "0 0 1\n0 0 0\n0 0 1\n1 0 0\n0 0 1\n0 1 0\n"
    "0\n";
const char boxModel[] =
    "1\n"
    "1\n"
    "0 0 1\n0 0 0\n0 0 1\n1 0 0\n0 0 1\n0 1 0\n";

class Renderer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(openGLWindow());
        for (int slot = 0; slot < textureCount; ++slot)
            data_.write(szTextureFiles[slot], tga(textureFixtures[slot]));
        data_.write("data/wobbleri.fm1", heroModel);
        data_.write("data/box.fm1", boxModel);
    }
    void TearDown() override {
        freeGLResources();
        // The next test draws into the window the harness opened.
        if (modeChanged_) SDL_SetVideoMode(1024, 768, 32, SDL_OPENGL);
    }
    ScratchDir data_;
    bool modeChanged_ = false;
};

GLint texLevel(int level, GLenum what) {
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, what, &value);
    return value;
}

GLint texParameter(GLenum what) {
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, what, &value);
    return value;
}

// Checks the texture bound now: every level down to 1 x 1, each level half
// the one above, filled with the fixture's colour; then the filters and edges.
void expectFullMipmapTexture(int slot) {
    SCOPED_TRACE(szTextureFiles[slot]);
    const TextureFixture &fixture = textureFixtures[slot];
    const GLint width = texLevel(0, GL_TEXTURE_WIDTH);
    const GLint height = texLevel(0, GL_TEXTURE_HEIGHT);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    EXPECT_EQ(texLevel(0, GL_TEXTURE_INTERNAL_FORMAT), fixture.internalFormat);

    int levels = 1;
    for (GLint size = std::max(width, height); size > 1; size /= 2) ++levels;
    for (int level = 0; level < levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const GLint w = std::max(1, width >> level);
        const GLint h = std::max(1, height >> level);
        ASSERT_EQ(texLevel(level, GL_TEXTURE_WIDTH), w);
        ASSERT_EQ(texLevel(level, GL_TEXTURE_HEIGHT), h);
        std::vector<uint8_t> texels(static_cast<size_t>(w) * h * 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        for (int c = 0; c < 4; ++c) EXPECT_EQ(texels[c], fixture.expected[c]) << "channel " << c;
        EXPECT_EQ(texels[texels.size() - 4], fixture.expected[0]);
    }
    EXPECT_EQ(texLevel(levels, GL_TEXTURE_WIDTH), 0) << "a level below 1 x 1";

    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
}

std::array<float, 16> modelviewAfterDrawing(const Model &model) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    drawObject(model);
    std::array<float, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

void expectMatrix(const std::array<float, 16> &actual, const std::array<float, 16> &expected) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
}

}  // namespace

TEST_F(Renderer, EveryTextureCarriesAFullMipmapChainWithLinearFilteringAndClampedEdges) {
    ASSERT_EQ(initGL(), 1);
    for (int slot = 0; slot < textureCount; ++slot) {
        ASSERT_TRUE(glIsTexture(textureObjects[slot])) << szTextureFiles[slot];
        glBindTexture(GL_TEXTURE_2D, textureObjects[slot]);
        expectFullMipmapTexture(slot);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Renderer, TextureNamesAreDistinct) {
    initGL();
    for (int a = 0; a < textureCount; ++a)
        for (int b = a + 1; b < textureCount; ++b) EXPECT_NE(textureObjects[a], textureObjects[b]);
}

TEST_F(Renderer, SetsTheFixedState) {
    initGL();
    for (GLenum cap : {GL_CULL_FACE, GL_DEPTH_TEST, GL_MULTISAMPLE, GL_RESCALE_NORMAL, GL_LIGHTING,
                       GL_LIGHT0, GL_COLOR_MATERIAL, GL_TEXTURE_2D})
        EXPECT_TRUE(glIsEnabled(cap)) << "capability 0x" << std::hex << cap;

    GLint value = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &value);
    EXPECT_EQ(value, GL_FRONT);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &value);
    EXPECT_EQ(value, GL_AMBIENT_AND_DIFFUSE);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_MODULATE);
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_FLOAT_EQ(shininess, 128.0f);

    struct Colour {
        const char *name;
        std::array<GLfloat, 4> actual;
        const GLfloat *expected;
    };
    std::array<Colour, 5> colours = {{{"clear colour", {}, fLowLight},
                                      {"global ambient", {}, fNoLight},
                                      {"light 0 ambient", {}, fLowLight},
                                      {"light 0 diffuse", {}, fBrightLight},
                                      {"light 0 specular", {}, fBrightLight}}};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colours[0].actual.data());
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, colours[1].actual.data());
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, colours[2].actual.data());
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, colours[3].actual.data());
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, colours[4].actual.data());
    for (const Colour &c : colours)
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.actual[i], c.expected[i], 1e-6f) << c.name;
    EXPECT_FLOAT_EQ(fLowLight[0], 0.35f);
    EXPECT_FLOAT_EQ(fNoLight[3], 0.0f);
    EXPECT_FLOAT_EQ(fLightPos[0], -100.0f);
    EXPECT_FLOAT_EQ(fLightPos[2], 50.0f);
}

TEST_F(Renderer, PlacesTheHeroAndTheBox) {
    initGL();
    ASSERT_EQ(Wobbleri.partCount, 2);
    ASSERT_EQ(Box.partCount, 1);
    // The hero: moved to (-3, -3), the second part untouched.
    expectMatrix(modelviewAfterDrawing(Wobbleri),
                 {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, -3, 0, 1});
    // The box: upside down about X, then moved to (-14, -14).
    expectMatrix(modelviewAfterDrawing(Box),
                 {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, -14, -14, 0, 1});
    EXPECT_FLOAT_EQ(Wobbleri.parts[1].x, 0.0f);
    EXPECT_FLOAT_EQ(Wobbleri.parts[0].rotX, 0.0f);
}

TEST_F(Renderer, MissingAssetsAreNamedAndTheSetUpGoesOn) {
    data_.remove("data/car.tga");
    data_.remove("data/box.fm1");
    beginCaptureStderr();
    EXPECT_EQ(initGL(), 1);
    const std::string err = endCaptureStderr();

    EXPECT_NE(err.find("initGL: cannot load texture data/car.tga\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("data/hat.tga"), std::string::npos) << err;
    EXPECT_NE(err.find("data/box.fm1"), std::string::npos) << err;
    // The missing picture leaves its texture without an image but set up
    // like the others; the font and the models after it are there.
    glBindTexture(GL_TEXTURE_2D, textureObjects[3]);
    EXPECT_EQ(texLevel(0, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    glBindTexture(GL_TEXTURE_2D, textureObjects[4]);
    expectFullMipmapTexture(4);
    EXPECT_TRUE(glIsList(base));
    EXPECT_EQ(Box.partCount, 0);
    EXPECT_FLOAT_EQ(Wobbleri.parts[0].x, -3.0f);
    freeGLResources();
}

TEST_F(Renderer, ResizeSetsViewportAndPerspective) {
    struct Case {
        int width, height;
        float aspect;
    };
    for (const Case &c : {Case{1024, 768, 1024.0f / 768.0f}, Case{640, 0, 640.0f},
                          Case{300, 600, 0.5f}, Case{1, 1, 1.0f}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(5, 5, 5);
        ASSERT_EQ(resizeWindow(c.width, c.height), 1);
        EXPECT_FLOAT_EQ(aspectRatio, c.aspect);

        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.height == 0 ? 1 : c.height);

        // A perspective of 90 degrees: p[5] = cot(45) = 1, p[0] = p[5] / aspect;
        // the depth terms give the near and far planes.
        std::array<float, 16> p{};
        glGetFloatv(GL_PROJECTION_MATRIX, p.data());
        EXPECT_NEAR(p[5], 1.0f, 1e-6f);
        EXPECT_NEAR(p[5] / p[0], c.aspect, c.aspect * 1e-5f);
        const float near = p[14] / (p[10] - 1.0f), far = p[14] / (p[10] + 1.0f);
        EXPECT_NEAR(near, 1.0f, 1e-4f);
        EXPECT_NEAR(far, 200.0f, 1e-2f);

        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        std::array<float, 16> m{};
        glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
        expectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    }
}

TEST_F(Renderer, ResizingAtTheSameDepthKeepsTheContext) {
    initGL();
    ASSERT_TRUE(glResourcesAlive());
    modeChanged_ = true;
    ASSERT_NE(SDL_SetVideoMode(800, 600, 32, SDL_OPENGL), nullptr) << SDL_GetError();
    EXPECT_TRUE(glResourcesAlive());
    glBindTexture(GL_TEXTURE_2D, textureObjects[6]);
    expectFullMipmapTexture(6);
}

TEST_F(Renderer, RestoresTexturesFontAndStateInAReplacedContext) {
    initGL();
    ASSERT_TRUE(glResourcesAlive());
    // Another depth makes SDL replace the window and its context.
    modeChanged_ = true;
    ASSERT_NE(SDL_SetVideoMode(1024, 768, 16, SDL_OPENGL), nullptr) << SDL_GetError();
    ASSERT_FALSE(glResourcesAlive()) << "the context was kept; nothing to restore";
    ASSERT_FALSE(glIsEnabled(GL_LIGHTING));

    restoreGLResources();
    EXPECT_TRUE(glResourcesAlive());
    for (int slot = 0; slot < textureCount; ++slot) {
        glBindTexture(GL_TEXTURE_2D, textureObjects[slot]);
        expectFullMipmapTexture(slot);
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsList(base));
    EXPECT_TRUE(glIsList(base + 255));
    // The models are the game's own memory and stay where they were.
    EXPECT_FLOAT_EQ(Wobbleri.parts[0].x, -3.0f);
    EXPECT_FLOAT_EQ(Box.parts[0].rotX, 180.0f);
}

// A replaced context starts from the fixed state's grey; the scene the game is
// in keeps its own background (the story scenes after the beach keep its sky).
TEST_F(Renderer, AReplacedContextGetsTheCurrentScenesClearColour) {
    initGL();
    const std::array<GLfloat, 4> grey = {0.35f, 0.35f, 0.35f, 1.0f};
    const std::array<GLfloat, 4> sky = {0.6f, 0.6f, 1.0f, 1.0f};
    const std::array<std::array<GLfloat, 4>, 6> colours = {grey, sky, grey, sky, sky, sky};
    int depth = 32;
    for (int32_t scene = 0; scene < 6; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        map = scene;
        depth = depth == 32 ? 16 : 32;
        modeChanged_ = true;
        ASSERT_NE(SDL_SetVideoMode(1024, 768, depth, SDL_OPENGL), nullptr) << SDL_GetError();
        ASSERT_FALSE(glResourcesAlive()) << "the context was kept; nothing to restore";
        restoreGLResources();
        std::array<GLfloat, 4> clear{};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(clear[i], colours[scene][i], 1e-6f) << i;
    }
}

TEST_F(Renderer, FreeingReleasesTexturesFontAndModels) {
    initGL();
    const auto names = textureObjects;
    const GLuint firstList = base;
    freeGLResources();
    for (GLuint name : names) EXPECT_FALSE(glIsTexture(name)) << name;
    EXPECT_FALSE(glIsList(firstList));
    EXPECT_EQ(Wobbleri.partCount, 0);
    EXPECT_EQ(Wobbleri.parts, nullptr);
    EXPECT_FALSE(glResourcesAlive());
    // A second release finds nothing left to free.
    freeGLResources();
}
