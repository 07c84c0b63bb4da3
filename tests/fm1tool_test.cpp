// SPDX-License-Identifier: MIT
// fm1tool_test.cpp -- the model tool end to end: OBJ and glTF in, OBJ out, the checker's line
// numbers and the scene check, each through the real fm1tool program and the game's own loader
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "objectdrawer.h"
#include "objectloader.h"
#include "picture.h"
#include "testsupport.h"
#include "toolrun.h"

namespace {

namespace fs = std::filesystem;
using V2 = std::array<float, 2>;
using V3 = std::array<float, 3>;
using V4 = std::array<float, 4>;

// Runs fm1tool with the given arguments, in dir when one is given.
ToolRun fm1tool(const std::string &arguments, const fs::path &dir = {}) {
    // The whole thing is one shell line, so the folder change and the tool share a shell and the
    // status that comes back belongs to the line as a whole. If cd fails, the tool is not run.
    std::string command;
    if (!dir.empty()) command = "cd '" + dir.string() + "' && ";
    // The arguments go in unquoted, so a case may add options, quoted paths or a further command
    // after "&&". The folder and the tool's path stand in single quotes and so may hold spaces,
    // but not a single quote.
    return runTool(command + "'" + WOBBLER_FM1TOOL + "' " + arguments);
}

// The game's loader, with its "DEBUG" line and any damage report swallowed; damage is the
// caller's to look at.
Model load(const fs::path &path, bool textured, std::string *damage = nullptr) {
    // The two captures are nested: stdout is begun first and ended last. Both must be ended before
    // this returns, or the output of the test's own checks would go into them.
    beginCaptureStdout();
    beginCaptureStderr();
    Model model = loadObject(path.c_str(), textured ? 1 : 0);
    const std::string errors = endCaptureStderr();
    endCaptureStdout();
    // The caller's string is replaced, not added to, so one variable can serve several loads in a
    // row. An empty string afterwards means the loader wrote nothing to stderr. A caller that
    // passes no pointer loses the report.
    if (damage) *damage = errors;
    return model;
}

// The tolerance is 1e-5 for values up to 1 and grows with the larger value beyond that: 100 and
// 100.0005 pass, since 0.0005 is under 0.001, while 0 and 0.0005 do not. A NaN on either side
// makes the comparison false, so it counts as different.
bool near(float a, float b) {
    return std::fabs(a - b) <= 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)});
}

// N is deduced from both arguments, so comparing arrays of different lengths does not compile. It
// returns an AssertionResult and not a bool, so a failing EXPECT_TRUE prints the values.
template <size_t N>
::testing::AssertionResult same(const std::array<float, N> &a, const std::array<float, N> &b) {
    for (size_t k = 0; k < N; ++k)
        if (!near(a[k], b[k])) {
            // One differing element is enough to fail, but both arrays are printed whole, as in "1
            // 0 0 vs 0 0 1", which shows a swapped axis or a turned sign at once.
            auto result = ::testing::AssertionFailure();
            for (size_t j = 0; j < N; ++j) result << a[j] << (j + 1 < N ? " " : " vs ");
            for (size_t j = 0; j < N; ++j) result << b[j] << (j + 1 < N ? " " : "");
            return result;
        }
    return ::testing::AssertionSuccess();
}

// A triangle as a viewer shows it: its corners and the material in force when it is drawn.
struct Corner {
    // The members have no initial values. The code here makes corners with empty braces, which
    // sets them to zero; a plain "Corner c;" would leave them undefined.
    V3 vertex, normal;
    // Stays 0 0 wherever there are no texture coordinates, both in the wanted triangles and in
    // those read back, so untextured models compare equal without a special case.
    V2 texCoord;
};
// The common form that the made-up source, the loaded .fm1 and the exported OBJ are all brought
// into, so that one function can compare any two of them. It holds copies only and stays valid
// after the model is freed.
struct Triangle {
    // Counted from 0 in file order. It is -1 for OBJ triangles that come before the first "o"
    // line.
    int group;  // OBJ object or model part
    std::array<Corner, 3> corners;
    V4 colour;    // ambient and diffuse, alpha
    V3 specular;  // OBJ holds no specular alpha
    // When false, colour and specular are just zeros and are left out of the comparison.
    bool hasMaterial;
};

// What the game draws: every triangle with the material left by the last material line.
std::vector<Triangle> drawnTriangles(const Model &model) {
    std::vector<Triangle> out;
    // Declared outside the loop over parts, because the material in force carries over from one
    // part into the next: a part whose first triangle has no material line is drawn in the last
    // colour of the part before. It is null until the first material line.
    const ModelMaterial *current = nullptr;
    for (int p = 0; p < model.partCount; ++p) {
        const ModelPart &part = model.parts[p];
        for (int t = 0; t < part.triangleCount; ++t) {
            const ModelTriangle &source = part.triangles[t];
            // A material number counts within its own part, so it is looked up in that part's
            // list. Number 0 in part 1 is a different entry from number 0 in part 0.
            if (source.material != noMaterial) current = &part.materials[source.material];
            // hasMaterial is taken after the lookup above, so a triangle that brings its own
            // material line already counts as having one.
            Triangle triangle{p, {}, {}, {}, current != nullptr};
            for (int c = 0; c < 3; ++c)
                triangle.corners[c] = {source.corners[c].vertex, source.corners[c].normal,
                                       model.textured ? source.corners[c].texCoord : V2{}};
            if (current) {
                // The colours are copied out, not pointed to, because the callers free the model
                // while they still use this list.
                triangle.colour = current->ambientDiffuse;
                triangle.specular = {current->specular[0], current->specular[1],
                                     current->specular[2]};
            }
            out.push_back(triangle);
        }
    }
    return out;
}

// A small reader of the OBJ the tool writes, standing apart from the importer it feeds:
// positions, normals, texture coordinates, triangles, objects, usemtl and the MTL's colours.
std::vector<Triangle> readObj(const fs::path &path) {
    // The defaults are black and opaque. A material without a "d" line therefore gets alpha 1, and
    // one without "Ks" has no highlight.
    struct Material {
        V4 colour{0, 0, 0, 1};
        V3 specular{0, 0, 0};
    };
    // A std::map keeps its elements where they are when more are added, so the pointers to the
    // material being read and to the one in force stay good even if another mtllib line adds
    // entries.
    std::map<std::string, Material> materials;
    std::vector<V3> positions, normals;
    std::vector<V2> texCoords;
    std::vector<Triangle> out;
    const Material *current = nullptr;
    // The first "o" line raises this to 0, so objects count from 0 like model parts do.
    int group = -1;
    std::istringstream lines(readFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        // Fresh for each line, so a blank line leaves it empty and matches no branch. Comments and
        // tags not listed here fall through the same way.
        std::string tag;
        in >> tag;
        if (tag == "mtllib") {
            std::string name;
            in >> name;
            // The name is taken as relative to the OBJ's own folder, since the test's working
            // directory is not the scratch folder the tool ran in.
            std::istringstream mtl(readFile(path.parent_path() / name));
            Material *m = nullptr;
            // This inner loop reuses line and tag. That does no harm: the outer loop reads a new
            // line into them before they are looked at again, and the branch for this line has
            // already been chosen.
            while (std::getline(mtl, line)) {
                std::istringstream mi(line);
                mi >> tag;
                if (tag == "newmtl") {
                    mi >> name;
                    // Looking up a new name creates its entry with the defaults, which the lines
                    // after it then fill in. Until the first newmtl there is no such entry, and
                    // the null check on m skips colour lines.
                    m = &materials[name];
                } else if (m && tag == "Kd") {
                    mi >> m->colour[0] >> m->colour[1] >> m->colour[2];
                } else if (m && tag == "Ks") {
                    mi >> m->specular[0] >> m->specular[1] >> m->specular[2];
                } else if (m && tag == "d") {
                    mi >> m->colour[3];
                }
            }
        } else if (tag == "v") {
            V3 v;
            in >> v[0] >> v[1] >> v[2];
            positions.push_back(v);
        } else if (tag == "vn") {
            V3 v;
            in >> v[0] >> v[1] >> v[2];
            normals.push_back(v);
        } else if (tag == "vt") {
            V2 v;
            in >> v[0] >> v[1];
            texCoords.push_back(v);
        } else if (tag == "o") {
            ++group;
        } else if (tag == "usemtl") {
            std::string name;
            in >> name;
            // at() throws on a name the MTL did not define, so an export that names a material
            // without writing it fails the test instead of quietly showing black.
            current = &materials.at(name);
        } else if (tag == "f") {
            // The triangle records the material in force at its own line. A usemtl that follows
            // changes only the triangles after it.
            Triangle t{group, {}, {}, {}, current != nullptr};
            if (current) t.colour = current->colour, t.specular = current->specular;
            for (Corner &c : t.corners) {
                std::string ref;
                in >> ref;
                int v = 0, vt = 0, vn = 0;
                // A reference "7/7/7" gives three numbers. For "7//7" the first pattern stops
                // after one number, because %d cannot read the second slash, and the other pattern
                // takes over with no texture coordinate.
                if (std::sscanf(ref.c_str(), "%d/%d/%d", &v, &vt, &vn) != 3) {
                    // The first pattern may have got as far as a second number, as in "7/3",
                    // before it gave up. Putting vt back to 0 keeps such a leftover from being
                    // used as an index.
                    vt = 0;
                    std::sscanf(ref.c_str(), "%d//%d", &v, &vn);
                }
                // OBJ counts from 1 and the vectors from 0. A missing index is 0 here, which
                // becomes a huge size_t, so at() throws instead of reading outside the list.
                c.vertex = positions.at(size_t(v - 1));
                c.normal = normals.at(size_t(vn - 1));
                if (vt > 0) c.texCoord = texCoords.at(size_t(vt - 1));
            }
            out.push_back(t);
        }
    }
    return out;
}

// The importer hands the game unit normals: a normal written to four decimals comes back
// pointing the same way at length 1.
V3 unit(V3 n) {
    // A zero normal comes back unchanged, as it has no direction to keep and dividing by its
    // length would give NaN.
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0)
        for (float &c : n) c /= length;
    return n;
}

// Compares triangle by triangle in order, so a tool that kept all the triangles but reordered them
// would fail. An ASSERT in here ends only this function; the calling test goes on after it.
void expectSameTriangles(const std::vector<Triangle> &want, const std::vector<Triangle> &got,
                         bool compareGroups, const std::string &what) {
    // Must stop here on a mismatch, because the loop below indexes both lists by the length of the
    // first.
    ASSERT_EQ(want.size(), got.size()) << what << ": triangle count";
    for (size_t t = 0; t < want.size(); ++t) {
        // Adds the triangle's number to each failure printed inside the loop, including those from
        // checks that say nothing of their own.
        SCOPED_TRACE(what + ": triangle " + std::to_string(t));
        if (compareGroups) {
            EXPECT_EQ(want[t].group, got[t].group);
        }
        // Two triangles that both lack a material are equal in this respect. When only one has it,
        // the colours mean nothing and the comparison ends.
        ASSERT_EQ(want[t].hasMaterial, got[t].hasMaterial);
        if (want[t].hasMaterial) {
            EXPECT_TRUE(same(want[t].colour, got[t].colour));
            EXPECT_TRUE(same(want[t].specular, got[t].specular));
        }
        for (int c = 0; c < 3; ++c) {
            EXPECT_TRUE(same(want[t].corners[c].vertex, got[t].corners[c].vertex))
                << "corner " << c;
            // Only the wanted normal is scaled to length 1. The other goes in as it was read, so a
            // result with a normal of the wrong length fails here even if it points the right way.
            EXPECT_TRUE(same(unit(want[t].corners[c].normal), got[t].corners[c].normal))
                << "corner " << c;
            EXPECT_TRUE(same(want[t].corners[c].texCoord, got[t].corners[c].texCoord))
                << "corner " << c;
        }
    }
}

// Seven significant digits are short and readable, but do not bring back every float exactly.
// Where an exact expectation is needed, makeObj reads its own text back in. The buffer has ample
// room: a sign, seven digits, a point and an exponent.
std::string text(float value) {
    char out[32];
    std::snprintf(out, sizeof out, "%.7g", double(value));
    return out;
}

// --- OBJ to .fm1 to OBJ ---------------------------------------------------------------------

// Two objects, three materials switched back and forth, corners that share nothing, normals
// that are unit but lie along no axis.
struct ObjSource {
    std::string obj, mtl;
    // What a correct trip through the tool should give back, in file order, with the materials
    // already worked out for each triangle.
    std::vector<Triangle> triangles;
};

// Writes the OBJ text and the expected triangles side by side in one loop, so the two cannot drift
// apart. Seven triangles with three corners each give 21 of every kind of line.
ObjSource makeObj(bool textured) {
    struct Mat {
        const char *name;
        V4 colour;
        V3 specular;
    };
    const Mat mats[] = {{"red", {0.9f, 0.1f, 0.05f, 1.0f}, {0.2f, 0.2f, 0.2f}},
                        {"blue", {0.1f, 0.2f, 0.8f, 0.5f}, {0.5f, 0.25f, 0.125f}},
                        {"green", {0.2f, 0.7f, 0.3f, 1.0f}, {0.0f, 0.0f, 0.0f}}};
    // Object and material of each triangle; -1 keeps the material in force, as OBJ does.
    const int groups[] = {0, 0, 0, 0, 1, 1, 1};
    // Traced: object 0 goes red, red, blue, red and object 1 goes red, red, green. Part 0 then
    // needs three material lines and part 1 two, its first being red again, which makes the five
    // that the import must report. The repeated red on the sixth triangle must add none.
    const int uses[] = {0, -1, 1, 0, -1, 0, 2};
    ObjSource s;
    for (const Mat &m : mats) {
        s.mtl += std::string("newmtl ") + m.name + "\nKd " + text(m.colour[0]) + " " +
                 text(m.colour[1]) + " " + text(m.colour[2]) + "\nKs " + text(m.specular[0]) + " " +
                 text(m.specular[1]) + " " + text(m.specular[2]) + "\nd " + text(m.colour[3]) +
                 "\n";
    }
    s.obj = "mtllib source.mtl\n";
    int group = -1, current = -1;
    for (int t = 0; t < 7; ++t) {
        // The assignment inside the expression both moves on to the new object and gives the
        // number written after its name. Since group starts at -1, the first triangle also gets an
        // "o" line.
        if (groups[t] != group) s.obj += "o object" + std::to_string(group = groups[t]) + "\n";
        if (uses[t] >= 0) s.obj += std::string("usemtl ") + mats[current = uses[t]].name + "\n";
        // current has to be 0 or more by now, as it is used as an index. That holds because the
        // first entry of uses names a material and is not -1.
        Triangle tri{group, {}, mats[current].colour, mats[current].specular, true};
        std::string face = "f";
        for (int c = 0; c < 3; ++c) {
            // Runs from 0 to 20 over all corners, so each corner gets its own position, normal and
            // texture coordinates. A tool that mixed up two corners would be caught.
            const float k = float(3 * t + c);
            Corner &corner = tri.corners[c];
            corner.vertex = {0.5f * k - 3.25f, std::sin(k) * 2.0f, -0.125f * k};
            // The length of (1, -2, k), by which the next line divides. For k = 0 the normal is
            // about (0.447, -0.894, 0), and it leans further towards z as k grows.
            const float length = std::sqrt(1.0f + 4.0f + k * k);
            corner.normal = {1.0f / length, -2.0f / length, k / length};
            // Both values stay within 0 to 1: the first reaches 20/21 and the second falls no
            // lower than 22/42. No corner gives cause for a warning about the range.
            corner.texCoord = {k / 21.0f, 1.0f - k / 42.0f};
            s.obj += "v " + text(corner.vertex[0]) + " " + text(corner.vertex[1]) + " " +
                     text(corner.vertex[2]) + "\n";
            s.obj += "vn " + text(corner.normal[0]) + " " + text(corner.normal[1]) + " " +
                     text(corner.normal[2]) + "\n";
            // One number serves position, normal and texture coordinate, because each corner
            // writes one line of each kind. It is counted from 1, as OBJ does: triangle 2, corner
            // 0 is 7.
            const std::string n = std::to_string(3 * t + c + 1);
            if (textured) {
                s.obj += "vt " + text(corner.texCoord[0]) + " " + text(corner.texCoord[1]) + "\n";
                face += " " + n + "/" + n + "/" + n;
            } else {
                // Cleared after the value was computed, since the untextured file does not carry
                // it and the model read back will show 0 0.
                corner.texCoord = {};
                face += " " + n + "//" + n;
            }
            // What the OBJ text says, not what the float held before it was written.
            for (float &v : corner.vertex) v = std::strtof(text(v).c_str(), nullptr);
            // Rounded to the text's seven digits like the positions, so that the comparison
            // measures what the tool did and not what the printing lost.
            for (float &v : corner.normal) v = std::strtof(text(v).c_str(), nullptr);
            for (float &v : corner.texCoord) v = std::strtof(text(v).c_str(), nullptr);
        }
        s.obj += face + "\n";
        // The colours also pass through seven-digit text on their way into the MTL.
        for (float &v : tri.colour) v = std::strtof(text(v).c_str(), nullptr);
        s.triangles.push_back(tri);
    }
    return s;
}

