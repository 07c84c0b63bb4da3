// SPDX-License-Identifier: MIT
// objectdrawer_test.cpp -- model drawing on a real GL context: the placement chain, materials,
// corners
#include "objectdrawer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "objectloader.h"
#include "testsupport.h"

namespace {

using V3 = std::array<float, 3>;
using V4 = std::array<float, 4>;

// One untextured triangle around (cx, cy), counter-clockwise, with an
// optional material line in front of it.
std::string triangleAt(float cx, float cy, const std::string &material = "",
                       bool clockwise = false) {
    std::string text = material.empty() ? "" : material + "\n";
    float x1 = clockwise ? cx : cx + 20, y1 = clockwise ? cy + 20 : cy - 20;
    float x2 = clockwise ? cx + 20 : cx, y2 = clockwise ? cy - 20 : cy + 20;
    for (V3 v : {V3{cx - 20, cy - 20, 0}, V3{x1, y1, 0}, V3{x2, y2, 0}})
        text += "0 0 1\n" + std::to_string(v[0]) + " " + std::to_string(v[1]) + " 0\n";
    return text;
}

// Writes a model file from its part texts (each a part head and its triangles).
Model loadParts(const std::vector<std::string> &parts, uint8_t textured = 0) {
    std::string text = std::to_string(parts.size()) + "\n";
    for (const std::string &part : parts) text += part;
    beginCaptureStdout();
    Model model = loadObject(writeFixture("draw.fm1", text).c_str(), textured);
    endCaptureStdout();
    return model;
}

// Where the current modelview matrix sends the model's axes and origin.
void expectFrame(V3 xAxis, V3 yAxis, V3 zAxis, V3 origin) {
    std::array<GLfloat, 16> m = modelview();
    const V3 columns[4] = {xAxis, yAxis, zAxis, origin};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(m[4 * c + r], columns[c][r], 1e-5) << "column " << c << " row " << r;
}

// Lighting off, one unit per pixel, y up as in window coordinates.
void pixelSpace() {
    ASSERT_TRUE(openGLWindow());
    glViewport(0, 0, 1024, 768);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1024, 0, 768, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::array<int, 3> pixel(int x, int y) {
    unsigned char rgb[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

using RGB = std::array<int, 3>;
const RGB black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};

struct Rotation {
    const char *name;
    float rotX, rotY, rotZ;
    V3 xAxis, yAxis, zAxis;
};

void PrintTo(const Rotation &rotation, std::ostream *out) {
    *out << rotation.name;
}

class PlacementOrder : public testing::TestWithParam<Rotation> {};

// A part is moved first and then turned about X, then Y, then Z: the axes
// below are worked out by hand for quarter turns, and each pair of turns
// would give other axes in the opposite order.
TEST_P(PlacementOrder, TranslatesThenTurnsAboutXThenYThenZ) {
    const Rotation &rotation = GetParam();
    ASSERT_TRUE(openGLWindow());
    Model model = loadParts({"1\n" + triangleAt(0, 0)});
    ModelPart &part = model.parts[0];
    part.x = 1;
    part.y = 2;
    part.z = 3;
    part.rotX = rotation.rotX;
    part.rotY = rotation.rotY;
    part.rotZ = rotation.rotZ;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    drawObject(model);
    expectFrame(rotation.xAxis, rotation.yAxis, rotation.zAxis, {1, 2, 3});
    freeObject(model);
}

INSTANTIATE_TEST_SUITE_P(
    QuarterTurns, PlacementOrder,
    testing::Values(Rotation{"X_then_Y", 90, 90, 0, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                    Rotation{"Y_then_Z", 0, 90, 90, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                    Rotation{"X_then_Z", 90, 0, 90, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
                    Rotation{"X_then_Y_then_Z", 90, 90, 90, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}}),
    [](const testing::TestParamInfo<Rotation> &testInfo) {
        return std::string(testInfo.param.name);
    });

// Each part is placed in the frame of the part before it, and a part with
// no triangles still passes its placement on.
TEST(ObjectDrawer, EachPartIsPlacedInTheFrameOfTheOneBefore) {
    ASSERT_TRUE(openGLWindow());
    Model model = loadParts({"1\n" + triangleAt(0, 0), "0\n", "1\n" + triangleAt(0, 0)});
    ASSERT_EQ(model.partCount, 3);
    model.parts[0].x = 10;
    model.parts[0].rotZ = 90;  // part 0's x axis now runs along the world's y
    model.parts[1].x = 5;      // so this lands at (10, 5, 0)
    model.parts[1].rotX = 90;  // and turns the frame's y axis onto the world's z
    model.parts[2].y = 2;      // so this lands 2 above it
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    drawObject(model);
    expectFrame({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {10, 5, 2});
    freeObject(model);
}

TEST(ObjectDrawer, ASecondCallIsDisplacedByTheFirst) {
    ASSERT_TRUE(openGLWindow());
    Model model = loadParts({"1\n" + triangleAt(0, 0)});
    model.parts[0].x = 3;
    model.parts[0].rotZ = 90;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    drawObject(model);
    drawObject(model);
    expectFrame({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {3, 3, 0});
    freeObject(model);
}

TEST(ObjectDrawer, AModelWithoutPartsLeavesTheMatrixAlone) {
    pixelSpace();
    Model model = loadParts({});
    ASSERT_EQ(model.partCount, 0);
    glTranslatef(4, 5, 6);
    glRotatef(30, 0, 1, 0);
    std::array<GLfloat, 16> before = modelview();
    drawObject(model);
    EXPECT_EQ(modelview(), before);
    EXPECT_EQ(pixel(512, 384), black);
    freeObject(model);
}

// The triangle of part 1 shows where the chain puts it, not where its own
// placement alone would.
TEST(ObjectDrawer, PixelsFollowThePlacementChain) {
    pixelSpace();
    Model model = loadParts({"0\n", "1\n" + triangleAt(0, 0, "m 1 0 0 1 0 0 0 1")});
    model.parts[0].x = 512;
    model.parts[0].y = 384;
    model.parts[0].rotZ = 90;
    model.parts[1].x = 100;
    drawObject(model);
    EXPECT_EQ(pixel(512, 484 - 5), red);
    EXPECT_EQ(pixel(612, 384 - 5), black);
    EXPECT_EQ(pixel(100, 0 + 5), black);
    freeObject(model);
}

// A triangle without a material keeps the colour and material in force:
// the last material of the part, of an earlier part, of an earlier model,
// or what the caller set.
TEST(ObjectDrawer, MaterialsCarryOverUntilTheNextMaterialLine) {
    pixelSpace();
    const V4 callerSpecular{0.1f, 0.2f, 0.3f, 0.4f};
    glColor4f(0, 0, 1, 1);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, callerSpecular.data());
    Model plain = loadParts({"1\n" + triangleAt(100, 100)});
    drawObject(plain);
    EXPECT_EQ(pixel(100, 90), blue);

    Model coloured = loadParts({
        "2\n" + triangleAt(200, 100, "m 1 0 0 1 0.5 0.25 0.125 1") + triangleAt(300, 100),
        "2\n" + triangleAt(400, 100) + triangleAt(500, 100, "m 0 1 0 1 0.75 0.5 0.25 1"),
    });
    glLoadIdentity();
    drawObject(coloured);
    EXPECT_EQ(pixel(200, 90), red);
    EXPECT_EQ(pixel(300, 90), red);
    EXPECT_EQ(pixel(400, 90), red);
    EXPECT_EQ(pixel(500, 90), green);

    V4 colour{}, frontDiffuse{}, backAmbient{}, frontSpecular{}, backSpecular{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, frontDiffuse.data());
    glGetMaterialfv(GL_BACK, GL_AMBIENT, backAmbient.data());
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, frontSpecular.data());
    glGetMaterialfv(GL_BACK, GL_SPECULAR, backSpecular.data());
    EXPECT_EQ(colour, (V4{0, 1, 0, 1}));
    EXPECT_EQ(frontDiffuse, (V4{0, 1, 0, 1}));
    EXPECT_EQ(backAmbient, (V4{0, 1, 0, 1}));
    EXPECT_EQ(frontSpecular, (V4{0.75f, 0.5f, 0.25f, 1}));
    EXPECT_EQ(backSpecular, (V4{0.75f, 0.5f, 0.25f, 1}));

    // The next model without materials draws in what the last one left.
    glLoadIdentity();
    glTranslatef(500, 0, 0);
    drawObject(plain);
    EXPECT_EQ(pixel(600, 90), green);
    freeObject(plain);
    freeObject(coloured);
}

TEST(ObjectDrawer, OnlyTexturedModelsIssueTextureCoordinates) {
    pixelSpace();
    glEnable(GL_TEXTURE_2D);
    glTexCoord2f(0.25f, 0.75f);
    glNormal3f(1, 0, 0);
    Model plain = loadParts({"1\n" + triangleAt(100, 100)});
    drawObject(plain);
    V4 texCoord{};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texCoord.data());
    EXPECT_EQ(texCoord, (V4{0.25f, 0.75f, 0, 1}));

    // Normals reach the GL as stored, without rescaling.
    Model textured = loadParts({"1\n0 0 5\n0 0 0\n0.5 0.125\n0 0 5\n1 0 0\n0.5 0.25\n"
                                "0 5 0\n0 1 0\n0.875 0.375\n"},
                               1);
    ASSERT_EQ(textured.partCount, 1);
    drawObject(textured);
    V3 normal{};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texCoord.data());
    glGetFloatv(GL_CURRENT_NORMAL, normal.data());
    EXPECT_EQ(texCoord, (V4{0.875f, 0.375f, 0, 1}));
    EXPECT_EQ(normal, (V3{0, 5, 0}));
    glDisable(GL_TEXTURE_2D);
    freeObject(plain);
    freeObject(textured);
}

// Corners reach the GL in file order, so the file's winding picks the front.
TEST(ObjectDrawer, FileWindingDecidesWhatSurvivesCulling) {
    pixelSpace();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glColor3f(1, 0, 0);
    Model model = loadParts({"2\n" + triangleAt(100, 100) + triangleAt(300, 100, "", true)});
    drawObject(model);
    EXPECT_EQ(pixel(100, 95), red);
    EXPECT_EQ(pixel(300, 90), black);
    glDisable(GL_CULL_FACE);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    drawObject(model);
    EXPECT_EQ(pixel(300, 90), red);
    freeObject(model);
}

}  // namespace
