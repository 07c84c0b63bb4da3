// SPDX-License-Identifier: MIT
// objectloader_test.cpp -- the .fm1 reader: the worked model, material numbering, line ends,
// damaged files
#include "objectloader.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "objectdrawer.h"
#include "testsupport.h"

namespace {

// Puts the line end after every line, the last one included, so the text never stops in the middle
// of a line. Passing "\r\n" as the end gives the same lines as a CR LF file.
std::string joinLines(const std::vector<std::string> &lines, const char *end = "\n") {
    std::string text;
    for (const std::string &line : lines) text += line + end;
    return text;
}

// The textured one-triangle model that the format is explained with.
const std::vector<std::string> workedExample = {"1",     "1",     "m 1 1 1 1 0.2 0.2 0.2 1",
                                                "0 0 1", "0 0 0", "0 0",
                                                "0 0 1", "1 0 0", "1 0",
                                                "0 0 1", "0 1 0", "0 1"};

// The six lines of one untextured triangle without a material line.
std::string plainTriangle() {
    return joinLines({"0 0 1", "0 0 0", "0 0 1", "1 0 0", "0 0 1", "0 1 0"});
}

// The result of one load with what it wrote to each stream. Nothing here releases the model: the
// test that asked for it passes it to freeObject.
struct Loaded {
    Model model;
    std::string out;
    std::string err;
};

// Both captures start just before loadObject and end just after it, so out and err hold that one
// call's text. Tests can then compare them with whole strings instead of searching in them.
Loaded load(const std::string &path, uint8_t textured) {
    beginCaptureStdout();
    beginCaptureStderr();
    Model model = loadObject(path.c_str(), textured);
    std::string err = endCaptureStderr();
    std::string out = endCaptureStdout();
    return {model, out, err};
}

// Compares floats exactly, because both models are meant to come from the same numbers. The counts
// are asserted before the loops they bound, so a mismatch leaves this function before an index can
// run past the shorter model. The ASSERT macros return from this function only: the calling test
// carries on and still frees its models.
void expectSameModel(const Model &a, const Model &b) {
    ASSERT_EQ(a.textured, b.textured);
    ASSERT_EQ(a.partCount, b.partCount);
    for (int p = 0; p < a.partCount; ++p) {
        const ModelPart &pa = a.parts[p];
        const ModelPart &pb = b.parts[p];
        EXPECT_EQ(pa.x, pb.x);
        EXPECT_EQ(pa.y, pb.y);
        EXPECT_EQ(pa.z, pb.z);
        EXPECT_EQ(pa.rotX, pb.rotX);
        EXPECT_EQ(pa.rotY, pb.rotY);
        EXPECT_EQ(pa.rotZ, pb.rotZ);
        // Every slot is compared, also those that no material line filled, so two loads match only
        // if their unused slots hold equal values too.
        for (int m = 0; m < maxMaterials; ++m) {
            EXPECT_EQ(pa.materials[m].ambientDiffuse, pb.materials[m].ambientDiffuse) << m;
            EXPECT_EQ(pa.materials[m].specular, pb.materials[m].specular) << m;
        }
        ASSERT_EQ(pa.triangleCount, pb.triangleCount);
        for (int t = 0; t < pa.triangleCount; ++t) {
            EXPECT_EQ(pa.triangles[t].material, pb.triangles[t].material);
            for (int c = 0; c < 3; ++c) {
                const ModelCorner &ca = pa.triangles[t].corners[c];
                const ModelCorner &cb = pb.triangles[t].corners[c];
                EXPECT_EQ(ca.vertex, cb.vertex);
                EXPECT_EQ(ca.normal, cb.normal);
                EXPECT_EQ(ca.texCoord, cb.texCoord);
            }
        }
    }
}

using V3 = std::array<float, 3>;
using V4 = std::array<float, 4>;

// The file's lines are the part count, the triangle count, the material, and then normal, vertex
// and texture coordinate for each corner. The values differ from corner to corner in vertex and
// texture coordinate, so a swapped or skipped line shows up.
TEST(ObjectLoader, WorkedExampleFieldByField) {
    Loaded loaded = load(writeFixture("worked.fm1", joinLines(workedExample)), 1);
    EXPECT_EQ(loaded.out, "DEBUG\n");
    EXPECT_EQ(loaded.err, "");
    const Model &model = loaded.model;
    EXPECT_EQ(model.textured, 1);
    ASSERT_EQ(model.partCount, 1);
    const ModelPart &part = model.parts[0];
    // The file has no line for a part's placement, so a loaded part must start with no offset and
    // no turn. Code that wants it elsewhere sets these fields after loading.
    EXPECT_EQ(part.x, 0.0f);
    EXPECT_EQ(part.y, 0.0f);
    EXPECT_EQ(part.z, 0.0f);
    EXPECT_EQ(part.rotX, 0.0f);
    EXPECT_EQ(part.rotY, 0.0f);
    EXPECT_EQ(part.rotZ, 0.0f);
    // The eight numbers of a material line split in the middle: the first four are ambientDiffuse
    // and the last four specular.
    EXPECT_EQ(part.materials[0].ambientDiffuse, (V4{1, 1, 1, 1}));
    EXPECT_EQ(part.materials[0].specular, (V4{0.2f, 0.2f, 0.2f, 1}));
    ASSERT_EQ(part.triangleCount, 1);
    const ModelTriangle &triangle = part.triangles[0];
    EXPECT_EQ(triangle.material, 0);
    const V3 vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::array<float, 2> texCoords[3] = {{0, 0}, {1, 0}, {0, 1}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(triangle.corners[c].vertex, vertices[c]) << c;
        EXPECT_EQ(triangle.corners[c].normal, (V3{0, 0, 1})) << c;
        EXPECT_EQ(triangle.corners[c].texCoord, texCoords[c]) << c;
    }
    freeObject(model);
}

TEST(ObjectLoader, UntexturedTriangleSkipsTextureLines) {
    std::vector<std::string> lines = workedExample;
    // The texture lines sit at indexes 5, 8 and 11 and are erased from the back, so the earlier
    // indexes stay right. Erasing 5 first would move the next texture line to 7, and erasing 8
    // would then remove a normal.
    lines.erase(lines.begin() + 11);
    lines.erase(lines.begin() + 8);
    lines.erase(lines.begin() + 5);
    Loaded loaded = load(writeFixture("plain.fm1", joinLines(lines)), 0);
    EXPECT_EQ(loaded.err, "");
    ASSERT_EQ(loaded.model.partCount, 1);
    EXPECT_EQ(loaded.model.textured, 0);
    ASSERT_EQ(loaded.model.parts[0].triangleCount, 1);
    const ModelTriangle &triangle = loaded.model.parts[0].triangles[0];
    EXPECT_EQ(triangle.corners[1].vertex, (V3{1, 0, 0}));
    EXPECT_EQ(triangle.corners[2].vertex, (V3{0, 1, 0}));
    EXPECT_EQ(triangle.corners[2].normal, (V3{0, 0, 1}));
    freeObject(loaded.model);
}

TEST(ObjectLoader, AnyNonZeroFlagMeansTextured) {
    // The flag 7 is stored as 1, so code may compare the textured field of a loaded model with 1.
    Loaded loaded = load(writeFixture("worked.fm1", joinLines(workedExample)), 7);
    EXPECT_EQ(loaded.err, "");
    EXPECT_EQ(loaded.model.textured, 1);
    ASSERT_EQ(loaded.model.partCount, 1);
    EXPECT_EQ(loaded.model.parts[0].triangles[0].corners[2].texCoord, (std::array<float, 2>{0, 1}));
    freeObject(loaded.model);
}

// Part 0 has material lines before its first and third triangles, which get numbers 0 and 1. The
// second triangle gets noMaterial, not the number of the material before it. Part 1 starts again
// at 0, since each part has its own materials array.
TEST(ObjectLoader, MaterialsAreNumberedWithinTheirPart) {
    std::string text = "2\n3\n";
    text += "m 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n" + plainTriangle();
    text += plainTriangle();
    text += "m 0.9 0.8 0.7 0.6 0.5 0.4 0.3 0.2\n" + plainTriangle();
    text += "2\n";
    text += "m 0.25 0.5 0.75 1 0 0.125 0.25 1\n" + plainTriangle();
    text += plainTriangle();
    Loaded loaded = load(writeFixture("materials.fm1", text), 0);
    EXPECT_EQ(loaded.err, "");
    const Model &model = loaded.model;
    ASSERT_EQ(model.partCount, 2);
    ASSERT_EQ(model.parts[0].triangleCount, 3);
    EXPECT_EQ(model.parts[0].triangles[0].material, 0);
    EXPECT_EQ(model.parts[0].triangles[1].material, noMaterial);
    EXPECT_EQ(model.parts[0].triangles[2].material, 1);
    EXPECT_EQ(model.parts[0].materials[0].ambientDiffuse, (V4{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(model.parts[0].materials[0].specular, (V4{0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(model.parts[0].materials[1].ambientDiffuse, (V4{0.9f, 0.8f, 0.7f, 0.6f}));
    EXPECT_EQ(model.parts[0].materials[1].specular, (V4{0.5f, 0.4f, 0.3f, 0.2f}));
    ASSERT_EQ(model.parts[1].triangleCount, 2);
    EXPECT_EQ(model.parts[1].triangles[0].material, 0);
    EXPECT_EQ(model.parts[1].triangles[1].material, noMaterial);
    EXPECT_EQ(model.parts[1].materials[0].ambientDiffuse, (V4{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(model.parts[1].materials[0].specular, (V4{0, 0.125f, 0.25f, 1}));
    freeObject(model);
}

TEST(ObjectLoader, CrLfLoadsLikeLf) {
    Loaded lf = load(writeFixture("lf.fm1", joinLines(workedExample)), 1);
    Loaded crlf = load(writeFixture("crlf.fm1", joinLines(workedExample, "\r\n")), 1);
    EXPECT_EQ(crlf.err, "");
    ASSERT_EQ(crlf.model.partCount, 1);
    expectSameModel(lf.model, crlf.model);
    freeObject(lf.model);
    freeObject(crlf.model);
}

TEST(ObjectLoader, TrailingTextAndLinesAfterTheLastTriangleAreIgnored) {
    std::vector<std::string> lines = workedExample;
    // The tab keeps the last number of a line apart from the words. The extra numbers are there to
    // tempt the reader: the count line "1" must still mean one, and the material line must still
    // stop after eight values.
    for (std::string &line : lines) line += "\tand some words 42 7.5";
    lines.push_back("not part of the model");
    // This has the form of a material line but follows the only triangle the file announces, so it
    // must not change any material.
    lines.push_back("m 0 0 0 0 0 0 0 0");
    Loaded plain = load(writeFixture("plain.fm1", joinLines(workedExample)), 1);
    Loaded noisy = load(writeFixture("noisy.fm1", joinLines(lines)), 1);
    EXPECT_EQ(noisy.err, "");
    ASSERT_EQ(noisy.model.partCount, 1);
    expectSameModel(plain.model, noisy.model);
    freeObject(plain.model);
    freeObject(noisy.model);
}

// A NUL byte ends what a line says: the line reads as the text before it,
// and the lines after it are read as always.
TEST(ObjectLoader, ANulByteInALineReadsLikeTheTextBeforeIt) {
    struct NulCase {
        const char *what;
        size_t line;       // index into the worked example
        std::string tail;  // put after the line's text, NUL first
        const char *end;   // the line ends of the whole file
    };
    // Each tail gives its length explicitly, because a std::string built from a bare literal would
    // end at the NUL and be empty. The length must match the literal: a NUL and the nine
    // characters of " junk 9 9" make 10. The long case adds 1 + 196 bytes to the three of "0 0",
    // which makes 200.
    const NulCase cases[] = {
        {"after the part count", 0, std::string("\0", 1), "\n"},
        {"after a vertex, with text behind it", 4, std::string("\0 junk 9 9", 10), "\n"},
        {"after a material, CR LF file", 2, std::string("\0\0\0", 3), "\r\n"},
        {"with a long tail, 200 bytes in all", 5, std::string("\0", 1) + std::string(196, 'x'),
         "\n"},
        {"after the last line", 11, std::string("\0", 1), "\n"},
    };
    Loaded plain = load(writeFixture("plain.fm1", joinLines(workedExample)), 1);
    for (const NulCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = workedExample;
        lines[c.line] += c.tail;
        Loaded nul = load(writeFixture("withnul.fm1", joinLines(lines, c.end)), 1);
        EXPECT_EQ(nul.err, "");
        EXPECT_EQ(nul.model.partCount, 1);
        // A wrong part count has already been reported by the line above. Skipping the comparison,
        // instead of asserting, lets the model be freed and the remaining cases run.
        if (nul.model.partCount == 1) expectSameModel(plain.model, nul.model);
        freeObject(nul.model);
    }
    freeObject(plain.model);
}

// The longest line the format allows, 253 characters, loads with either line end.
TEST(ObjectLoader, LinesOfTheFullLengthLoad) {
    std::vector<std::string> lines = workedExample;
    // One space and 252 - size filler characters bring every line to 253: "0 0 1" has 5 characters
    // and gains 1 + 247. A line longer than 252 would make the unsigned subtraction wrap, so the
    // worked example has to stay shorter than that.
    for (std::string &line : lines) line += " " + std::string(252 - line.size(), 'x');
    Loaded plain = load(writeFixture("plain.fm1", joinLines(workedExample)), 1);
    for (const char *end : {"\n", "\r\n"}) {
        Loaded full = load(writeFixture("full.fm1", joinLines(lines, end)), 1);
        EXPECT_EQ(full.err, "") << (end[0] == '\r' ? "CR LF" : "LF");
        ASSERT_EQ(full.model.partCount, 1);
        expectSameModel(plain.model, full.model);
        freeObject(full.model);
    }
    freeObject(plain.model);
}

// A count of zero is a valid file and not a damaged one: nothing is reported, while the debug line
// is still written.
TEST(ObjectLoader, ZeroPartsGiveAnEmptyModel) {
    Loaded loaded = load(writeFixture("empty.fm1", "0\n"), 0);
    EXPECT_EQ(loaded.err, "");
    EXPECT_EQ(loaded.out, "DEBUG\n");
    EXPECT_EQ(loaded.model.partCount, 0);
    freeObject(loaded.model);
}

TEST(ObjectLoader, EveryLoadWritesOneDebugLine) {
    std::string path = writeFixture("worked.fm1", joinLines(workedExample));
    beginCaptureStdout();
    Model a = loadObject(path.c_str(), 1);
    Model b = loadObject(path.c_str(), 1);
    // A file that cannot be opened writes the debug line as well, so three calls give three lines.
    Model c = loadObject("no/such/model.fm1", 1);
    EXPECT_EQ(endCaptureStdout(), "DEBUG\nDEBUG\nDEBUG\n");
    freeObject(a);
    freeObject(b);
    freeObject(c);
}

std::string repeat(const std::string &text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

struct DamagedFile {
    // Also serves as the test's name once every character that is not a letter or digit has become
    // an underscore. Two entries must therefore still differ after that change.
    const char *name;
    std::string contents;  // unused for the missing file
    uint8_t textured;
    int line;                         // the line the report names; 0 for a missing file
    std::vector<int> triangleCounts;  // the parts that survive, and what each holds
};

// The table is built on the first call, so the test registration below can read its size during
// static initialization, whatever order that runs in. The returned reference stays valid for the
// rest of the run.
const std::vector<DamagedFile> &damagedFiles() {
    static const std::vector<DamagedFile> files = {
        {"missing", "", 0, 0, {}},
        {"empty", "", 0, 1, {}},
        {"part count is not a number", "parts\n1\n" + plainTriangle(), 0, 1, {}},
        {"negative part count", "-1\n1\n" + plainTriangle(), 0, 1, {}},
        {"256 parts", "256\n" + repeat("0\n", 256), 0, 1, {}},
        {"part count beyond any integer", "99999999999999999999\n0\n", 0, 1, {}},
        {"binary bytes", std::string("\x01\x02\xff\xfe\0\x7f", 6), 0, 1, {}},
        {"ends before the second part", "2\n1\n" + plainTriangle(), 0, 9, {1}},
        {"ends after empty parts", "3\n0\n0\n", 0, 4, {0, 0}},
        {"negative triangle count", "1\n-5\n" + plainTriangle(), 0, 2, {}},
        {"triangle count beyond 32 bits", "1\n4294967296\n" + plainTriangle(), 0, 2, {}},
        {"triangle count no memory could hold", "1\n2147483647\n" + plainTriangle(), 0, 9, {1}},
        {"ends inside a triangle", "1\n1\n0 0 1\n0 0 0\n", 0, 5, {0}},
        {"normal does not scan", "1\n1\nup\n0 0 0\n", 0, 3, {0}},
        {"vertex does not scan", "1\n2\n" + plainTriangle() + "0 0 1\n0 0 x\n", 0, 10, {1}},
        {"material does not scan", "1\n1\nm 1 1 1\n" + plainTriangle(), 0, 3, {0}},
        {"texture line does not scan", "1\n1\n0 0 1\n0 0 0\nst\n", 1, 5, {0}},
        {"textured flag on an untextured file", "1\n1\n" + plainTriangle(), 1, 9, {0}},
        {"129 material lines in one part",
         "1\n129\n" + repeat("m 1 0 0 1 0 0 0 1\n" + plainTriangle(), 129),
         0,
         2 + 128 * 7 + 1,
         {128}},
        {"254-character line", "1\n1\n0 0 1 " + std::string(248, 'x') + "\n0 0 0\n", 0, 3, {0}},
        {"254-character line with CR LF",
         "1\r\n1\r\n0 0 1 " + std::string(248, 'x') + "\r\n",
         0,
         3,
         {0}},
        {"254 characters at the end of the file",
         "1\n1\n0 0 1 " + std::string(248, 'x'),
         0,
         3,
         {0}},
        {"very long count line", "1" + std::string(400, ' ') + "\n0\n", 0, 1, {}},
    };
    return files;
}

// A textured model in an untextured slot: the line in the normal's place is corner 1's texture
// coordinate, and the report says so, as fm1tool check does, with the line it found.
TEST(DamagedModelReport, ATexturedFileReadAsUntexturedSaysWhatItProbablyIs) {
    const std::string path = writeFixture(
        "textured.fm1", "1\n1\n0 0 1\n0 0 0\n0.25 0.5\n0 0 1\n1 0 0\n1 0\n0 0 1\n0 1 0\n0 1\n");
    Loaded loaded = load(path, 0);
    // The whole message is compared, so any change to its wording has to be made here too.
    EXPECT_EQ(loaded.err, "loadObject: " + path +
                              " line 5: cannot read a normal from \"0.25 0.5\" (a texture "
                              "coordinate? the model is textured and is read as untextured: "
                              "import it without --textured)\n");
    ASSERT_EQ(loaded.model.partCount, 1);
    // The part remains, but its only triangle broke off at the second corner and is not kept.
    EXPECT_EQ(loaded.model.parts[0].triangleCount, 0);
    freeObject(loaded.model);
    std::remove(path.c_str());
}

// The parameter is an index into damagedFiles(), which both the test body and the name generator
// look up.
class DamagedModel : public testing::TestWithParam<size_t> {};

// Whatever a file holds, the model that comes back draws and frees without a
// fault (the test build checks every access), keeps only what was read whole,
// and the file is reported once, by name and line.
TEST_P(DamagedModel, LoadsDrawsAndFreesSafely) {
    const DamagedFile &file = damagedFiles()[GetParam()];
    SCOPED_TRACE(file.name);
    std::string path = file.line == 0 ? std::string("no/such/dir/missing.fm1")
                                      : writeFixture("damaged.fm1", file.contents);
    Loaded loaded = load(path, file.textured);
    const Model &model = loaded.model;

    EXPECT_EQ(loaded.out, "DEBUG\n");
    std::string head = "loadObject: " + path;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the report begins with the function name and the path.
    EXPECT_EQ(loaded.err.rfind(head, 0), 0u) << loaded.err;
    EXPECT_EQ(std::count(loaded.err.begin(), loaded.err.end(), '\n'), 1) << loaded.err;
    if (file.line > 0) {
        EXPECT_NE(loaded.err.find(" line " + std::to_string(file.line) + ":"), std::string::npos)
            << loaded.err;
    }

    ASSERT_EQ(model.partCount, file.triangleCounts.size());
    for (int p = 0; p < model.partCount; ++p) {
        const ModelPart &part = model.parts[p];
        EXPECT_EQ(part.triangleCount, file.triangleCounts[p]) << "part " << p;
        // Counts the materials met so far. The triangles that have one must be numbered 0, 1, 2
        // and so on in file order, without gaps, and those with noMaterial do not advance the
        // count.
        int materials = 0;
        for (int t = 0; t < part.triangleCount; ++t) {
            uint8_t material = part.triangles[t].material;
            if (material == noMaterial) continue;
            EXPECT_EQ(material, materials) << "triangle " << t;
            ++materials;
        }
    }

    ASSERT_TRUE(openGLWindow());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    drawObject(model);
    // GL holds an error until it is asked for, so one raised anywhere in the drawing above still
    // shows here.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    freeObject(model);
    expectNoLeaks();
}

// The range stops before size(), so it covers each index once, and a new table entry gets its own
// test without a change here.
INSTANTIATE_TEST_SUITE_P(Files, DamagedModel, testing::Range<size_t>(0, damagedFiles().size()),
                         [](const testing::TestParamInfo<size_t> &testInfo) {
                             std::string name = damagedFiles()[testInfo.param].name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names: "254-character line" becomes "254_character_line". The cast
                             // is needed because isalnum is undefined for negative char values.
                             for (char &c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