// The parameter says whether the model carries texture coordinates, which changes the layout of
// the .fm1 and needs --textured both for import and for export.
class ObjRoundTrip : public testing::TestWithParam<bool> {};

TEST_P(ObjRoundTrip, KeepsTrianglesCornersNormalsAndColours) {
    const bool textured = GetParam();
    const std::string flag = textured ? " --textured" : "";
    ScratchDir dir;
    const ObjSource source = makeObj(textured);
    dir.write("source.obj", source.obj);
    dir.write("source.mtl", source.mtl);

    // --z-up keeps the axes as the OBJ has them. By default an OBJ is taken to have +Y up, and the
    // positions compared below would then come out turned.
    ToolRun run = fm1tool("import source.obj model.fm1 --z-up" + flag, dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("2 parts, 7 triangles, 5 material lines"), std::string::npos)
        << run.output;

    // The game reads it: one part per object, a material line only where the colour changes.
    std::string damage;
    // The load has to use the same kind as the import did: nothing in the file tells it, and
    // reading it the wrong way would put the lines out of step.
    Model model = load(dir.path("model.fm1"), textured, &damage);
    EXPECT_EQ(damage, "");
    // These three checks stop the test on a mismatch because the loops below index parts and
    // triangles by the numbers they confirm.
    ASSERT_EQ(model.partCount, 2);
    ASSERT_EQ(model.parts[0].triangleCount, 4);
    ASSERT_EQ(model.parts[1].triangleCount, 3);
    // Red returns in part 0 as number 2, not as number 0 again, so each change of colour adds a
    // line even for a colour seen before. Part 1 counts from 0 afresh.
    const std::vector<uint8_t> lines[] = {{0, noMaterial, 1, 2}, {0, noMaterial, 1}};
    for (int p = 0; p < 2; ++p)
        for (int t = 0; t < model.parts[p].triangleCount; ++t)
            EXPECT_EQ(model.parts[p].triangles[t].material, lines[p][size_t(t)])
                << "part " << p << " triangle " << t;
    expectSameTriangles(source.triangles, drawnTriangles(model), true, "the .fm1");
    freeObject(model);

    // A textured model's picture, under the model's name, is what a viewer should lay on it.
    dir.write("model.tga", "");
    // The picture is empty and is there in both runs. So the map_Kd line checked below has to
    // depend on the --textured flag, not on whether the file exists.
    run = fm1tool("export model.fm1 back.obj" + flag, dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    expectSameTriangles(source.triangles, readObj(dir.path("back.obj")), true, "the OBJ");
    // One check covers both kinds: with --textured the line must be present, without it the line
    // must be absent.
    EXPECT_EQ(readFile(dir.path("back.mtl")).find("map_Kd model.tga\n") != std::string::npos,
              textured);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ObjRoundTrip, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &instance) {
                             // The names become part of the test's name, where only letters,
                             // digits and underscores are accepted, so each value is given as a
                             // word.
                             return instance.param ? "Textured" : "Untextured";
                         });

// Where the source has no normal, or one of the wrong length, the model gets a unit normal
// on the side its corners wind counter-clockwise; polygons become triangles fanned from their
// first corner.
TEST(Fm1ToolImport, MakesUnitNormalsWhereMissingAndTriangulatesPolygons) {
    ScratchDir dir;
    dir.write("flat.obj",
              "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nvn 0 0 5\n"
              "f 1 2 3 4\n"           // a quad without normals: up
              "f 1//1 4//1 3//1\n");  // a normal of length 5, winding down
    ToolRun run = fm1tool("import flat.obj flat.fm1 --z-up", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    Model model = load(dir.path("flat.fm1"), false);
    ASSERT_EQ(model.partCount, 1);
    // The quad gives two triangles and the last face one.
    ASSERT_EQ(model.parts[0].triangleCount, 3);
    // The quad 1 2 3 4 is cut from its first corner into 1 2 3 and 1 3 4. The third row keeps the
    // order 1 4 3 as the file has it, although it winds the other way.
    const std::array<std::array<V3, 3>, 3> corners = {{{{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}},
                                                       {{{0, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
                                                       {{{0, 0, 0}, {0, 2, 0}, {2, 2, 0}}}}};
    // The third normal points up although its triangle winds down: a normal the file gives keeps
    // its direction and only its length is changed, from 5 to 1. The first two come from the
    // winding, as the quad has none.
    const V3 normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    for (int t = 0; t < 3; ++t)
        for (int c = 0; c < 3; ++c) {
            const ModelCorner &corner = model.parts[0].triangles[t].corners[c];
            EXPECT_TRUE(same(corner.vertex, corners[t][c])) << t << " " << c;
            EXPECT_TRUE(same(corner.normal, normals[t])) << t << " " << c;
        }
    // No usemtl: the first triangle opens with a light grey material line, so the model's colour
    // does not depend on what the game drew before it.
    ASSERT_EQ(model.parts[0].triangles[0].material, 0);
    EXPECT_TRUE(same(model.parts[0].materials[0].ambientDiffuse, V4{0.8f, 0.8f, 0.8f, 1.0f}));
    // One material line at the start is enough for the part. A second with the same colour would
    // change nothing and use up one of the 128 places.
    EXPECT_EQ(model.parts[0].triangles[1].material, noMaterial);
    freeObject(model);
    // And the checker sees that the last one winds against its normal.
    run = fm1tool("check flat.fm1", dir.path(""));
    // A warning leaves the status at 0; errors alone make the checker fail.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("flat.fm1:16: warning: the corners wind clockwise"),
              std::string::npos)
        << run.output;
}

// A part holds 128 material lines: an object that changes colour more often goes on in a
// second part, whose first triangle opens with its material again.
TEST(Fm1ToolImport, AnObjectWithMoreColourChangesThanAPartHoldsGoesOnInAnotherPart) {
    ScratchDir dir;
    dir.write("many.mtl", "newmtl a\nKd 1 0 0\nnewmtl b\nKd 0 0 1\n");
    std::string obj = "mtllib many.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // Every triangle changes the colour, red for even numbers and blue for odd, so 130 triangles
    // need 130 material lines, two more than one part can hold.
    for (int t = 0; t < 130; ++t)
        obj += std::string("usemtl ") + (t % 2 ? "b" : "a") + "\nf 1 2 3\n";
    dir.write("many.obj", obj);
    const ToolRun run = fm1tool("import many.obj many.fm1", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("1 parts cut in two"), std::string::npos) << run.output;
    Model model = load(dir.path("many.fm1"), false);
    ASSERT_EQ(model.partCount, 2);
    ASSERT_EQ(model.parts[0].triangleCount, 128);
    ASSERT_EQ(model.parts[1].triangleCount, 2);
    // Triangle 128 overall is even, so the second part opens with red as its number 0 and goes on
    // to blue as number 1. The numbering starts again in the new part.
    EXPECT_EQ(model.parts[1].triangles[0].material, 0);
    EXPECT_EQ(model.parts[1].triangles[1].material, 1);
    // The colours are checked by the triangle's number in the whole model, which shows that the
    // cut neither lost nor repeated a triangle nor shifted the alternation.
    const std::vector<Triangle> drawn = drawnTriangles(model);
    for (size_t t = 0; t < drawn.size(); ++t)
        EXPECT_TRUE(same(drawn[t].colour, t % 2 ? V4{0, 0, 1, 1} : V4{1, 0, 0, 1})) << t;
    freeObject(model);
}

// --y-up: glTF, and Blender's OBJ by default, have +Y up where the game has +Z up.
TEST(Fm1ToolImport, YUpStandsTheSourceUprightAndExportLaysItBack) {
    ScratchDir dir;
    dir.write("up.obj", "v 1 2 3\nv 4 5 6\nv 0 5 -1\nvn 0 1 0\nf 1//1 2//1 3//1\n");
    ToolRun run = fm1tool("import up.obj up.fm1 --y-up", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    Model model = load(dir.path("up.fm1"), false);
    ASSERT_EQ(model.partCount, 1);
    ASSERT_EQ(model.parts[0].triangleCount, 1);
    // The turn takes (x, y, z) to (x, -z, y), a quarter turn about x. The first corner (1, 2, 3)
    // becomes (1, -3, 2), and the normal (0, 1, 0) becomes (0, 0, 1).
    const V3 upright[] = {{1, -3, 2}, {4, -6, 5}, {0, 1, 5}};
    for (int c = 0; c < 3; ++c) {
        // Compared exactly, without a tolerance: swapping axes and changing a sign does not round,
        // and these small whole numbers survive the trip through text.
        EXPECT_EQ(model.parts[0].triangles[0].corners[c].vertex, upright[c]) << c;
        EXPECT_EQ(model.parts[0].triangles[0].corners[c].normal, (V3{0, 0, 1})) << c;
    }
    freeObject(model);
    // Export has to do the opposite turn, (x, y, z) to (x, z, -y), so (1, -3, 2) is again (1, 2,
    // 3). Doing the same turn twice would leave the model upside down.
    run = fm1tool("export up.fm1 back.obj --y-up", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<Triangle> back = readObj(dir.path("back.obj"));
    ASSERT_EQ(back.size(), 1u);
    const V3 source[] = {{1, 2, 3}, {4, 5, 6}, {0, 5, -1}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(back[0].corners[c].vertex, source[c]) << c;
        EXPECT_EQ(back[0].corners[c].normal, (V3{0, 1, 0})) << c;
    }
}

// --- glTF to .fm1, drawn ---------------------------------------------------------------------

// A glTF scene with a placement hierarchy: a coloured cube turned about a slanted axis, and a
// wedge without normals under a mirroring, stretching node, both under a moved root.
struct GltfNode {
    // A point is scaled first, then rotated, then moved, and after that goes through the same
    // three steps of the parent. drawSource issues the GL calls in the opposite order for that
    // reason.
    V3 translation;
    std::array<float, 4> rotation;  // quaternion x, y, z, w
    V3 scale;
    int mesh;  // -1: none
    // Indices into the scene's node list. The nodes must form a tree: drawSource follows these
    // numbers by recursion and would not end on a loop.
    std::vector<int> children;
};

struct GltfPrimitive {
    std::vector<V3> positions, normals;  // normals empty: none in the file
    std::vector<V2> texCoords;
    // Three per triangle. They are 16-bit numbers, so a primitive must stay under 65536 corners.
    std::vector<uint16_t> indices;
    V4 colour;
};

struct GltfScene {
    // The position in this list is also the number of the material, because writeGltf writes one
    // material for each mesh.
    std::vector<GltfPrimitive> meshes;  // one primitive per mesh
    std::vector<GltfNode> nodes;        // node 0 is the root
};

// Chooses shapes and placements that go wrong visibly if the importer drops one part of the
// hierarchy: a move on the root, a slanted turn, a mirror and an uneven stretch.
GltfScene makeGltfScene() {
    GltfScene scene;
    GltfPrimitive cube;
    // Each face counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto &face : faces) {
        V3 p[4];
        // Bit 0 of a corner's number picks the side in x, bit 1 in y and bit 2 in z. Corner 5 is
        // binary 101, which gives (0.6, -0.6, 0.6).
        for (int c = 0; c < 4; ++c)
            p[c] = {face[c] & 1 ? 0.6f : -0.6f, face[c] & 2 ? 0.6f : -0.6f,
                    face[c] & 4 ? 0.6f : -0.6f};
        const V3 u{p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const V3 v{p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        // The cross product of two edges, which points outwards because the face winds
        // counter-clockwise. For the first face u is (0, 1.2, 0) and v is (1.2, 1.2, 0), which
        // gives (0, 0, -1.44) and, once divided by its length, (0, 0, -1).
        V3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float &x : n) x /= l;
        // The number of the face's first corner. Faces share no corners, because a corner of the
        // cube has a different normal on each of its three faces, so the cube has 24 corners and
        // not 8.
        const uint16_t base = uint16_t(cube.positions.size());
        for (int c = 0; c < 4; ++c) {
            cube.positions.push_back(p[c]);
            cube.normals.push_back(n);
            // The second coordinate is 0 or 0.5, not 0 or 1. Turned over it becomes 1 or 0.5, so
            // the two readings use different values and a missing flip cannot pass unnoticed.
            cube.texCoords.push_back({float(c & 1), float(c >> 1) * 0.5f});
        }
        // Two triangles for each quad, sharing the edge from corner 0 to corner 2 and keeping its
        // winding.
        for (int i : {0, 1, 2, 0, 2, 3}) cube.indices.push_back(uint16_t(base + i));
    }
    cube.colour = {0.9f, 0.3f, 0.1f, 1.0f};
    GltfPrimitive wedge;
    // It has neither normals nor texture coordinates. The importer has to compute the first and,
    // in a textured import, fill in and report the second.
    wedge.positions = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.0f, 0.5f, -0.5f},
                       {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.0f, 0.5f, 0.5f}};
    wedge.indices = {0, 2, 1, 3, 4, 5, 0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 2, 0, 3, 2, 3, 5};
    wedge.colour = {0.2f, 0.4f, 0.95f, 1.0f};
    scene.meshes = {cube, wedge};
    // A quaternion holds the sine and cosine of half the angle, so 0.5 here means a turn of one
    // radian, about 57.3 degrees. r makes the slanted axis (1, 1, 0) one unit long.
    const float s = std::sin(0.5f), c = std::cos(0.5f), r = 1.0f / std::sqrt(2.0f);
    // The root has no mesh and only moves both children down by 0.2. The wedge's x scale of -1
    // mirrors it and so reverses its winding, and the 1.5 in y means its normals cannot simply be
    // turned along with it.
    scene.nodes = {
        {{0.0f, -0.2f, 0.0f}, {0, 0, 0, 1}, {1, 1, 1}, -1, {1, 2}},
        {{-1.3f, 0.0f, 0.0f}, {s * r, s * r, 0, c}, {1, 1, 1}, 0, {}},
        {{1.4f, 0.3f, 0.2f}, {0, std::sin(0.3f), 0, std::cos(0.3f)}, {-1.0f, 1.5f, 1.0f}, 1, {}},
    };
    return scene;
}

// Writes the scene as name.gltf with its buffer in name.bin.
void writeGltf(const ScratchDir &dir, const std::string &name, const GltfScene &scene) {
    std::string bin, views, accessors, meshes;
    int accessor = 0;
    // Appends data to the buffer together with one view and one accessor, and returns the
    // accessor's number. View and accessor share that number, as each call makes one of both. The
    // buffer is first padded to a multiple of 4, since glTF wants each value to start at a
    // multiple of its size.
    auto addView = [&](const void *data, size_t bytes, int count, const char *type,
                       int componentType, const std::string &extra) {
        while (bin.size() % 4) bin.push_back('\0');
        views += std::string(views.empty() ? "" : ",") +
                 "{\"buffer\":0,\"byteOffset\":" + std::to_string(bin.size()) +
                 ",\"byteLength\":" + std::to_string(bytes) + "}";
        // The bytes go out in the machine's own order. glTF wants little-endian, so the test
        // counts on running on such a machine.
        bin.append(static_cast<const char *>(data), bytes);
        accessors += std::string(accessors.empty() ? "" : ",") +
                     "{\"bufferView\":" + std::to_string(accessor) +
                     ",\"componentType\":" + std::to_string(componentType) +
                     ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + extra +
                     "}";
        return accessor++;
    };
    std::string materials;
    for (size_t m = 0; m < scene.meshes.size(); ++m) {
        const GltfPrimitive &p = scene.meshes[m];
        // glTF requires the smallest and largest values on a position accessor. Starting from huge
        // values the wrong way round lets the first corner replace them all.
        V3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        for (const V3 &v : p.positions)
            for (int k = 0; k < 3; ++k)
                low[k] = std::min(low[k], v[k]), high[k] = std::max(high[k], v[k]);
        const std::string bounds = ",\"min\":[" + text(low[0]) + "," + text(low[1]) + "," +
                                   text(low[2]) + "],\"max\":[" + text(high[0]) + "," +
                                   text(high[1]) + "," + text(high[2]) + "]";
        // 5126 and 5123 are GL's codes for float and unsigned short. A position or a normal takes
        // 12 bytes, a texture coordinate 8 and an index 2. Each attribute is added in a statement
        // of its own, as every addView call changes the strings and the counter they share.
        std::string attributes =
            "\"POSITION\":" +
            std::to_string(addView(p.positions.data(), p.positions.size() * 12,
                                   int(p.positions.size()), "VEC3", 5126, bounds));
        if (!p.normals.empty())
            attributes +=
                ",\"NORMAL\":" + std::to_string(addView(p.normals.data(), p.normals.size() * 12,
                                                        int(p.normals.size()), "VEC3", 5126, ""));
        if (!p.texCoords.empty())
            attributes += ",\"TEXCOORD_0\":" +
                          std::to_string(addView(p.texCoords.data(), p.texCoords.size() * 8,
                                                 int(p.texCoords.size()), "VEC2", 5126, ""));
        // Must come after the attributes in the buffer only because it is called last; the file
        // refers to it by the number returned and not by its place.
        const int indices = addView(p.indices.data(), p.indices.size() * 2, int(p.indices.size()),
                                    "SCALAR", 5123, "");
        meshes += std::string(m ? "," : "") + "{\"primitives\":[{\"attributes\":{" + attributes +
                  "},\"indices\":" + std::to_string(indices) +
                  ",\"material\":" + std::to_string(m) + "}]}";
        // Without a metallicFactor glTF takes the surface to be fully metallic, so 0 is stated to
        // make the base colour a plain surface colour.
        materials += std::string(m ? "," : "") +
                     "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[" + text(p.colour[0]) + "," +
                     text(p.colour[1]) + "," + text(p.colour[2]) + "," + text(p.colour[3]) +
                     "],\"metallicFactor\":0}}";
    }
    std::string nodes;
    for (size_t n = 0; n < scene.nodes.size(); ++n) {
        const GltfNode &node = scene.nodes[n];
        nodes += std::string(n ? "," : "") + "{\"translation\":[" + text(node.translation[0]) +
                 "," + text(node.translation[1]) + "," + text(node.translation[2]) +
                 "],\"rotation\":[" + text(node.rotation[0]) + "," + text(node.rotation[1]) + "," +
                 text(node.rotation[2]) + "," + text(node.rotation[3]) + "],\"scale\":[" +
                 text(node.scale[0]) + "," + text(node.scale[1]) + "," + text(node.scale[2]) + "]";
        // A node that only places its children has no mesh entry at all, as -1 is not a valid
        // number in the file.
        if (node.mesh >= 0) nodes += ",\"mesh\":" + std::to_string(node.mesh);
        // glTF allows no empty children list, so a leaf leaves the entry out.
        if (!node.children.empty()) {
            nodes += ",\"children\":[";
            for (size_t k = 0; k < node.children.size(); ++k)
                nodes += std::string(k ? "," : "") + std::to_string(node.children[k]);
            nodes += "]";
        }
        nodes += "}";
    }
    // The file's name has to match the uri written below, which is taken as relative to the .gltf
    // and therefore needs no folder.
    dir.write(name + ".bin", bin);
    dir.write(name + ".gltf",
              "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
              "\"nodes\":[" +
                  nodes + "],\"meshes\":[" + meshes + "],\"materials\":[" + materials +
                  "],\"buffers\":[{\"uri\":\"" + name +
                  ".bin\",\"byteLength\":" + std::to_string(bin.size()) + "}],\"bufferViews\":[" +
                  views + "],\"accessors\":[" + accessors + "]}");
}

// The camera and light both pictures are taken with: the game's own state for models (back
// faces culled, counter-clockwise fronts, lit, colour from glColor).
void setUpView() {
    // The size has to agree with the one readFrame reads back. Calling this before each picture
    // puts both under the same state, whatever the drawing before it left behind.
    glViewport(0, 0, 1024, 768);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1024.0 / 768.0, 1.0, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -5);
    glRotatef(25, 1, 0, 0);
    glRotatef(-30, 0, 1, 0);
    const GLfloat light[] = {1, 2, 3, 0}, white[] = {1, 1, 1, 1}, low[] = {0.2f, 0.2f, 0.2f, 1};
    // GL moves the light by the modelview matrix in force at this call. Set after the camera's
    // turns, the light stands still against the scene; set before them, it would follow the eye.
    // The fourth value 0 makes it a direction and not a place.
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, low);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // Scaling changes the length of the normals, and drawSource also hands over flat normals as
    // bare cross products. Without this both would be lit too brightly or too darkly.
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    // From here glColor sets the ambient and diffuse colour of the surface, which is how
    // drawSource gives each mesh its colour while lighting is on.
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // The black background is what the test later counts as not drawn. The ambient light keeps
    // faces turned away from the light above it.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<unsigned char> readFrame() {
    std::vector<unsigned char> pixels(1024 * 768 * 3);
    // Asks for rows without padding, so that three bytes per pixel can be indexed straight
    // through. The buffer holds 1024 times 768 times 3 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The source drawn the way a glTF viewer draws it: every node's placement applied by GL on
// top of its parent's, a mirroring placement turning the front side over, flat normals where
// the file has none.
void drawSource(const GltfScene &scene, int nodeIndex) {
    const GltfNode &node = scene.nodes[size_t(nodeIndex)];
    // Saves the parent's placement so that this node's can be taken off again at the end, before
    // the parent goes on to its next child.
    glPushMatrix();
    // GL applies the call made last to a corner first. Move, turn, scale in this order therefore
    // scales the mesh, then turns it and then moves it, as glTF defines it.
    glTranslatef(node.translation[0], node.translation[1], node.translation[2]);
    const auto &q = node.rotation;
    // The w of a quaternion is the cosine of half the angle. For the cube it is cos(0.5), which
    // gives 1 radian and, times 57.29577951, 57.3 degrees.
    const float angle = 2.0f * std::acos(q[3]) * 57.29577951f;
    const float axis = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    // A node without a turn has a zero axis. It is skipped, since dividing by that length would
    // hand NaN to GL.
    if (axis > 0) glRotatef(angle, q[0] / axis, q[1] / axis, q[2] / axis);
    glScalef(node.scale[0], node.scale[1], node.scale[2]);
    if (node.mesh >= 0) {
        const GltfPrimitive &p = scene.meshes[size_t(node.mesh)];
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // The sign of the upper 3 by 3 part tells whether the placement mirrors. It is read from
        // the full matrix, so mirrors further up would count too, and two of them cancel. The
        // camera only turns and moves, which leaves the sign alone.
        const float det = m[0] * (m[5] * m[10] - m[9] * m[6]) -
                          m[4] * (m[1] * m[10] - m[9] * m[2]) + m[8] * (m[1] * m[6] - m[5] * m[2]);
        // For the wedge the scale gives -1 times 1.5 times 1, which is negative, so its outer
        // faces appear clockwise. With the usual setting they would be culled and the inside would
        // show.
        glFrontFace(det < 0 ? GL_CW : GL_CCW);
        glColor4f(p.colour[0], p.colour[1], p.colour[2], p.colour[3]);
        glBegin(GL_TRIANGLES);
        for (size_t i = 0; i < p.indices.size(); i += 3) {
            const V3 &a = p.positions[p.indices[i]], &b = p.positions[p.indices[i + 1]],
                     &c = p.positions[p.indices[i + 2]];
            const V3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // Taken from the untransformed corners. GL turns normals by the inverse transpose of
            // the matrix, which keeps this one on the outer side even for the mirrored wedge.
            const V3 flat{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                          u[0] * v[1] - u[1] * v[0]};
            for (int k = 0; k < 3; ++k) {
                const uint16_t index = p.indices[i + size_t(k)];
                const V3 &n = p.normals.empty() ? flat : p.normals[index];
                glNormal3f(n[0], n[1], n[2]);
                glVertex3f(p.positions[index][0], p.positions[index][1], p.positions[index][2]);
            }
        }
        glEnd();
        glFrontFace(GL_CCW);
    }
    // Called while this node's matrix is still in force, so each child is placed relative to it.
    for (int child : node.children) drawSource(scene, child);
    glPopMatrix();
}

TEST(Fm1ToolImport, AGltfSceneDrawsInTheGameLikeTheSource) {
    // Needs a GL context, so this comes before any drawing call, and the test ends here when there
    // is no window.
    ASSERT_TRUE(openGLWindow());
    ScratchDir dir;
    const GltfScene scene = makeGltfScene();
    writeGltf(dir, "scene", scene);
    // Drawn in the source's own axes: --z-up keeps glTF's +Y where it is.
    ToolRun run = fm1tool("import scene.gltf scene.fm1 --z-up", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;

    std::string damage;
    Model model = load(dir.path("scene.fm1"), false, &damage);
    EXPECT_EQ(damage, "");
    // One part per node that holds a mesh, each opening with its material.
    ASSERT_EQ(model.partCount, 2);
    // Six quads make 12 triangles for the cube, and the wedge has 8, from 24 indices.
    EXPECT_EQ(model.parts[0].triangleCount, 12);
    EXPECT_EQ(model.parts[1].triangleCount, 8);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(model.parts[p].triangles[0].material, 0);
        for (int t = 1; t < model.parts[p].triangleCount; ++t)
            EXPECT_EQ(model.parts[p].triangles[t].material, noMaterial);
        for (int t = 0; t < model.parts[p].triangleCount; ++t)
            for (const ModelCorner &corner : model.parts[p].triangles[t].corners)
                EXPECT_NEAR(std::hypot(corner.normal[0], corner.normal[1], corner.normal[2]), 1.0,
                            1e-5);
    }
    // The root has no mesh and gives no part, so the wedge, which is node 2 and mesh 1, is part 1.
    EXPECT_TRUE(same(model.parts[1].materials[0].ambientDiffuse, scene.meshes[1].colour));

    setUpView();
    drawSource(scene, 0);
    const std::vector<unsigned char> want = readFrame();
    // The view is set up again, clearing the first picture and undoing the winding and colour that
    // drawSource changed. The two frames then differ only by what was drawn.
    setUpView();
    drawObject(model);
    const std::vector<unsigned char> got = readFrame();
    freeObject(model);

    // Only edge pixels may come out differently, where a corner moved by a rounding.
    int drawn = 0, different = 0, orange = 0, blue = 0;
    // Walks the picture three bytes at a time, one pixel per step. Drawn, orange and blue are
    // counted in the source picture alone, while different compares both.
    for (size_t i = 0; i < want.size(); i += 3) {
        const bool lit = want[i] + want[i + 1] + want[i + 2] > 0;
        drawn += lit;
        // The cube's red is far above its blue, and for the wedge it is the other way round. The
        // margin of 20 keeps dark pixels, where small numbers make any ratio, out of both counts.
        orange += want[i] > 2 * want[i + 2] + 20;
        blue += want[i + 2] > 2 * want[i] + 20;
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(want[i + k]) - int(got[i + k])) > 12) {
                // A pixel counts once, however many of its three channels differ, so the total can
                // be compared with the number of drawn pixels. A difference of up to 12 in 255 is
                // let through.
                ++different;
                break;
            }
    }
    // Without these two counts, a pair of empty pictures, or two that both lack one shape, would
    // agree perfectly and pass.
    EXPECT_GT(orange, 5000) << "the cube does not show in the source picture";
    EXPECT_GT(blue, 5000) << "the wedge does not show in the source picture";
    // At most half a percent of the drawn pixels may differ, which leaves room for edges but not
    // for a face that is lit wrongly or missing.
    EXPECT_LT(different, drawn / 200) << different << " of " << drawn << " pixels differ";

    // Textured, the cube's coordinates arrive with t counted from the bottom, as GL counts it.
    run = fm1tool("import scene.gltf textured.fm1 --textured --z-up", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("corners had no texture coordinates"), std::string::npos)
        << "the wedge has none: " << run.output;
    model = load(dir.path("textured.fm1"), true, &damage);
    EXPECT_EQ(damage, "");
    ASSERT_EQ(model.partCount, 2);
    const GltfPrimitive &cube = scene.meshes[0];
    for (int t = 0; t < model.parts[0].triangleCount; ++t)
        for (int c = 0; c < 3; ++c) {
            const uint16_t index = cube.indices[size_t(3 * t + c)];
            // glTF counts t from the top of the picture and GL from the bottom, so t becomes 1 -
            // t: 0.5 stays 0.5 and 0 turns into 1.
            const V2 flipped{cube.texCoords[index][0], 1.0f - cube.texCoords[index][1]};
            EXPECT_TRUE(same(model.parts[0].triangles[t].corners[c].texCoord, flipped))
                << t << " " << c;
        }
    freeObject(model);
}

// --- every shipped model ---------------------------------------------------------------------

TEST(Fm1ToolShippedModels, EveryModelExportsAndImportsBackToTheSameModel) {
    ScratchDir dir;
    // Counted so that an empty data folder, or one without any .fm1, makes the last check fail.
    // The loop alone would pass without having tested anything.
    int models = 0;
    for (const auto &entry : fs::directory_iterator(sourceDir() + "/data")) {
        if (entry.path().extension() != ".fm1") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        ++models;
        // The game knows which models carry texture coordinates; the file reads cleanly only
        // one way.
        std::string damage;
        // Untextured is tried first, and a damage report means the lines did not fit that layout.
        // The first model is freed before the variable is used again for the textured try.
        bool textured = false;
        Model original = load(entry.path(), false, &damage);
        if (!damage.empty()) {
            freeObject(original);
            textured = true;
            original = load(entry.path(), true, &damage);
        }
        ASSERT_EQ(damage, "") << "the model reads neither as textured nor as untextured";
        const std::string flag = textured ? " --textured" : "";
        ToolRun run =
            fm1tool("export '" + entry.path().string() + "' " + name + ".obj" + flag, dir.path(""));
        ASSERT_EQ(run.status, 0) << run.output;
        // No option for the up axis is given on either trip. The default of export and that of
        // import have to undo each other for the triangles to come back in place.
        run = fm1tool("import " + name + ".obj " + name + ".fm1" + flag, dir.path(""));
        ASSERT_EQ(run.status, 0) << run.output;
        Model back = load(dir.path(name + ".fm1"), textured, &damage);
        EXPECT_EQ(damage, "");

        // The same triangles in the same parts, drawn in the same materials; a part without
        // triangles leaves nothing in an OBJ.
        int nonEmpty = 0;
        for (int p = 0; p < original.partCount; ++p)
            nonEmpty += original.parts[p].triangleCount > 0;
        // Parts without triangles are not expected to return, so the count is compared with the
        // filled ones alone.
        EXPECT_EQ(back.partCount, nonEmpty);
        std::vector<Triangle> want = drawnTriangles(original), got = drawnTriangles(back);
        ASSERT_FALSE(want.empty());
        // Once an empty part is gone, those after it move up by one number. The part numbers are
        // therefore compared only for models without empty parts; the triangles and their order
        // are compared for all.
        expectSameTriangles(want, got, nonEmpty == original.partCount, name);
        freeObject(original);
        freeObject(back);
    }
    EXPECT_GT(models, 0) << "no models in data/";
}

// --- the checker -----------------------------------------------------------------------------

struct BrokenFile {
    const char *name;
    // The name matters as much as the text: the ending picks the checks for a model or for an
    // outline, and for outlines such as talo.crd the name also decides how many vertices are
    // expected.
    const char *file;
    std::string text;
    bool textured;
    // Counted from 1. For a file that ends too early it is the line where the missing text would
    // have stood, one past the last.
    int line;           // the line the checker must name
    const char *level;  // "error" or "warning"
    const char *says;   // part of what it says there
};

// With n of 0 or less the result is empty.
std::string repeat(const std::string &s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

// A corner is its normal and then its vertex, each on a line of its own, with a texture coordinate
// as a third line in textured files. A triangle thus takes 6 or 9 lines. These strings have to
// stand above the tables that use them, as globals in one file are initialised from top to bottom.
const std::string corner = "0 0 1\n0 0 0\n";
const std::string triangle = "0 0 1\n0 0 0\n0 0 1\n1 0 0\n0 0 1\n0 1 0\n";
const std::string texturedTriangle = "0 0 1\n0 0 0\n0 0\n0 0 1\n1 0 0\n1 0\n0 0 1\n0 1 0\n0 1\n";
const std::string material = "m 1 1 1 1 0.2 0.2 0.2 1\n";

const BrokenFile brokenFiles[] = {
    {"PartCountNotANumber", "a.fm1", "parts\n", false, 1, "error",
     "part count should be a whole number"},
    {"TooManyParts", "a.fm1", "256\n", false, 1, "error", "part count 256 is out of range"},
    {"NegativeTriangleCount", "a.fm1", "1\n-3\n", false, 2, "error", "out of range"},
    {"SecondPartHeadMissing", "a.fm1", "2\n1\n" + triangle, false, 9, "error",
     "the file ends where the triangle count of part 1 should follow"},
    {"EndsInsideACorner", "a.fm1", "1\n1\n" + material + corner + "0 0 1\n", false, 7, "error",
     "the file ends where corner 2's vertex should follow"},
    {"VertexWithTwoNumbers", "a.fm1", "1\n1\n0 0 1\n0 0\n0 0 1\n1 0 0\n0 0 1\n0 1 0\n", false, 4,
     "error", "a vertex needs 3 numbers, found 2"},
    {"ShortMaterialLine", "a.fm1", "1\n1\nm 1 1 1 1 0.2 0.2 0.2\n" + triangle, false, 3, "error",
     "a material line needs 8 numbers, found 7"},
    {"MaterialLineInsideATriangle", "a.fm1", "1\n1\n" + corner + material + "0 0 0\n", false, 5,
     "error", "a material line is read only as the first line of a triangle"},
    {"LongLine", "a.fm1", "1\n1\n0 0 1\n0 0 0" + std::string(300, ' ') + "\n", false, 4, "error",
     "305 characters long"},
    {"NotFinite", "a.fm1", "1\n1\n0 0 1\n0 nan 0\n0 0 1\n1 0 0\n0 0 1\n0 1 0\n", false, 4, "error",
     "not a finite number"},
    {"TooManyMaterialLines", "a.fm1", "1\n129\n" + repeat(material + triangle, 129), false,
     2 + 128 * 7 + 1, "error", "more than 128 material lines"},
    {"TexturedReadAsUntextured", "a.fm1", "1\n1\n" + texturedTriangle, false, 5, "error",
     "try --textured"},
    {"UntexturedReadAsTextured", "a.fm1", "1\n2\n" + repeat(triangle, 3), true, 5, "warning",
     "try without --textured"},
    {"CrLfLineEnds", "a.fm1", "1\r\n1\r\n0 0 1\r\n0 0 0\r\nx\r\n", false, 5, "error",
     "a normal needs 3 numbers, found 0"},
    {"NonUnitNormal", "a.fm1", "1\n1\n0 0 1\n0 0 0\n0 0 2\n1 0 0\n0 0 1\n0 1 0\n", false, 5,
     "warning", "the normal's length is 2, not 1"},
    {"WindingAgainstNormals", "a.fm1",
     "1\n2\n" + triangle + "0 0 -1\n0 0 0\n0 0 -1\n1 0 0\n0 0 -1\n0 1 0\n", false, 9, "warning",
     "the corners wind clockwise"},
    {"TexCoordOutside", "a.fm1",
     "1\n1\n0 0 1\n0 0 0\n0 0\n0 0 1\n1 0 0\n1.5 0\n0 0 1\n0 1 0\n0 1\n", true, 8, "warning",
     "texture coordinate 1.5 0 lies outside [0, 1]"},
    {"LinesAfterTheModel", "a.fm1", "1\n1\n" + triangle + "1\n", false, 9, "warning",
     "the rest of the file is not read"},
    {"CrdCountNotANumber", "beach.crd", "five\n0 0\n1 0\n1 1\n0 1\n0 0\n", false, 1, "error",
     "the game reads 0"},
    {"CrdCountNotTheGames", "talo.crd", "4\n0 0\n10 0\n10 10\n0 10\n", false, 1, "error",
     "the file says 4 vertices, the game uses 6"},
    {"CrdVertexNotANumber", "bank.crd", "4\n0 0\n10 0\n10 ten\n0 10\n", false, 4, "error",
     "vertex 2 needs two numbers, found \"ten\""},
    {"CrdEndsEarly", "land.crd", "4\n0 0\n10 0\n10 10\n", false, 5, "error",
     "the file ends after 3 of 4 vertices"},
    {"CrdTextAfterTheOutline", "box.crd", "4\n0 0\n10 0\n10 10\n0 10\n0 20\n", false, 6, "warning",
     "the rest is not read"},
    {"CrdCountLineText", "box.crd", "4 corners\n0 0\n10 0\n10 10\n0 10\n", false, 1, "warning",
     "text after the vertex count is ignored"},
};

// Each row of the table becomes a test of its own, named after the row, so one wrong line number
// does not hide the results of the others.
class Fm1ToolCheck : public testing::TestWithParam<BrokenFile> {};

TEST_P(Fm1ToolCheck, NamesTheLineAndWhatIsWrong) {
    const BrokenFile &c = GetParam();
    ScratchDir dir;
    dir.write(c.file, c.text);
    const ToolRun run =
        fm1tool(std::string("check ") + c.file + (c.textured ? " --textured" : ""), dir.path(""));
    // Errors give status 1 and warnings alone give 0. The level is made a std::string first, as
    // comparing two char pointers would compare addresses and not words.
    EXPECT_EQ(run.status, std::string(c.level) == "error" ? 1 : 0) << run.output;
    const std::string where =
        std::string(c.file) + ":" + std::to_string(c.line) + ": " + c.level + ": ";
    // Place, level and wording have to be found on one and the same line. Three separate searches
    // through the output could be met by three different messages. Other messages are allowed
    // beside the wanted one.
    bool found = false;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        found = found || (line.rfind(where, 0) == 0 && line.find(c.says) != std::string::npos);
    EXPECT_TRUE(found) << "no line starting \"" << where << "\" saying \"" << c.says << "\" in:\n"
                       << run.output;
}

// The row's name is used as the test's name, so it must be unique within the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(BrokenFiles, Fm1ToolCheck, testing::ValuesIn(brokenFiles),
                         [](const testing::TestParamInfo<BrokenFile> &instance) {
                             return std::string(instance.param.name);
                         });

TEST(Fm1ToolCheckSummary, ACleanModelGetsItsCountsAndBounds) {
    ScratchDir dir;
    // Both parts add to the totals. The second one has the outermost corner at each end, so the
    // bounds come from it: x from -1 to 4, y from -2 to 5 and z from -3 to 6. Its winding agrees
    // with its normals.
    dir.write("two.fm1", "2\n1\n" + material + triangle + "1\n" + material +
                             "0 0 1\n-1 -2 -3\n0 0 1\n4 -2 -3\n0 0 1\n-1 5 6\n");
    const ToolRun run = fm1tool("check two.fm1", dir.path(""));
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char *says : {"two.fm1: 2 parts (1, 1 triangles), 2 triangles, 2 material lines",
                             "bounds x -1 to 4, y -2 to 5, z -3 to 6",
                             "0 normals not of unit length, 0 windings that disagree",
                             "two.fm1: 0 errors, 0 warnings"})
        EXPECT_NE(run.output.find(says), std::string::npos) << says << " in:\n" << run.output;
}

TEST(Fm1ToolCheckSummary, AnOutlineGetsItsCountsBoundsAndShape) {
    ScratchDir dir;
    dir.write("beach.crd", "5\n-7 -14\n8 -14\n8 5\n0 9\n-7 5\n");
    dir.write("box.crd", "4\n0 0\n10 10\n10 0\n0 10\n");
    ToolRun run = fm1tool("check beach.crd", dir.path(""));
    EXPECT_EQ(run.status, 0) << run.output;
    // The area can be checked by hand: a rectangle 15 wide and 19 high gives 285, and the gable
    // above it, 15 wide and 4 high, adds 30, which makes 315.
    EXPECT_NE(run.output.find("beach.crd: 5 vertices read, 5 used by the game, bounds x -7 to 8, "
                              "y -14 to 9, area 315 (counter-clockwise)"),
              std::string::npos)
        << run.output;
    // A bow tie: its two halves cancel out, and the game's even-odd test sees two triangles.
    run = fm1tool("check box.crd", dir.path(""));
    // The edge from (0, 0) to (10, 10) crosses the one from (10, 0) to (0, 10) in the middle. The
    // crossing alone is a warning; the area of 0 is what makes the status 1.
    EXPECT_EQ(run.status, 1) << run.output;
    for (const char *says :
         {"box.crd: warning: edges 0-1 and 2-3 cross", "box.crd: error: the outline has no area"})
        EXPECT_NE(run.output.find(says), std::string::npos) << says << " in:\n" << run.output;
}

// --- refusals ----------------------------------------------------------------------------------

struct Refusal {
    const char *name;
    // Written to the scratch folder before the command runs. It need not be the file the command
    // names: the missing-file case writes other.obj and asks for missing.obj.
    const char *file, *text;
    const char *arguments;
    // In these cases 1 means that the file could not be used and 2 that the command itself made no
    // sense, such as an unknown option, scene or kind of file.
    int status;
    const char *says;
    // Empty where the command would not write anything, and then nothing is looked for.
    const char *notWritten;  // the output the command must not leave behind
};

// Several rows name a file that has nothing to do with the command, because each row must write
// something. The damaged model is an .fm1 whose fourth line is one number short, so export has to
// stop where the checker would.
const Refusal refusals[] = {
    {"ExportOfADamagedModel", "damaged.fm1", "1\n1\n0 0 1\n0 0\n", "export damaged.fm1 out.obj", 1,
     "damaged.fm1:4: error: a vertex needs 3 numbers", "out.obj"},
    {"ImportOfAMissingFile", "other.obj", "", "import missing.obj out.fm1", 1,
     "importModel: missing.obj", "out.fm1"},
    {"ImportOfNoTriangles", "line.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n", "import line.obj out.fm1", 1,
     "line.obj holds no triangles", "out.fm1"},
    {"CheckOfAnotherKind", "notes.txt", "1\n", "check notes.txt", 2, "not a .fm1 or .crd file", ""},
    {"UnknownScene", "a.txt", "", "scene voyage", 2, "no walk area in scene \"voyage\"", ""},
    {"UnknownOption", "a.txt", "", "check a.fm1 --smooth", 2, "usage: fm1tool", ""},
    // assimp's AC3D reader says only "An unknown error occurred during converting".
    {"ImportOfAnAc3dWithNoObjects", "empty.ac",
     "AC3Db\nOBJECT world\nkids 1\nOBJECT light\nkids 0\n", "import empty.ac out.fm1", 1,
     "empty.ac: the file holds no object with surfaces", "out.fm1"},
};

// A texture that starts as a JPEG but breaks off: stb_image's own words say what is wrong, and
// nothing of the model is said or left behind.
TEST(Fm1ToolTexture, ADamagedJpegIsRefusedWithTheReadersReasonAndNoModelIsLeft) {
    ScratchDir dir;
    dir.write("cube.obj",
              "mtllib cube.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
              "usemtl skin\nf 1/1 2/2 3/3\n");
    dir.write("cube.mtl", "newmtl skin\nKd 1 1 1\nmap_Kd skin.jpg\n");
    // The length is given because the bytes include a zero, at which a plain C string would end.
    // The ten bytes are no more than the beginning of a picture.
    dir.write("skin.jpg", std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10));
    const ToolRun run = fm1tool("import cube.obj cube.fm1 --textured", dir.path(""));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("importModel: cube.obj: no texture it names can be read"),
              std::string::npos)
        << run.output;
    // The reason has to come from the JPEG reader. The next check makes sure the file is not also
    // described as being of no known kind, which would send the user looking in the wrong place.
    EXPECT_NE(run.output.find("skin.jpg: stb_image cannot read it"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("neither a PNG"), std::string::npos) << run.output;
    // The summary of a model that is not written would mislead.
    EXPECT_EQ(run.output.find("1 parts, 1 triangles"), std::string::npos) << run.output;
    // Neither the model nor its picture may stay behind. A model without its texture would look
    // like a finished import.
    EXPECT_FALSE(fs::exists(dir.path("cube.fm1")));
    EXPECT_FALSE(fs::exists(dir.path("cube.tga")));
}

class Fm1ToolRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(Fm1ToolRefuses, SaysWhyAndWritesNothing) {
    const Refusal &c = GetParam();
    ScratchDir dir;
    dir.write(c.file, c.text);
    const ToolRun run = fm1tool(c.arguments, dir.path(""));
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    // With an empty name the path would be the scratch folder itself, which exists, and the check
    // would fail for a reason that has nothing to do with the tool.
    if (*c.notWritten) {
        EXPECT_FALSE(fs::exists(dir.path(c.notWritten)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Fm1ToolRefuses, testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<Refusal> &instance) {
                             return std::string(instance.param.name);
                         });

// --- files as other programs write them --------------------------------------------------------

// One triangle as glTF, with its buffer in a .bin beside it or in a .glb's second chunk, and the
// extensions it requires.
std::string oneTriangleGltfJson(const std::string &required, const std::string &uri) {
    // required is either empty or whole JSON entries with a comma at the end, as it is set
    // straight in front of the next entry. An empty uri leaves the buffer without one, which in a
    // .glb means the binary chunk. The 36 bytes are three corners of three 4-byte floats.
    return "{\"asset\":{\"version\":\"2.0\"}," + required +
           "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
           "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
           "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\","
           "\"min\":[0,0,0],\"max\":[1,1,0]}],"
           "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}],"
           "\"buffers\":[{\"byteLength\":36" +
           (uri.empty() ? "" : ",\"uri\":\"" + uri + "\"") + "}]}";
}

std::string oneTriangleBuffer() {
    // The triangle lies in the plane z = 0, which is why the largest values stated in the JSON are
    // 1, 1 and 0.
    const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    return std::string(reinterpret_cast<const char *>(corners), sizeof corners);
}

std::string le32(uint32_t v) {
    // Lowest byte first, whatever the machine's own order: 54 gives the bytes 36 00 00 00 in hex.
    // The shifts bind tighter than the mask, so each byte is shifted down and then cut out.
    return std::string{char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24)};
}

std::string glb(std::string json, const std::string &bin) {
    while (json.size() % 4) json += ' ';
    // A chunk is its length, a four-letter type and its bytes. The JSON was filled up with spaces
    // first, because chunks in a .glb have to end at a multiple of 4, and spaces do not change
    // what the JSON says. "BIN" needs its zero byte to make four, hence the stated length.
    const std::string body = le32(uint32_t(json.size())) + "JSON" + json +
                             le32(uint32_t(bin.size())) + std::string("BIN\0", 4) + bin;
    // The length in the header counts the whole file, the header's own 12 bytes included.
    return "glTF" + le32(2) + le32(uint32_t(12 + body.size())) + body;
}

struct GltfExtensionCase {
    const char *name;
    bool binary;
    // Set between quotes, so a row can name two extensions by closing and opening the quotes in
    // the middle. The row with two has a harmless one first and the refused one second, which
    // shows that the whole list is looked at.
    const char *required;
    int status;
    const char *says;
};

// gltfpack writes KHR_mesh_quantization by default and EXT_meshopt_compression with -c; assimp's
// reader applies neither, and its model is then not the file's.
const GltfExtensionCase gltfExtensionCases[] = {
    {"Quantized", false, "KHR_mesh_quantization", 1, "KHR_mesh_quantization (its positions"},
    {"MeshoptCompressedGlb", true, "EXT_meshopt_compression", 1,
     "EXT_meshopt_compression (its buffers"},
    {"DracoAmongOthers", false, "KHR_materials_unlit\",\"KHR_draco_mesh_compression", 1,
     "KHR_draco_mesh_compression"},
    {"UnknownToAssimp", true, "EXT_something_new", 1, "EXT_something_new (unknown"},
    // A look the base colour stands in for, as for every glTF: imported.
    {"MaterialOnly", false, "KHR_materials_unlit", 0, "1 parts, 1 triangles"},
};

class Fm1ToolGltfExtensions : public testing::TestWithParam<GltfExtensionCase> {};

TEST_P(Fm1ToolGltfExtensions, ARequiredExtensionTheReaderDoesNotApplyIsRefusedByName) {
    const GltfExtensionCase &c = GetParam();
    ScratchDir dir;
    // glTF wants each required extension to be listed as used too, so the same names go into both
    // lists.
    const std::string required = std::string("\"extensionsRequired\":[\"") + c.required +
                                 "\"],\"extensionsUsed\":[\"" + c.required + "\"],";
    const std::string file = c.binary ? "tri.glb" : "tri.gltf";
    if (c.binary) {
        // The same triangle goes out in two forms: in the .glb the buffer is the second chunk,
        // while the .gltf names a separate file. Some rows use one and some the other.
        dir.write(file, glb(oneTriangleGltfJson(required, ""), oneTriangleBuffer()));
    } else {
        dir.write(file, oneTriangleGltfJson(required, "tri.bin"));
        dir.write("tri.bin", oneTriangleBuffer());
    }
    const ToolRun run = fm1tool("import " + file + " tri.fm1", dir.path(""));
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    // A file must exist if the import was to succeed and must not exist if it was refused; one
    // comparison checks both directions.
    EXPECT_EQ(fs::exists(dir.path("tri.fm1")), c.status == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fm1ToolGltfExtensions, testing::ValuesIn(gltfExtensionCases),
                         [](const testing::TestParamInfo<GltfExtensionCase> &instance) {
                             return std::string(instance.param.name);
                         });

// A model whose every corner fell on one point or line is not what any file holds.
TEST(Fm1ToolImport, AResultWithoutAnyAreaIsRefused) {
    ScratchDir dir;
    // Two ways to have no area: the first triangle's corners lie on one line, and the second has
    // two corners at the same place, as points 1 and 4 are equal. The refusal must come only when
    // no triangle has any area.
    dir.write("flat.obj", "v 0 0 0\nv 1 1 1\nv 2 2 2\nv 0 0 0\nf 1 2 3\nf 1 4 2\n");
    const ToolRun run = fm1tool("import flat.obj flat.fm1 --z-up", dir.path(""));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("importModel: flat.obj: none of its triangles has any area"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(dir.path("flat.fm1")));
}

// One triangle in each format that carries no material, or none in this file: every one gets
// the same light grey, without a highlight, whatever colour assimp's reader makes up.
struct PlainFormatCase {
    // A null text means that the test writes the Collada triangle instead, which is put together
    // by a function.
    const char *name, *file, *text;
};

// A global string, because the table below keeps a pointer into it. It has to be defined above
// that table and must not be changed later.
const std::string amfTriangle =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf unit=\"millimeter\">\n<object id=\"0\">"
    "<mesh><vertices>"
    "<vertex><coordinates><x>0</x><y>0</y><z>0</z></coordinates></vertex>"
    "<vertex><coordinates><x>1</x><y>0</y><z>0</z></coordinates></vertex>"
    "<vertex><coordinates><x>0</x><y>1</y><z>0</z></coordinates></vertex>"
    "</vertices><volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume>"
    "</mesh></object>\n</amf>\n";

// A Collada triangle whose third corner is given; the asset element says up, or nothing.
std::string colladaTriangle(const std::string &up, const char *third) {
    // up goes into the asset element as it is, so it is either a whole up_axis element or nothing.
    // The first two corners are fixed at the origin and at 1 on x; the third decides which way the
    // triangle stands.
    return std::string(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
               "version=\"1.4.1\">\n<asset>") +
           up +
           "</asset>\n<library_geometries><geometry id=\"tri\" name=\"tri\"><mesh>"
           "<source id=\"p\"><float_array id=\"pa\" count=\"9\">0 0 0 1 0 0 " +
           third +
           "</float_array><technique_common><accessor source=\"#pa\" count=\"3\" stride=\"3\">"
           "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
           "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>"
           "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
           "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
           "<p>0 1 2</p></triangles></mesh></geometry></library_geometries>\n"
           "<library_visual_scenes><visual_scene id=\"s\"><node id=\"n\" name=\"n\">"
           "<instance_geometry url=\"#tri\"/></node></visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#s\"/></scene>\n</COLLADA>\n";
}

// The same triangle in each row. The AC3D file speaks of material 0 without defining any, which
// puts it with the formats that hold no colour at all.
const PlainFormatCase plainFormatCases[] = {
    {"Stl", "tri.stl",
     "solid tri\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
     "endloop\nendfacet\nendsolid tri\n"},
    {"Off", "tri.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
    {"Ply", "tri.ply",
     "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
     "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
     "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
    // openscad writes AMF without colours; assimp's reader gives every vertex a black, clear one.
    {"AmfWithoutColours", "tri.amf", amfTriangle.c_str()},
    {"AcWithoutMaterial", "tri.ac",
     "AC3Db\nOBJECT world\nkids 1\nOBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\n"
     "SURF 0x10\nmat 0\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n"},
    {"ColladaWithoutMaterial", "tri.dae", nullptr},
};

class Fm1ToolPlainFormats : public testing::TestWithParam<PlainFormatCase> {};

TEST_P(Fm1ToolPlainFormats, GetTheOneLightGreyAndNoVertexColours) {
    const PlainFormatCase &c = GetParam();
    ScratchDir dir;
    // The Collada text has an empty asset element, so this file leaves out both the up axis and
    // the material.
    dir.write(c.file, c.text ? c.text : colladaTriangle("", "0 1 0"));
    const ToolRun run = fm1tool(std::string("import ") + c.file + " tri.fm1", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    // If the reader's made-up vertex colours were believed, the import would say that it coloured
    // the model from them, so that message must not appear.
    EXPECT_EQ(run.output.find("coloured from their vertex colours"), std::string::npos)
        << run.output;
    Model model = load(dir.path("tri.fm1"), false);
    ASSERT_EQ(model.partCount, 1);
    ASSERT_EQ(model.parts[0].triangleCount, 1);
    ASSERT_EQ(model.parts[0].triangles[0].material, 0);
    EXPECT_TRUE(same(model.parts[0].materials[0].ambientDiffuse, V4{0.8f, 0.8f, 0.8f, 1.0f}));
    // A highlight of 0 with alpha 1. Together with the colour above it, this is the one default
    // that each format without a material should get.
    EXPECT_TRUE(same(model.parts[0].materials[0].specular, V4{0, 0, 0, 1}));
    freeObject(model);
}

INSTANTIATE_TEST_SUITE_P(Formats, Fm1ToolPlainFormats, testing::ValuesIn(plainFormatCases),
                         [](const testing::TestParamInfo<PlainFormatCase> &instance) {
                             return std::string(instance.param.name);
                         });

// Which way is up: what the file says, else the format's rule, else an option. Each source
// triangle has its third corner 2 units up its own up axis; the game's up is +Z.
struct UpAxisCase {
    const char *name, *file;
    std::string text;
    // Added straight after the output's name, so an option starts with a space.
    const char *options;
    // In the game's axes. Only this corner tells the cases apart, as the others are fixed at (0,
    // 0, 0) and (1, 0, 0), and neither moves in a turn about x.
    V3 third;  // where the third corner lands
};

// The third corner is 2 up in y, as AC3D has it, so it should arrive at 2 in z.
const std::string acTriangle =
    "AC3Db\nMATERIAL \"red\" rgb 1 0 0  amb 0.2 0.2 0.2  emis 0 0 0  spec 0 0 0  shi 10  trans 0\n"
    "OBJECT world\nkids 1\nOBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n0 2 0\nnumsurf 1\nSURF 0x10\n"
    "mat 0\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n";

// The option wins over both the file and the format. A file that says Z_UP with its corner at (0,
// 0, 2), read with --y-up, is turned all the same and gives (0, -2, 0). The AC3D corner (0, 2, 0),
// read with --z-up, stays where it is.
const UpAxisCase upAxisCases[] = {
    {"ColladaSaysZ", "tri.dae", colladaTriangle("<up_axis>Z_UP</up_axis>", "0 0 2"), "", {0, 0, 2}},
    {"ColladaSaysY", "tri.dae", colladaTriangle("<up_axis>Y_UP</up_axis>", "0 2 0"), "", {0, 0, 2}},
    {"ColladaSaysNothing", "tri.dae", colladaTriangle("", "0 2 0"), "", {0, 0, 2}},
    {"ColladaOverridden",
     "tri.dae",
     colladaTriangle("<up_axis>Z_UP</up_axis>", "0 0 2"),
     " --y-up",
     {0, -2, 0}},
    {"Ac3dIsYUp", "tri.ac", acTriangle, "", {0, 0, 2}},
    {"Ac3dOverridden", "tri.ac", acTriangle, " --z-up", {0, 2, 0}},
    {"StlIsZUp",
     "tri.stl",
     "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 0 2\n"
     "endloop\nendfacet\nendsolid t\n",
     "",
     {0, 0, 2}},
};

class Fm1ToolUpAxis : public testing::TestWithParam<UpAxisCase> {};

TEST_P(Fm1ToolUpAxis, FollowsTheFileThenTheFormatThenTheOption) {
    const UpAxisCase &c = GetParam();
    ScratchDir dir;
    dir.write(c.file, c.text);
    const ToolRun run =
        fm1tool(std::string("import ") + c.file + " tri.fm1" + c.options, dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    Model model = load(dir.path("tri.fm1"), false);
    ASSERT_EQ(model.partCount, 1);
    ASSERT_EQ(model.parts[0].triangleCount, 1);
    // Looks at corner 2 by its place, so the import must also keep the order of the corners.
    EXPECT_TRUE(same(model.parts[0].triangles[0].corners[2].vertex, c.third)) << run.output;
    freeObject(model);
}

INSTANTIATE_TEST_SUITE_P(Files, Fm1ToolUpAxis, testing::ValuesIn(upAxisCases),
                         [](const testing::TestParamInfo<UpAxisCase> &instance) {
                             return std::string(instance.param.name);
                         });

TEST(Fm1ToolUpAxis, HelpSaysEachFormatsDefault) {
    const ToolRun run = fm1tool("--help");
    // Asking for help is not an error, so the status is 0, unlike the usage text after an unknown
    // option, which comes with 2.
    EXPECT_EQ(run.status, 0);
    for (const char *says :
         {"glTF (.gltf .glb):", "Collada (.dae .zae):", "<up_axis>", "AC3D (.ac .acc .ac3d):",
          "STL (.stl):", "OBJ (.obj):", "3DS (.3ds .prj):", "Quake III MD3 (.md3):",
          "Blitz3D B3D (.b3d):", "Ogre (.mesh .mesh.xml):", "turns it +Y up on its root",
          "Formats that say nothing of up (.nff", "anything else:"})
        EXPECT_NE(run.output.find(says), std::string::npos) << says << " in:\n" << run.output;
}

// A texture file of each kind stb_image reads; BMP and TGA are written here by hand.
std::string bmp2x2() {
    // Rows bottom first, blue green red, each padded to 4 bytes.
    const std::string rows = std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8) +
                             std::string("\xff\x00\x00\xff\xff\xff\x00\x00", 8);
    // The pixels start after 54 bytes, 14 of file header and 40 of picture header, so the file is
    // 54 + 16 = 70 bytes long. The row bytes are built with stated lengths because they contain
    // zeros.
    std::string header = "BM" + le32(uint32_t(54 + rows.size())) + le32(0) + le32(54);
    // In order: the size of this header, width, height, one plane of 24 bits, no compression, the
    // size of the pixels, the resolution both ways and no palette. A positive height is what makes
    // the rows run from the bottom up.
    header += le32(40) + le32(2) + le32(2) + std::string("\x01\x00\x18\x00", 4) + le32(0) +
              le32(uint32_t(rows.size())) + le32(2835) + le32(2835) + le32(0) + le32(0);
    return header + rows;
}

std::string texturedObj(const std::vector<std::string> &textures) {
    // All objects use the same three corners, since these tests look at the textures and not at
    // the shape.
    std::string obj = "mtllib t.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n";
    // One object and one material for each texture, so the order of the list is also the order in
    // which the model meets the pictures.
    for (size_t k = 0; k < textures.size(); ++k)
        obj += "o o" + std::to_string(k) + "\nusemtl m" + std::to_string(k) + "\nf 1/1 2/2 3/3\n";
    return obj;
}

std::string texturedMtl(const std::vector<std::string> &textures) {
    std::string mtl;
    // The material names m0, m1 and so on must match those that texturedObj writes for the same
    // list.
    for (size_t k = 0; k < textures.size(); ++k)
        mtl += "newmtl m" + std::to_string(k) + "\nKd 1 1 1\nmap_Kd " + textures[k] + "\n";
    return mtl;
}

// The texture the game gets: its pixels as the game's TGA loader hands them over.
std::string tgaPixels(const fs::path &path) {
    const std::string tga = readFile(path.string());
    // Drops the 18 bytes of the TGA header. This fits a picture without an identification text or
    // a palette between the header and the pixels. A file with no pixels gives an empty string,
    // which fails the comparison.
    return tga.size() > 18 ? tga.substr(18) : "";
}

TEST(Fm1ToolTexture, ABmpIsRead) {
    ScratchDir dir;
    dir.write("t.obj", texturedObj({"skin.bmp"}));
    dir.write("t.mtl", texturedMtl({"skin.bmp"}));
    dir.write("skin.bmp", bmp2x2());
    // The 24-bit source has no alpha and two padding bytes per row. The picture written should
    // have neither gap: four pixels of four bytes, each with alpha ff, which makes 16 bytes.
    const ToolRun run = fm1tool("import t.obj t.fm1 --textured", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    // 32 bits, since a 2-pixel 24-bit row does not fill whole words; bottom row first.
    EXPECT_EQ(tgaPixels(dir.path("t.tga")),
              std::string("\x00\x00\xff\xff\x00\xff\x00\xff\xff\x00\x00\xff\xff\xff\xff\xff", 16));
}

// The first texture that can be read is the model's; those that cannot are named with why.
TEST(Fm1ToolTexture, AnUnreadableFirstTextureIsPassedOverForTheNextThatReads) {
    ScratchDir dir;
    const std::vector<std::string> textures = {"skin.rgb", "paint.tga"};
    dir.write("t.obj", texturedObj(textures));
    dir.write("t.mtl", texturedMtl(textures));
    // Listed first and readable by nothing the tool has. Its length is stated because of the zero
    // bytes in it.
    dir.write("skin.rgb", std::string("\x01\xda\x00\x01\x00\x03\x00\x02\x00\x02\x00\x03", 12));
    dir.write("paint.tga", tgaHeader(1, 1, 32) + std::string("\x10\x20\x30\xff", 4));
    const ToolRun run = fm1tool("import t.obj t.fm1 --textured", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("texture paint.tga written to t.tga"), std::string::npos)
        << run.output;
    // Being passed over must not be silent: the file's name and the reader's own reason both
    // appear, although the import as a whole succeeds.
    EXPECT_NE(run.output.find("1 textures cannot be read and were passed over: skin.rgb: "
                              "stb_image cannot read it"),
              std::string::npos)
        << run.output;
    // The model's picture has to hold the second texture's one pixel unchanged, which shows that
    // it did not come from the first.
    EXPECT_EQ(tgaPixels(dir.path("t.tga")), std::string("\x10\x20\x30\xff", 4));
}

// One line per kind of warning, however many meshes it is found in.
TEST(Fm1ToolImport, AWarningMetInManyMeshesIsSaidOnceWithTheCountAndTheFirstPlaces) {
    ScratchDir dir;
    // The middle corner's 2.5 stretches the triangle over more than one repeat of the picture,
    // which is what sets off the warning. All five objects use it.
    std::string obj = "mtllib t.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 2.5 0\nvt 0 1\n";
    for (int k = 0; k < 5; ++k)
        obj += "o piece" + std::to_string(k) + "\nusemtl m0\nf 1/1 2/2 3/3\n";
    dir.write("t.obj", obj);
    dir.write("t.mtl", texturedMtl({"paint.tga"}));
    dir.write("paint.tga", tgaHeader(1, 1, 32) + std::string("\x10\x20\x30\xff", 4));
    // --merge may join the pieces into fewer parts, but the warning still has to count and name
    // the meshes of the source.
    const ToolRun run = fm1tool("import t.obj t.fm1 --textured --merge", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    size_t lines = 0;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);)
        if (line.find("span more than one tile") != std::string::npos) {
            // The details are checked on the warning's own line: the total over all meshes, the
            // first places by name and then how many are left out. Three are named, so "2 more"
            // remain of five.
            ++lines;
            EXPECT_NE(line.find("5 triangles in 5 meshes"), std::string::npos) << line;
            EXPECT_NE(line.find("node \"piece0\", mesh \"piece0\": 1; node \"piece1\""),
                      std::string::npos)
                << line;
            EXPECT_NE(line.find("and 2 more"), std::string::npos) << line;
        }
    // Without this check, a tool that printed the line five times with the right text, or did not
    // print it at all, would pass.
    EXPECT_EQ(lines, 1u) << run.output;
}

// --- the preview ---------------------------------------------------------------------------------

// A white square seen straight from the front, turned away from the game's light (which stands
// behind, to the left and above): the game leaves it in the ambient light, the clear colour.
const std::string whiteSquareMtl = "newmtl white\nKd 1 1 1\nKs 0 0 0\n";
// Winds so that it faces -Y: from the first corner the edges (2, 0, 0) and (2, 0, 2) have the
// cross product (0, -4, 0).
const std::string frontSquare =
    "mtllib w.mtl\nusemtl white\nv -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nf 1 2 3 4\n";
// The same corners in reverse order, so the face points to +Y and the preview sees it from behind.
const std::string backSquare =
    "mtllib w.mtl\nusemtl white\nv -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nf 4 3 2 1\n";

// How far the middle of the picture is from the nearest colour on its edges, the background.
int middleFromBackground(const Picture &picture) {
    const uint8_t *middle = picture.at(picture.width / 2, picture.height / 2);
    // Starts at the largest difference a byte allows and can only shrink. The result is 0 if any
    // background pixel has the very colour of the middle.
    int nearest = 255;
    // Walks the top and bottom rows over the full width. The left and right sides count only
    // through their end pixels.
    for (int x = 0; x < picture.width; ++x)
        for (int y : {0, picture.height - 1}) {
            const uint8_t *edge = picture.at(x, y);
            // The distance between two colours is their largest difference in one channel. Colours
            // that differ in a single channel thus still stand apart.
            int far = 0;
            for (int k = 0; k < 3; ++k) far = std::max(far, std::abs(middle[k] - edge[k]));
            nearest = std::min(nearest, far);
        }
    return nearest;
}

struct PreviewCase {
    const char *name;
    // Points at one of the global strings above, so the row holds no copy. The address is valid
    // even before the string has its text, and it is not read until the test runs.
    const std::string *obj;
    const char *says;
};
const PreviewCase previewCases[] = {
    {"UnlitWhiteFace", &frontSquare, "preview.png: 512x512"},
    {"FaceSeenFromBehind", &backSquare, "2 triangles show from behind"},
};

class Fm1ToolPreview : public testing::TestWithParam<PreviewCase> {};

// The square is imported with --z-up, as it is already written in the game's axes. The middle of
// the picture is then a point on the face, provided the preview puts the model in the centre.
TEST_P(Fm1ToolPreview, EveryFaceStandsOutFromTheBackground) {
    const PreviewCase &c = GetParam();
    ScratchDir dir;
    dir.write("w.obj", *c.obj);
    dir.write("w.mtl", whiteSquareMtl);
    ToolRun run = fm1tool("import w.obj w.fm1 --z-up", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    run = fm1tool("preview w.fm1 preview.png", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    Picture picture;
    std::string error;
    // Stops here if the picture cannot be read, since its pixels are looked at next.
    ASSERT_TRUE(readPng(dir.path("preview.png").string(), picture, error)) << error;
    // A margin of 24 steps out of 255. A face drawn in the background's colour, or culled and not
    // drawn, would give 0 or close to it.
    EXPECT_GT(middleFromBackground(picture), 24);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fm1ToolPreview, testing::ValuesIn(previewCases),
                         [](const testing::TestParamInfo<PreviewCase> &instance) {
                             return std::string(instance.param.name);
                         });

// --- the scene check ---------------------------------------------------------------------------

// A copy of the shipped data, whose beach outline the case replaces.
void copyData(const ScratchDir &dir) {
    // The copy lands in a folder called data inside the scratch folder, because the tool looks for
    // data below the folder it is started in. Tests can then change files without touching the
    // shipped ones.
    fs::copy(sourceDir() + "/data", dir.path("data"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

TEST(Fm1ToolScene, TheShippedScenesPass) {
    for (const char *scene : {"house", "beach", "bank", "island"}) {
        // Run in the source folder itself, so these are the files the game ships and not a copy.
        const ToolRun run = fm1tool(std::string("scene ") + scene, sourceDir());
        EXPECT_EQ(run.status, 0) << run.output;
        // Searched with its line breaks, so that "ok" must be a line of its own and not part of
        // another word.
        EXPECT_NE(run.output.find("\nok\n"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("NOT reachable"), std::string::npos) << run.output;
    }
}

TEST(Fm1ToolScene, AnOutlineThatKeepsTheHeroFromTheHotspotsIsReported) {
    ScratchDir dir;
    copyData(dir);
    // A 6 by 6 square round the beach entry (-3, 7.4), which is (3, -7.4) in the outline's
    // frame: the entry stands, every hotspot lies more than 5 away.
    dir.write("data/beach.crd", "5\n0 -10.4\n6 -10.4\n6 -4.4\n3 -4.4\n0 -4.4\n");
    // The outline has five vertices because that is how many the game uses for beach.crd. A square
    // needs only four, so (3, -4.4) is put in the middle of one side, where it does not change the
    // shape.
    ToolRun run = fm1tool("scene beach", dir.path(""));
    EXPECT_EQ(run.status, 1) << run.output;
    // Without this the failure could come from a bad entry point. The entry has to be fine so that
    // the hotspots are what is reported.
    EXPECT_NE(run.output.find("entry (-3.00, 7.40): allowed"), std::string::npos) << run.output;
    for (const char *says : {"hotspot 2: NOT reachable", "hotspot 3: NOT reachable",
                             "hotspot 4: NOT reachable", "problems found"})
        EXPECT_NE(run.output.find(says), std::string::npos) << says << " in:\n" << run.output;

    // Moved away from the entry, the outline refuses it.
    dir.write("data/beach.crd", "5\n20 20\n30 20\n30 30\n25 30\n20 30\n");
    run = fm1tool("scene beach", dir.path(""));
    EXPECT_EQ(run.status, 1) << run.output;
    // This outline lies between 20 and 30 on both axes, far from the entry at (3, -7.4), so the
    // hero could not even come in.
    EXPECT_NE(run.output.find("entry (-3.00, 7.40): REFUSED"), std::string::npos) << run.output;
}

// --- which way is up, by each format's own convention -----------------------------------------

// A box 1 wide and deep and 3 tall, standing on 0, written in each format by the rule its own
// documents give for up (or, where they give none, by the habit of the programs that write it).
// The truth is the writer's, not assimp's nor the tool's: imported with no option, the box must
// stand 3 tall in the game's +Z, whatever turns the reader made on the way.
struct TallBox {
    // Eight, numbered so that bits 0, 1 and 2 of the number pick the low or high end in x, y and
    // z.
    std::vector<V3> corners;                // in the file's axes
    // Twelve triangles of corner numbers counted from 0. Writers for formats that count from 1 add
    // it themselves.
    std::vector<std::array<int, 3>> faces;  // counter-clockwise seen from outside (right-handed)
};

// up: the file's axis that is up (1 for +Y, 2 for +Z).
TallBox tallBox(int up) {
    TallBox box;
    for (int i = 0; i < 8; ++i) {
        V3 p{};
        for (int axis = 0; axis < 3; ++axis) {
            const bool high = i >> axis & 1;
            // The up axis runs from 0 to 3, the other two from -0.5 to 0.5. With +Z up, corner 4
            // is (-0.5, -0.5, 3); with +Y up the same corner is (-0.5, 0, 0.5).
            p[size_t(axis)] = axis == up ? (high ? 3.0f : 0.0f) : (high ? 0.5f : -0.5f);
        }
        box.corners.push_back(p);
    }
    // The quads of a cube by its corners' bits, each counter-clockwise from outside; with +Y up
    // the box's axes are a mirror of +Z's (y and z swapped), so the windings turn over.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // A corner's bits mean the same axes whichever way is up, so one table of quads faces outwards
    // for both boxes, each in its file's own axes.
    for (const auto &q : quads) {
        box.faces.push_back({q[0], q[1], q[2]});
        box.faces.push_back({q[0], q[2], q[3]});
    }
    return box;
}

std::string le16(uint16_t v) {
    return std::string{char(v & 0xff), char(v >> 8)};
}
std::string f32(float v) {
    // Copying the bits with memcpy is the permitted way to look at a float as an integer. le32
    // then fixes the byte order, so 1 becomes 00 00 80 3f.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return le32(bits);
}
std::string padded(const std::string &name, size_t size) {
    // For name fields of a fixed size. A shorter name is filled up with zeros; a longer one would
    // be cut, so that the fields after it stay in place.
    std::string out = name;
    out.resize(size, '\0');
    return out;
}
// The separator goes only between the numbers, so each writer adds whatever its format wants after
// the last one.
std::string xyz(const V3 &p, const char *between = " ") {
    return text(p[0]) + between + text(p[1]) + between + text(p[2]);
}

// Each writer puts box.EXT (and what it needs beside it) in the folder; it returns the name.
using BoxWriter = std::string (*)(const ScratchDir &, const TallBox &);

// No normals and no material are written. The import has to supply both, and the file holds
// nothing about which way is up.
std::string objBox(const ScratchDir &dir, const TallBox &box) {
    std::string obj;
    for (const V3 &p : box.corners) obj += "v " + xyz(p) + "\n";
    for (const auto &f : box.faces)
        obj += "f " + std::to_string(f[0] + 1) + " " + std::to_string(f[1] + 1) + " " +
               std::to_string(f[2] + 1) + "\n";
    dir.write("box.obj", obj);
    return "box.obj";
}

// Goes through writeGltf, so the scene is a single root node with no placement. The eight corners
// are shared between faces, which works because no normals are given.
std::string gltfBox(const ScratchDir &dir, const TallBox &box) {
    GltfScene scene;
    GltfPrimitive mesh;
    mesh.positions = box.corners;
    for (const auto &f : box.faces)
        for (int i : f) mesh.indices.push_back(uint16_t(i));
    mesh.colour = {1, 1, 1, 1};
    scene.meshes = {mesh};
    scene.nodes = {{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}, 0, {}}};
    writeGltf(dir, "box", scene);
    return "box.gltf";
}

// The counts in the text are fixed for this box: 24 numbers for 8 corners, and 12 triangles. A
// different shape would need them changed.
std::string colladaBox(const ScratchDir &dir, const TallBox &box, const char *up) {
    std::string positions, indices;
    for (const V3 &p : box.corners) positions += xyz(p) + " ";
    for (const auto &f : box.faces)
        for (int i : f) indices += std::to_string(i) + " ";
    dir.write("box.dae",
              std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
                          "version=\"1.4.1\">\n<asset><up_axis>") +
                  up +
                  "</up_axis></asset>\n<library_geometries><geometry id=\"b\"><mesh>"
                  "<source id=\"p\"><float_array id=\"pa\" count=\"24\">" +
                  positions +
                  "</float_array><technique_common><accessor source=\"#pa\" count=\"8\" "
                  "stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" "
                  "type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
                  "</technique_common></source><vertices id=\"v\"><input semantic=\"POSITION\" "
                  "source=\"#p\"/></vertices><triangles count=\"12\"><input semantic=\"VERTEX\" "
                  "source=\"#v\" offset=\"0\"/><p>" +
                  indices +
                  "</p></triangles></mesh></geometry></library_geometries>\n"
                  "<library_visual_scenes><visual_scene id=\"s\"><node id=\"n\">"
                  "<instance_geometry url=\"#b\"/></node></visual_scene>"
                  "</library_visual_scenes>\n<scene><instance_visual_scene url=\"#s\"/></scene>\n"
                  "</COLLADA>\n");
    return "box.dae";
}
// Fixes the up axis, so that the function has the two parameters a BoxWriter takes and can stand
// in the table. The function below does the same for +Y.
std::string colladaZBox(const ScratchDir &dir, const TallBox &box) {
    return colladaBox(dir, box, "Z_UP");
}
std::string colladaYBox(const ScratchDir &dir, const TallBox &box) {
    return colladaBox(dir, box, "Y_UP");
}

std::string ac3dBox(const ScratchDir &dir, const TallBox &box) {
    // Each face below is a surface of its own, with three references that give a corner's number
    // and a texture coordinate, here 0 0. The 8 and 12 have to match the box.
    std::string ac =
        "AC3Db\nMATERIAL \"w\" rgb 1 1 1  amb 0.2 0.2 0.2  emis 0 0 0  spec 0 0 0  shi 10  "
        "trans 0\nOBJECT world\nkids 1\nOBJECT poly\nnumvert 8\n";
    for (const V3 &p : box.corners) ac += xyz(p) + "\n";
    ac += "numsurf 12\n";
    for (const auto &f : box.faces)
        ac += "SURF 0x10\nmat 0\nrefs 3\n" + std::to_string(f[0]) + " 0 0\n" +
              std::to_string(f[1]) + " 0 0\n" + std::to_string(f[2]) + " 0 0\n";
    dir.write("box.ac", ac + "kids 0\n");
    return "box.ac";
}

std::string stlBox(const ScratchDir &dir, const TallBox &box) {
    std::string stl = "solid box\n";
    for (const auto &f : box.faces) {
        // A zero normal says nothing about direction, so the import must take it from the corners'
        // winding.
        stl += "facet normal 0 0 0\nouter loop\n";
        // STL has no list of corners to refer to, so every triangle writes its three positions
        // out, 36 in all.
        for (int i : f) stl += "vertex " + xyz(box.corners[size_t(i)]) + "\n";
        stl += "endloop\nendfacet\n";
    }
    dir.write("box.stl", stl + "endsolid box\n");
    return "box.stl";
}

// The corners a line each, then the faces as "3 a b c": the body OFF and ASCII PLY share.
std::string cornersThenTriangles(const TallBox &box) {
    std::string body;
    for (const V3 &p : box.corners) body += xyz(p) + "\n";
    // The leading 3 is the number of corners in the face, which both formats allow to vary.
    for (const auto &f : box.faces)
        body += "3 " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " +
                std::to_string(f[2]) + "\n";
    return body;
}

std::string offBox(const ScratchDir &dir, const TallBox &box) {
    // The counts are corners, faces and edges. The last is given as 0.
    dir.write("box.off", "OFF\n8 12 0\n" + cornersThenTriangles(box));
    return "box.off";
}

std::string plyBox(const ScratchDir &dir, const TallBox &box) {
    std::string ply =
        "ply\nformat ascii 1.0\nelement vertex 8\nproperty float x\nproperty float y\n"
        "property float z\nelement face 12\nproperty list uchar int vertex_indices\nend_header\n";
    dir.write("box.ply", ply + cornersThenTriangles(box));
    return "box.ply";
}

std::string amfBox(const ScratchDir &dir, const TallBox &box) {
    std::string amf =
        "<?xml version=\"1.0\"?>\n<amf unit=\"millimeter\"><object id=\"0\"><mesh>"
        "<vertices>";
    for (const V3 &p : box.corners)
        amf += "<vertex><coordinates><x>" + text(p[0]) + "</x><y>" + text(p[1]) + "</y><z>" +
               text(p[2]) + "</z></coordinates></vertex>";
    amf += "</vertices><volume>";
    for (const auto &f : box.faces)
        amf += "<triangle><v1>" + std::to_string(f[0]) + "</v1><v2>" + std::to_string(f[1]) +
               "</v2><v3>" + std::to_string(f[2]) + "</v3></triangle>";
    dir.write("box.amf", amf + "</volume></mesh></object></amf>\n");
    return "box.amf";
}

// 3DS: chunks of a 16-bit id and a 32-bit length that counts the 6 bytes of the head.
std::string chunk3ds(uint16_t id, const std::string &body) {
    // A body of 4 bytes gives a length of 10. As the length covers everything inside, chunks are
    // built from the innermost outwards.
    return le16(id) + le32(uint32_t(6 + body.size())) + body;
}
std::string threeDsBox(const ScratchDir &dir, const TallBox &box) {
    // Both lists begin with a 16-bit count. Each face is three corner numbers and a fourth value
    // of flags, left at 0.
    std::string vertices = le16(8), faces = le16(12);
    for (const V3 &p : box.corners) vertices += f32(p[0]) + f32(p[1]) + f32(p[2]);
    for (const auto &f : box.faces)
        faces += le16(uint16_t(f[0])) + le16(uint16_t(f[1])) + le16(uint16_t(f[2])) + le16(0);
    const std::string mesh = chunk3ds(0x4100, chunk3ds(0x4110, vertices) + chunk3ds(0x4120, faces));
    // The object's name, ended by its zero byte, comes first in the body, and the mesh chunk
    // follows right after it.
    const std::string object = chunk3ds(0x4000, std::string("box\0", 4) + mesh);
    dir.write("box.3ds", chunk3ds(0x4d4d, chunk3ds(0x0002, le32(3)) + chunk3ds(0x3d3d, object)));
    return "box.3ds";
}

std::string aseBox(const ScratchDir &dir, const TallBox &box) {
    std::string ase =
        "*3DSMAX_ASCIIEXPORT 200\n*GEOMOBJECT {\n*NODE_NAME \"box\"\n*MESH {\n"
        "*TIMEVALUE 0\n*MESH_NUMVERTEX 8\n*MESH_NUMFACES 12\n*MESH_VERTEX_LIST {\n";
    for (size_t k = 0; k < box.corners.size(); ++k)
        ase += "*MESH_VERTEX " + std::to_string(k) + " " + xyz(box.corners[k], "\t") + "\n";
    ase += "}\n*MESH_FACE_LIST {\n";
    // Corners and faces are numbered explicitly, and the totals stated above the lists have to
    // agree with them.
    for (size_t k = 0; k < box.faces.size(); ++k)
        ase += "*MESH_FACE " + std::to_string(k) + ": A: " + std::to_string(box.faces[k][0]) +
               " B: " + std::to_string(box.faces[k][1]) + " C: " + std::to_string(box.faces[k][2]) +
               " AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 0 "
               "*MESH_MTLID 0\n";
    dir.write("box.ase", ase + "}\n}\n}\n");
    return "box.ase";
}

// Quake II's MD2: one frame of bytes scaled into place, and one texture coordinate.
std::string md2Box(const ScratchDir &dir, const TallBox &box) {
    // A frame is 12 bytes of scale, 12 of translation and a 16-byte name, which makes 40, and then
    // 4 bytes for each of the 8 corners. The header is 17 values of 4 bytes.
    const int frameSize = 40 + 4 * 8, headerSize = 68;
    // The GL commands (one, the list's end) follow the frame: assimp's reader wants every
    // section to end before the file does.
    const int ofsSt = headerSize, ofsTris = ofsSt + 4, ofsFrames = ofsTris + 12 * 12,
              ofsCommands = ofsFrames + frameSize, ofsEnd = ofsCommands + 4;
    std::string md2 = "IDP2" + le32(8) + le32(8) + le32(8) + le32(frameSize) + le32(0) + le32(8) +
                      le32(1) + le32(12) + le32(1) + le32(1) + le32(headerSize) +
                      le32(uint32_t(ofsSt)) + le32(uint32_t(ofsTris)) + le32(uint32_t(ofsFrames)) +
                      le32(uint32_t(ofsCommands)) + le32(uint32_t(ofsEnd));
    md2 += le16(0) + le16(0);
    // Three corner numbers and three texture coordinate numbers, 12 bytes for a triangle. The
    // latter are all 0, as the file has one coordinate.
    for (const auto &f : box.faces)
        md2 += le16(uint16_t(f[0])) + le16(uint16_t(f[1])) + le16(uint16_t(f[2])) + le16(0) +
               le16(0) + le16(0);
    // Each coordinate is translate + byte * scale: 0 and 255 land on the box's faces.
    V3 low{}, high{};
    for (const V3 &p : box.corners)
        for (size_t k = 0; k < 3; ++k)
            low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
    // With +Z up the z scale is 3/255 and the low end 0, so byte 255 gives 3. In x the scale is
    // 1/255 from -0.5, so it gives 0.5. low and high start at 0, which works because the box
    // reaches or crosses 0 on each axis.
    for (size_t k = 0; k < 3; ++k) md2 += f32((high[k] - low[k]) / 255.0f);
    for (size_t k = 0; k < 3; ++k) md2 += f32(low[k]);
    md2 += padded("stand", 16);
    for (const V3 &p : box.corners) {
        // The box has only two values on each axis, so a corner is either at the low end or at the
        // high end and nothing in between has to be rounded.
        for (size_t k = 0; k < 3; ++k) md2 += char(p[k] > low[k] ? 255 : 0);
        md2 += char(0);
    }
    // The last four bytes are the command list, which consists of its end mark alone.
    dir.write("box.md2", md2 + le32(0));
    return "box.md2";
}

// Quake III's MD3: one frame, one surface, coordinates in 64ths.
std::string md3Box(const ScratchDir &dir, const TallBox &box) {
    // Offsets count from the start of the surface: triangles at 108, coordinates at 252, positions
    // at 316 and the end at 380. There are no shaders, so their offset is simply that of the
    // triangles.
    const int surfaceHead = 108, trianglesAt = surfaceHead, stAt = trianglesAt + 12 * 12,
              xyzAt = stAt + 8 * 8, surfaceEnd = xyzAt + 8 * 8;
    std::string surface = "IDP3" + padded("box", 64) + le32(0) + le32(1) + le32(0) + le32(8) +
                          le32(12) + le32(uint32_t(trianglesAt)) + le32(uint32_t(trianglesAt)) +
                          le32(uint32_t(stAt)) + le32(uint32_t(xyzAt)) + le32(uint32_t(surfaceEnd));
    for (const auto &f : box.faces)
        surface += le32(uint32_t(f[0])) + le32(uint32_t(f[1])) + le32(uint32_t(f[2]));
    for (size_t k = 0; k < 8; ++k) surface += f32(0) + f32(0);
    // Half a unit is 32 and 3 units are 192, both exact in 64ths. The cast goes through int16_t so
    // that -0.5 becomes -32 and keeps its sign in the 16 bits. The last value of each corner is
    // its packed normal.
    for (const V3 &p : box.corners)
        surface += le16(uint16_t(int16_t(p[0] * 64))) + le16(uint16_t(int16_t(p[1] * 64))) +
                   le16(uint16_t(int16_t(p[2] * 64))) + le16(0);
    // These offsets count from the start of the file instead. The frame takes 56 bytes, ten floats
    // and a 16-byte name, so the surface begins at 164.
    const int headerSize = 108, frameAt = headerSize, surfaceAt = frameAt + 56;
    std::string md3 = "IDP3" + le32(15) + padded("box", 64) + le32(0) + le32(1) + le32(0) +
                      le32(1) + le32(0) + le32(uint32_t(frameAt)) + le32(uint32_t(surfaceAt)) +
                      le32(uint32_t(surfaceAt)) + le32(uint32_t(surfaceAt + surface.size()));
    // The frame's lowest corner, highest corner, origin and radius. The bounds are a little wider
    // than the box and written for +Z up.
    md3 += f32(-1) + f32(-1) + f32(0) + f32(1) + f32(1) + f32(3) + f32(0) + f32(0) + f32(0) +
           f32(3) + padded("stand", 16);
    dir.write("box.md3", md3 + surface);
    return "box.md3";
}

std::string dxfBox(const ScratchDir &dir, const TallBox &box) {
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    for (const auto &f : box.faces) {
        dxf += "0\n3DFACE\n8\n0\n";
        for (int c = 0; c < 4; ++c) {
            // A 3DFACE has four corners, and a triangle is written by giving the third one twice:
            // c of 3 is brought back to 2.
            const V3 &p = box.corners[size_t(f[size_t(std::min(c, 2))])];
            // The code in front of each number says what it is: 10 to 13 are x for the four
            // corners, 20 to 23 y and 30 to 33 z. Axis 2 of corner 3 gives 33.
            for (int k = 0; k < 3; ++k)
                dxf += std::to_string(10 * (k + 1) + c) + "\n" + text(p[size_t(k)]) + "\n";
        }
    }
    dir.write("box.dxf", dxf + "0\nENDSEC\n0\nEOF\n");
    return "box.dxf";
}

// Blitz3D's B3D: chunks of a four-letter tag and a 32-bit length of what follows.
std::string chunkB3d(const char *tag, const std::string &body) {
    // Unlike in 3DS, the length leaves out the tag and itself, 8 bytes in all. The tag must have
    // four letters, since exactly four are copied.
    return std::string(tag, 4) + le32(uint32_t(body.size())) + body;
}
std::string b3dBox(const ScratchDir &dir, const TallBox &box) {
    // The three zeros say that the corners carry neither normals nor colours nor texture
    // coordinates, so each is three floats. The -1 in front of the triangles, and the one in the
    // mesh below, say that no brush is used.
    std::string vertices = le32(0) + le32(0) + le32(0), triangles = le32(uint32_t(-1));
    for (const V3 &p : box.corners) vertices += f32(p[0]) + f32(p[1]) + f32(p[2]);
    for (const auto &f : box.faces)
        triangles += le32(uint32_t(f[0])) + le32(uint32_t(f[1])) + le32(uint32_t(f[2]));
    const std::string mesh = chunkB3d(
        "MESH", le32(uint32_t(-1)) + chunkB3d("VRTS", vertices) + chunkB3d("TRIS", triangles));
    // After the name come position, scale and rotation. The rotation starts with its w, so 1 0 0 0
    // is no turn, and the box stays as the corners have it.
    const std::string node =
        chunkB3d("NODE", std::string("box\0", 4) + f32(0) + f32(0) + f32(0) + f32(1) + f32(1) +
                             f32(1) + f32(1) + f32(0) + f32(0) + f32(0) + mesh);
    dir.write("box.b3d", chunkB3d("BB3D", le32(1) + node));
    return "box.b3d";
}

std::string ogreBox(const ScratchDir &dir, const TallBox &box) {
    // The corner and face counts are fixed for this box, and the geometry belongs to the submesh
    // itself, not to a shared one.
    std::string xml =
        "<mesh><submeshes><submesh material=\"box\" usesharedvertices=\"false\" "
        "use32bitindexes=\"false\" operationtype=\"triangle_list\"><faces count=\"12\">";
    for (const auto &f : box.faces)
        xml += "<face v1=\"" + std::to_string(f[0]) + "\" v2=\"" + std::to_string(f[1]) +
               "\" v3=\"" + std::to_string(f[2]) + "\"/>";
    xml += "</faces><geometry vertexcount=\"8\"><vertexbuffer positions=\"true\">";
    for (const V3 &p : box.corners)
        xml += "<vertex><position x=\"" + text(p[0]) + "\" y=\"" + text(p[1]) + "\" z=\"" +
               text(p[2]) + "\"/></vertex>";
    dir.write("box.mesh.xml", xml + "</vertexbuffer></geometry></submesh></submeshes></mesh>\n");
    return "box.mesh.xml";
}

std::string directXBox(const ScratchDir &dir, const TallBox &box) {
    std::string x = "xof 0303txt 0032\nMesh box {\n8;\n";
    // Numbers end with a semicolon and list entries with a comma, except the last, which takes a
    // second semicolon. A corner line thus ends in ";," and the last one in ";;".
    for (size_t k = 0; k < box.corners.size(); ++k)
        x += xyz(box.corners[k], ";") + (k + 1 < box.corners.size() ? ";,\n" : ";;\n");
    x += "12;\n";
    for (size_t k = 0; k < box.faces.size(); ++k)
        x += "3;" + std::to_string(box.faces[k][0]) + "," + std::to_string(box.faces[k][1]) + "," +
             std::to_string(box.faces[k][2]) + (k + 1 < box.faces.size() ? ";,\n" : ";;\n");
    dir.write("box.x", x + "}\n");
    return "box.x";
}

// Valve's SMD: one bone, and each triangle's corners with their bone, place, normal and
// texture coordinates.
std::string smdBox(const ScratchDir &dir, const TallBox &box) {
    std::string smd =
        "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\ntime 0\n0 0 0 0 0 0 0\nend\n"
        "triangles\n";
    for (const auto &f : box.faces) {
        smd += "box\n";
        // SMD needs a normal and a texture coordinate for each corner. They are the same for all
        // 36, as only the positions matter here.
        for (int i : f) smd += "0 " + xyz(box.corners[size_t(i)]) + " 0 0 1 0 0\n";
    }
    dir.write("box.smd", smd + "end\n");
    return "box.smd";
}

std::string x3dBox(const ScratchDir &dir, const TallBox &box) {
    std::string points, indices;
    for (const V3 &p : box.corners) points += xyz(p) + " ";
    // The -1 ends each face, since a face in this list may have any number of corners.
    for (const auto &f : box.faces)
        indices +=
            std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) + " -1 ";
    dir.write("box.x3d",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\" "
              "version=\"3.3\"><Scene><Shape><IndexedFaceSet coordIndex=\"" +
                  indices + "\"><Coordinate point=\"" + points +
                  "\"/></IndexedFaceSet></Shape></Scene></X3D>\n");
    return "box.x3d";
}

// MilkShape 3D: vertices, triangles with their normals and coordinates, one group.
std::string ms3dBox(const ScratchDir &dir, const TallBox &box) {
    // The ten-letter mark, the version and the count of corners. Each corner is then 15 bytes:
    // flags, three floats, the bone, where ff means none, and a count of uses.
    std::string ms3d = "MS3D000000" + le32(4) + le16(8);
    for (const V3 &p : box.corners)
        ms3d +=
            std::string(1, '\0') + f32(p[0]) + f32(p[1]) + f32(p[2]) + std::string{'\xff', '\0'};
    ms3d += le16(12);
    for (const auto &f : box.faces) {
        ms3d += le16(0) + le16(uint16_t(f[0])) + le16(uint16_t(f[1])) + le16(uint16_t(f[2]));
        // Nine floats for three normals and six for the texture coordinates. Every third of the
        // first nine is 1, which makes each normal (0, 0, 1); all the rest are 0.
        for (int k = 0; k < 9 + 6; ++k) ms3d += f32(k < 9 && k % 3 == 2 ? 1.0f : 0.0f);
        ms3d += std::string{'\x01', '\0'};  // smoothing group, group
    }
    // One group with its flags and its 32-byte name, holding all twelve triangles, listed by
    // number in the next line.
    ms3d += le16(1) + std::string(1, '\0') + padded("box", 32) + le16(12);
    for (uint16_t t = 0; t < 12; ++t) ms3d += le16(t);
    // No material; the animation's frame rate, time and frames; no joints.
    ms3d += std::string(1, '\xff') + le16(0) + f32(24) + f32(0) + le32(1) + le16(0);
    dir.write("box.ms3d", ms3d);
    return "box.ms3d";
}

// Formats that say nothing of up: the box written +Z up stays as it is, and import says why.
std::string rawBox(const ScratchDir &dir, const TallBox &box) {
    std::string raw = "box\n";
    // One line for each triangle with its nine numbers, under a line that names the object.
    for (const auto &f : box.faces)
        raw += xyz(box.corners[size_t(f[0])]) + " " + xyz(box.corners[size_t(f[1])]) + " " +
               xyz(box.corners[size_t(f[2])]) + "\n";
    dir.write("box.raw", raw);
    return "box.raw";
}

std::string nffBox(const ScratchDir &dir, const TallBox &box) {
    std::string nff = "f 1 1 1 0 0 0 0 0\n";
    for (const auto &f : box.faces) {
        // The number after the p is the count of corners that follow, one per line.
        nff += "p 3\n";
        for (int i : f) nff += xyz(box.corners[size_t(i)]) + "\n";
    }
    dir.write("box.nff", nff);
    return "box.nff";
}

struct UprightCase {
    const char *name;
    // A plain function pointer, so the table can hold every writer and the test can call each the
    // same way.
    BoxWriter write;
    int up;            // the file's up axis, by the format's rule
    // Besides the shape, the reason import gives is checked. A box can stand upright by luck, but
    // the words show which rule was followed.
    const char *says;  // in import's last line
};
// The five rows that say "taken back" are +Z up files like STL, yet import has to report something
// other than "kept" for them. The last two have no rule, and their box is written +Z up because
// that is how the game keeps an unturned file.
const UprightCase uprightCases[] = {
    {"ObjAsBlenderWritesIt", objBox, 1, "turned from +Y up"},
    {"Gltf", gltfBox, 1, "turned from +Y up"},
    {"ColladaZUp", colladaZBox, 2, "<up_axis>"},
    {"ColladaYUp", colladaYBox, 1, "<up_axis>"},
    {"Ac3d", ac3dBox, 1, "turned from +Y up"},
    {"Stl", stlBox, 2, "kept +Z up"},
    {"Off", offBox, 2, "kept +Z up"},
    {"Ply", plyBox, 2, "kept +Z up"},
    {"Amf", amfBox, 2, "kept +Z up"},
    {"ThreeDs", threeDsBox, 2, "taken back"},
    {"Ase", aseBox, 2, "taken back"},
    {"Md2", md2Box, 2, "taken back"},
    {"Md3", md3Box, 2, "taken back"},
    {"Dxf", dxfBox, 2, "taken back"},
    {"B3d", b3dBox, 1, "turned from +Y up"},
    {"OgreXml", ogreBox, 1, "turned from +Y up"},
    {"DirectX", directXBox, 1, "turned from +Y up"},
    {"Smd", smdBox, 2, "kept +Z up"},
    {"X3d", x3dBox, 1, "turned from +Y up"},
    {"MilkShape", ms3dBox, 1, "turned from +Y up"},
    {"RawSaysNothing", rawBox, 2, "nothing says which way is up"},
    {"NffSaysNothing", nffBox, 2, "nothing says which way is up"},
};

class Fm1ToolUpright : public testing::TestWithParam<UprightCase> {};

TEST_P(Fm1ToolUpright, ATallBoxInTheFormatsOwnAxesStandsUpright) {
    const UprightCase &c = GetParam();
    ScratchDir dir;
    // The box is made with the format's own up axis, so each file is upright by its own rule
    // before the tool sees it.
    const std::string file = c.write(dir, tallBox(c.up));
    const ToolRun run = fm1tool("import " + file + " box.fm1", dir.path(""));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    Model model = load(dir.path("box.fm1"), false);
    // Starts from infinities turned the wrong way, so the first corner sets both ends. A model
    // with no triangles would leave an infinite size and fail below.
    V3 low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
    size_t triangles = 0;
    for (int p = 0; p < model.partCount; ++p)
        for (int t = 0; t < model.parts[p].triangleCount; ++t, ++triangles)
            for (const ModelCorner &at : model.parts[p].triangles[t].corners)
                for (size_t k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], at.vertex[k]);
                    high[k] = std::max(high[k], at.vertex[k]);
                }
    freeObject(model);
    // All twelve must survive. A reader that dropped some could still leave enough corners to give
    // the right extents.
    EXPECT_EQ(triangles, 12u) << run.output;
    // Standing: 3 tall in z from 0, 1 across in x and y (MD2 and MD3 round to their steps).
    const V3 size{high[0] - low[0], high[1] - low[1], high[2] - low[2]};
    // The tolerance covers the coarsest steps among the formats: 3/255, about 0.012, for MD2 and
    // 1/64, about 0.016, for MD3.
    EXPECT_NEAR(size[2], 3.0f, 0.02f) << "x y z extents " << xyz(size) << "\n" << run.output;
    EXPECT_NEAR(size[0], 1.0f, 0.02f) << xyz(size);
    EXPECT_NEAR(size[1], 1.0f, 0.02f) << xyz(size);
    // The extents alone would also be right for a box turned upside down, which would reach from
    // -3 to 0. Its foot must be at 0.
    EXPECT_NEAR(low[2], 0.0f, 0.02f) << "it stands on " << low[2];
}

INSTANTIATE_TEST_SUITE_P(Formats, Fm1ToolUpright, testing::ValuesIn(uprightCases),
                         [](const testing::TestParamInfo<UprightCase> &instance) {
                             return std::string(instance.param.name);
                         });

// --- every part of the file, and refusals that say what is wrong ------------------------------

// The box as B3D with an animation whose last key lies past the animation's end, as Minetest's
// figures have: the model keeps no animation, so the fault is none of its own.
std::string animatedB3dBox(const ScratchDir &dir, const TallBox &box) {
    // Mesh and node are built as in the plain B3D box and written under the same name, so the two
    // cannot be in one scratch folder.
    std::string vertices = le32(0) + le32(0) + le32(0), triangles = le32(uint32_t(-1));
    for (const V3 &p : box.corners) vertices += f32(p[0]) + f32(p[1]) + f32(p[2]);
    for (const auto &f : box.faces)
        triangles += le32(uint32_t(f[0])) + le32(uint32_t(f[1])) + le32(uint32_t(f[2]));
    const std::string mesh = chunkB3d(
        "MESH", le32(uint32_t(-1)) + chunkB3d("VRTS", vertices) + chunkB3d("TRIS", triangles));
    // Keys of positions at frames 1 and 5 of an animation of 4 frames.
    const std::string keys = chunkB3d(
        "KEYS", le32(1) + le32(1) + f32(0) + f32(0) + f32(0) + le32(5) + f32(0) + f32(1) + f32(0));
    const std::string animation = chunkB3d("ANIM", le32(0) + le32(4) + f32(25));
    // Keys and animation follow the mesh inside the same node, so they move the box and have no
    // node of their own.
    const std::string node =
        chunkB3d("NODE", std::string("box\0", 4) + f32(0) + f32(0) + f32(0) + f32(1) + f32(1) +
                             f32(1) + f32(1) + f32(0) + f32(0) + f32(0) + mesh + keys + animation);
    dir.write("box.b3d", chunkB3d("BB3D", le32(1) + node));
    return "box.b3d";
}

std::string utf16(const std::string &ascii) {
    // Starts with the mark for little-endian UTF-16 and sets a zero after each character. This is
    // right for ASCII text only; other characters would need their real codes.
    std::string out = "\xff\xfe";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

struct FileFault {
    const char *name;
    // Pairs of name and contents. An empty list means that the test writes a binary box for the
    // case, which it picks by the case's name.
    std::vector<std::pair<std::string, std::string>> files;
    // Follows the tool's name. It may go on after "&&" with another command, whose status is then
    // the one compared.
    const char *arguments;
    int status;
    std::vector<const char *> says;
    // Words that would show a wrong or misleading reason, such as a parser's own complaint where
    // the true cause is known.
    std::vector<const char *> saysNot;
};

// Corners and texture coordinates of a unit square without any face. Each case adds its own, with
// or without coordinates.
const std::string squareObj =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";

// Where grep follows the import, status 0 means both that the import worked and that the model has
// a material line, and the lines printed are searched as well. In the coloured OFF, 255 0 0 has to
// become 1 0 0, while 0 0.5 1.0 is already in fractions and stays.
const FileFault fileFaults[] = {
    {"FourDimensionalOffIsRefused",
     {{"h.off", "4OFF\n4 1 0\n0 0 0 0\n1 0 0 1\n1 1 0 0\n0 1 0 1\n4 0 1 2 3\n"}},
     "import h.off out.fm1",
     1,
     {"h.off: an OFF of more than three dimensions (its header is 4OFF)"},
     {}},
    // Two faces, one coloured in 0..255 integers, one in fractions of 1, as the OFF format has.
    {"OffFaceColoursAreKept",
     {{"c.off", "OFF\n4 2 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 2 255 0 0\n3 0 2 3 0 0.5 1.0\n"}},
     "import c.off out.fm1 && grep '^m ' out.fm1",
     0,
     {"face colours kept", "m 1 0 0 1 ", "m 0 0.5 1 1 "},
     {"no material"}},
    {"ObjWithoutItsMtlGetsTheLightGrey",
     {{"s.obj", "mtllib gone.mtl\nusemtl red\n" + squareObj + "f 1 2 3 4\n"}},
     "import s.obj out.fm1 && grep '^m ' out.fm1",
     0,
     {"WARNING: the .mtl it names is not there (gone.mtl)", "m 0.8 0.8 0.8 1 0 0 0 1"},
     {}},
    {"B3dAnimationBeyondItsEndIsDropped",
     {},
     "import box.b3d out.fm1",
     0,
     {"1 parts, 12 triangles"},
     {"mDuration"}},
    {"GltfDraftSaysItsVersion",
     {{"d.gltf", "{\"asset\":{\"version\":\"0.8\"},\"meshes\":{}}"}},
     "import d.gltf out.fm1",
     1,
     {"d.gltf: a glTF of version 0.8, a draft before glTF 1.0"},
     {"no reader"}},
    {"Utf16IrrlichtMeshSaysSo",
     {{"m.irrmesh", utf16("<?xml version=\"1.0\"?>\n<mesh></mesh>\n")}},
     "import m.irrmesh out.fm1",
     1,
     {"m.irrmesh: its XML is in UTF-16"},
     {"XML parse error"}},
    {"Md2WithoutASkinNamesNoTexture",
     {},
     "import box.md2 out.fm1 --textured",
     0,
     {"the file names no texture (assimp's reader put its placeholder $texture"},
     {"cannot read"}},
    {"PreviewTexturedWithoutItsTgaSaysItIsNotThere",
     {{"s.obj", squareObj + "f 1/1 2/2 3/3 4/4\n"}},
     "import s.obj s.fm1 --textured && fm1tool preview s.fm1 s.png --textured",
     1,
     {"s.tga: no such file"},
     {"cannot read the texture"}},
    // Textures named by where they were on the modeller's machine, the file beside the model.
    {"DriveLetterTexturePathFallsBackToTheFileBeside",
     {{"s.obj", "mtllib s.mtl\nusemtl skin\n" + squareObj + "f 1/1 2/2 3/3 4/4\n"},
      {"s.mtl", "newmtl skin\nKd 1 1 1\nmap_Kd C:\\Users\\someone\\models\\skin.bmp\n"},
      {"skin.bmp", bmp2x2()}},
     "import s.obj out.fm1 --textured",
     0,
     {"texture C:\\Users\\someone\\models\\skin.bmp written to out.tga"},
     {}},
    {"AbsoluteTexturePathFallsBackToTheFileBeside",
     {{"s.obj", "mtllib s.mtl\nusemtl skin\n" + squareObj + "f 1/1 2/2 3/3 4/4\n"},
      {"s.mtl", "newmtl skin\nKd 1 1 1\nmap_Kd /home/someone/no/such/folder/skin.bmp\n"},
      {"skin.bmp", bmp2x2()}},
     "import s.obj out.fm1 --textured",
     0,
     {"written to out.tga"},
     {}},
};

class Fm1ToolFileFaults : public testing::TestWithParam<FileFault> {};

TEST_P(Fm1ToolFileFaults, TheWholeFileIsReadOrTheTrueReasonGiven) {
    const FileFault &c = GetParam();
    ScratchDir dir;
    for (const auto &[name, contents] : c.files) dir.write(name, contents);
    const std::string name = c.name;
    // The start of a case's name decides which box is written, so a new case called B3d or Md2
    // something gets one too. Each box is made with the up axis of its format.
    if (name.rfind("B3d", 0) == 0) animatedB3dBox(dir, tallBox(1));
    if (name.rfind("Md2", 0) == 0) md2Box(dir, tallBox(2));
    std::string command = c.arguments;
    // Only a second command spells the tool's name out, as the first gets it from fm1tool(). Its
    // eight characters, the space included, are replaced by the quoted path, because the tool is
    // not on the shell's search path.
    const size_t second = command.find("fm1tool ");
    if (second != std::string::npos)
        command.replace(second, 8, std::string("'") + WOBBLER_FM1TOOL + "' ");
    const ToolRun run = fm1tool(command, dir.path(""));
    EXPECT_EQ(run.status, c.status) << run.output;
    for (const char *says : c.says)
        EXPECT_NE(run.output.find(says), std::string::npos) << says << " in:\n" << run.output;
    for (const char *says : c.saysNot)
        EXPECT_EQ(run.output.find(says), std::string::npos) << says << " in:\n" << run.output;
    // Left out for two commands in a row, where the first is meant to succeed and write its model
    // before the second is refused.
    if (c.status != 0 && second == std::string::npos) {
        EXPECT_FALSE(fs::exists(dir.path("out.fm1")));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Fm1ToolFileFaults, testing::ValuesIn(fileFaults),
                         [](const testing::TestParamInfo<FileFault> &instance) {
                             return std::string(instance.param.name);
                         });

}  // namespace
