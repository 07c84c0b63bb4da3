// SPDX-License-Identifier: MIT
// fm1tool_models_test.cpp -- fm1tool on models made by none of us, Debian's assimp samples and
// what other Debian and npm packages make or ship: every OBJ and glTF 2 sample imports or says
// why, previews match a reference drawn straight from assimp's scene, models from other programs
// import to that picture or are refused with their true reason, and import, export and import
// again keep the model
#include <GL/gl.h>
#include <GL/glu.h>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "objectloader.h"
#include "picture.h"
#include "testsupport.h"
#include "toolrun.h"

namespace {

namespace fs = std::filesystem;
// Sample paths are joined onto this folder, so Sample::file is relative to it. The tests need the
// folder and fail rather than skip when it is absent.
const fs::path models = "/usr/share/assimp/models";

// Only builds a shell command; nothing runs until runTool gets the string. timeout stops a hung
// run after 300 seconds and exits with 124, which matches neither the 0 nor the 1 the tests
// accept. The arguments go in as they are, so callers quote paths that need it.
std::string fm1tool(const std::string &arguments) {
    return std::string("timeout 300 '") + WOBBLER_FM1TOOL + "' " + arguments;
}

// Single quotes keep spaces and other shell characters in a path literal. The path must not hold a
// single quote itself, which would end the quoting early.
std::string quote(const fs::path &p) {
    return "'" + p.string() + "'";
}

// Picks the files to import and, in drawReference, the sources that have to be stood upright. The
// comparison is case-sensitive, so a name ending in .GLB does not count.
bool isGltf(const fs::path &p) {
    return p.extension() == ".gltf" || p.extension() == ".glb";
}

TEST(Fm1ToolSampleModels, EveryObjAndGltf2FileImportsToACheckedModelOrSaysWhy) {
    ASSERT_TRUE(fs::exists(models)) << "assimp-testmodels is not installed";
    std::vector<fs::path> files;
    for (const char *folder : {"OBJ", "glTF2"})
        for (const auto &entry : fs::recursive_directory_iterator(models / folder))
            if (entry.path().extension() == ".obj" || isGltf(entry.path()))
                files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes runs go through the files in the same
    // order, so their logs can be compared.
    std::sort(files.begin(), files.end());
    // Without a lower bound, a nearly empty sample folder would let the loop below pass on next to
    // nothing.
    ASSERT_GT(files.size(), 50u);
    const std::string out = fixturePath("model.fm1");
    int imported = 0;
    for (const fs::path &file : files)
        for (const char *kind : {"", " --textured"}) {
            SCOPED_TRACE(file.string() + kind);
            // All runs share this one output path. A model left by the run before would make the
            // check that a refused import leaves no file fail for the wrong reason.
            fs::remove(out);
            const ToolRun import = runTool(fm1tool("import " + quote(file) + " " + out + kind));
            ASSERT_NE(import.output.find("ERROR: AddressSanitizer"), 0u);
            // The undefined behaviour sanitizer can print its report and let the program go on to
            // exit with 0, so the output is searched whatever the status was.
            EXPECT_EQ(import.output.find("runtime error"), std::string::npos) << import.output;
            EXPECT_EQ(import.output.find("Sanitizer"), std::string::npos) << import.output;
            if (import.status == 0) {
                ++imported;
                // The checker gets the same flag as the import, because a .fm1 file does not say
                // whether its corners carry texture coordinates.
                const ToolRun check = runTool(fm1tool("check " + out + kind));
                EXPECT_EQ(check.status, 0) << import.output << check.output;
            } else {
                // A refusal names the command and the file, and leaves no model behind.
                EXPECT_EQ(import.status, 1) << import.output;
                EXPECT_NE(import.output.find(": " + file.string()), std::string::npos)
                    << import.output;
                EXPECT_FALSE(fs::exists(out)) << import.output;
            }
        }
    // Each file is tried twice, so this asks for more than half of the runs to succeed: with 60
    // files there are 120 runs, and at least 61 have to import. It keeps a tool that refuses
    // nearly everything from passing.
    EXPECT_GT(imported, int(files.size()));
}

// ---- a reference drawn straight from assimp's scene, with nothing of the game's code ----

// The game's fixed lights, kept here as an independent copy on purpose.
constexpr GLfloat lightPos[] = {-100.0f, 100.0f, 50.0f, 1.0f}, low[] = {0.35f, 0.35f, 0.35f, 1.0f},
                  bright[] = {1, 1, 1, 1}, none[] = {0, 0, 0, 0};
// Has to equal the width and height fm1tool gives its previews, since the two pictures are
// compared pixel by pixel and their dimensions are asserted equal first.
constexpr int size = 512;

// The position and normal are already in the scene's final space, with the placements of all
// parent nodes applied. uv stays zero when the mesh has no texture coordinates.
struct Corner {
    aiVector3D p, n, uv;
};
// One triangle with its colours worked out, so that drawing needs neither the node tree nor the
// materials any more.
struct Tri {
    Corner c[3];
    aiColor4D colour, specular;
};

// The formats that name no materials: whatever assimp's reader makes up there is no colour of
// the source's.
bool namesNoMaterials(const fs::path &file) {
    const std::string e = file.extension().string();
    return e == ".stl" || e == ".off" || e == ".ply";
}

// Vertex colours that are all black and clear are a reader's filling, not the source's.
bool hasColours(const aiMesh *mesh) {
    if (!mesh->HasVertexColors(0)) return false;
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        const aiColor4D &c = mesh->mColors[0][v];
        if (c.r != 0 || c.g != 0 || c.b != 0 || c.a != 0) return true;
    }
    return false;
}

// An OBJ whose .mtl (by the name it gives, or its own name) is not beside it: every material
// it uses is one assimp made up.
bool objWithoutItsMtl(const fs::path &file) {
    if (file.extension() != ".obj") return false;
    std::istringstream lines(readFile(file.string()));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("mtllib ", 0) == 0) {
            std::string name = line.substr(7);
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
                name.pop_back();
            if (!fs::exists(file.parent_path() / name) &&
                !fs::exists(fs::path(file).replace_extension(".mtl")))
                return true;
        }
    return false;
}

void gather(const aiScene *scene, const aiNode *node, const aiMatrix4x4 &parent,
            const fs::path &file, std::vector<Tri> &out) {
    const aiMatrix4x4 m = parent * node->mTransformation;
    aiMatrix3x3 turn(m);
    const bool mirrored = turn.Determinant() < 0;
    turn.Inverse().Transpose();
    for (unsigned k = 0; k < node->mNumMeshes; ++k) {
        const aiMesh *mesh = scene->mMeshes[node->mMeshes[k]];
        const aiMaterial *mat = scene->mMaterials[mesh->mMaterialIndex];
        aiColor4D base(0.8f, 0.8f, 0.8f, 1.0f), spec(0, 0, 0, 1);
        const bool own = !namesNoMaterials(file) && !objWithoutItsMtl(file) &&
                         mat->GetName() != aiString(AI_DEFAULT_MATERIAL_NAME) &&
                         (mat->GetName().length > 0 || isGltf(file));
        const bool coloured = hasColours(mesh);
        if (own && mat->Get(AI_MATKEY_BASE_COLOR, base) != AI_SUCCESS)
            mat->Get(AI_MATKEY_COLOR_DIFFUSE, base);
        if (own && mat->Get(AI_MATKEY_COLOR_SPECULAR, spec) == AI_SUCCESS) spec.a = 1;
        if (!own && coloured) base = aiColor4D(1, 1, 1, 1);
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            if (mesh->mFaces[f].mNumIndices != 3) continue;
            Tri t{};
            aiColor4D sum(0, 0, 0, 0);
            for (int c = 0; c < 3; ++c) {
                const unsigned i = mesh->mFaces[f].mIndices[mirrored ? (3 - c) % 3 : c];
                t.c[c].p = m * mesh->mVertices[i];
                if (mesh->mNormals) t.c[c].n = (turn * mesh->mNormals[i]).NormalizeSafe();
                if (mesh->HasTextureCoords(0)) t.c[c].uv = mesh->mTextureCoords[0][i];
                if (coloured) sum = sum + mesh->mColors[0][i] * (1.0f / 3);
            }
            const aiVector3D flat = ((t.c[1].p - t.c[0].p) ^ (t.c[2].p - t.c[0].p)).NormalizeSafe();
            for (Corner &c : t.c)
                if (!(c.n.SquareLength() > 0.5f)) c.n = flat;
            t.colour = base;
            if (coloured)
                t.colour =
                    aiColor4D(base.r * sum.r, base.g * sum.g, base.b * sum.b, base.a * sum.a);
            t.specular = spec;
            out.push_back(t);
        }
    }
    for (unsigned k = 0; k < node->mNumChildren; ++k)
        gather(scene, node->mChildren[k], m, file, out);
}

// The texture through ImageMagick, rows bottom first as GL counts t.
bool uploadTexture(const fs::path &image) {
    const ToolRun dims = runTool("identify -format '%w %h' " + quote(image));
    int w = 0, h = 0;
    if (dims.status != 0 || sscanf(dims.output.c_str(), "%d %d", &w, &h) != 2) return false;
    const ToolRun pixels = runTool("convert " + quote(image) + " -flip -depth 8 rgba:-");
    // GL reads w * h * 4 bytes from this buffer, so a short one would be read past its end. For
    // 256 by 128 pixels that is 131072 bytes. A failed conversion that printed too little is
    // caught here too.
    if (pixels.output.size() != size_t(w) * size_t(h) * 4) return false;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Builds all the smaller levels as well; the mipmap filter set below needs them, and without
    // them the texture would count as incomplete and not be applied.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                      pixels.output.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    return true;
}

// The preview's background, a checkerboard, and its stripes on faces seen from behind, kept
// here as an independent copy.
const uint8_t *backgroundAt(int x, int y) {
    static const uint8_t dark[3] = {40, 40, 40}, light[3] = {215, 215, 215};
    return (x / 16 + y / 16) % 2 ? light : dark;
}
const uint8_t *stripeAt(int x, int y) {
    static const uint8_t a[3] = {255, 0, 255}, b[3] = {0, 200, 0};
    return (x + y) / 4 % 2 ? a : b;
}

// Which way is up in each format's files, by its documents (or, where they say nothing, by the
// habit of the programs that write the files tried here): this test's own table, kept apart
// from the tool's on purpose. readerTurns: assimp's reader turns the +Z-up file +Y up on a root
// node of its own making, which the reference takes off again to have the file's own axes.
struct UpRule {
    const char *extensions;
    bool yUp;  // as assimp hands the scene over, once any reader's turn is taken off
    bool readerTurns;
};
constexpr UpRule upRules[] = {
    {".gltf .glb .b3d .ac .x .lwo .ms3d .mesh .irr .irrmesh .x3d .obj", true, false},
    // The file says, and assimp applies it: +Y up as handed over (an FBX saying +Z aside).
    {".dae .zae .fbx", true, false},
    {".3ds .ase .md2 .md3 .mdc .mdl .md5mesh .iqm .dxf", false, true},
    {".stl .off .ply .amf .3mf .smd .blend", false, false},
};

const UpRule &upRuleOf(const fs::path &file) {
    std::string e = file.extension().string();
    for (char &c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const UpRule &rule : upRules)
        if ((std::string(" ") + rule.extensions + " ").find(" " + e + " ") != std::string::npos)
            return rule;
    ADD_FAILURE() << "no up rule for " << file;
    return upRules[0];
}

// The source as the game would draw it, on the preview's background: a +Y-up scene stood on
// the game's +Z, by the test's own rule for its format. Its own file only: no other part of an
// MD3 player is joined.
Picture drawReference(const fs::path &file, const fs::path &texture) {
    Assimp::Importer importer;
    importer.SetPropertyBool(AI_CONFIG_IMPORT_MD3_HANDLE_MULTIPART, false);
    const aiScene *scene = importer.ReadFile(file.string(), aiProcess_Triangulate);
    if (!scene) return {};
    std::vector<Tri> tris;
    const UpRule &rule = upRuleOf(file);
    aiMatrix4x4 upright =
        rule.yUp ? aiMatrix4x4(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1) : aiMatrix4x4();
    int axis = 1;
    if (file.extension() == ".fbx" && scene->mMetaData && scene->mMetaData->Get("UpAxis", axis) &&
        axis == 2)
        upright = aiMatrix4x4();
    // The reader's root is a turn and nothing else: its inverse is its transpose.
    if (rule.readerTurns) upright = aiMatrix4x4(scene->mRootNode->mTransformation).Transpose();
    gather(scene, scene->mRootNode, upright, file, tris);
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const Tri &t : tris)
        for (const Corner &c : t.c)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], double(c.p[k]));
                hi[k] = std::max(hi[k], double(c.p[k]));
            }
    // The preview's camera: from (0.5, -1, 0.6), the bounding sphere filling 40 degrees.
    const double from[3] = {0.5, -1.0, 0.6};
    double centre[3], r = 0, len = 0;
    for (int k = 0; k < 3; ++k) {
        centre[k] = (lo[k] + hi[k]) / 2;
        r += (hi[k] - lo[k]) * (hi[k] - lo[k]) / 4;
        len += from[k] * from[k];
    }
    r = std::max(std::sqrt(r), 1e-3);
    const double d = r / std::sin(20.0 * std::acos(-1.0) / 180.0) * 1.05;
    glViewport(0, 0, size, size);
    glClearColor(low[0], low[1], low[2], low[3]);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_AMBIENT, low);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, bright);
    glLightfv(GL_LIGHT0, GL_SPECULAR, bright);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMateriali(GL_FRONT, GL_SHININESS, 128);
    glDisable(GL_TEXTURE_2D);
    const bool textured = !texture.empty() && uploadTexture(texture);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, 1.0, std::max(d - r * 1.1, d * 0.01), d + r * 1.1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double s = d / std::sqrt(len);
    gluLookAt(centre[0] + from[0] * s, centre[1] + from[1] * s, centre[2] + from[2] * s, centre[0],
              centre[1], centre[2], 0, 0, 1);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPos);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Tri &t : tris) {
        const GLfloat colour[] = {t.colour.r, t.colour.g, t.colour.b, t.colour.a};
        const GLfloat spec[] = {t.specular.r, t.specular.g, t.specular.b, t.specular.a};
        glColor4fv(colour);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, spec);
        glBegin(GL_TRIANGLES);
        for (const Corner &c : t.c) {
            glNormal3f(c.n.x, c.n.y, c.n.z);
            if (textured) glTexCoord2f(c.uv.x, c.uv.y);
            glVertex3f(c.p.x, c.p.y, c.p.z);
        }
        glEnd();
    }
    glFinish();
    Picture picture = readFrame(size, size, false);
    std::vector<float> depth(size_t(size) * size);
    glReadPixels(0, 0, size, size, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // The faces seen from behind, in front of everything drawn: white on black.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_MULTISAMPLE);
    glCullFace(GL_FRONT);
    glDepthMask(GL_FALSE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glBegin(GL_TRIANGLES);
    for (const Tri &t : tris)
        for (const Corner &c : t.c) glVertex3f(c.p.x, c.p.y, c.p.z);
    glEnd();
    glFinish();
    const Picture behind = readFrame(size, size, false);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t *over = nullptr;
            if (behind.at(x, y)[0] != 0)
                over = stripeAt(x, y);
            else if (depth[size_t(size - 1 - y) * size + size_t(x)] >= 1.0f)
                over = backgroundAt(x, y);
            if (over) std::copy_n(over, 3, &picture.rgb[(size_t(y) * size + size_t(x)) * 3]);
        }
    return picture;
}

// How many of the drawn pixels of two pictures of the model differ beyond the tolerance; false
// (with the reference written beside the preview) when more than half a percent do.
::testing::AssertionResult matchesReference(const Picture &preview, const Picture &reference,
                                            const std::string &png) {
    if (reference.width != preview.width || reference.height != preview.height)
        return ::testing::AssertionFailure() << "the pictures differ in size";
    long drawn = 0, differing = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t *a = preview.at(x, y), *b = reference.at(x, y),
                          *back = backgroundAt(x, y);
            int far = 0, fromBackA = 0, fromBackB = 0;
            for (int k = 0; k < 3; ++k) {
                far = std::max(far, std::abs(a[k] - b[k]));
                fromBackA = std::max(fromBackA, std::abs(a[k] - back[k]));
                fromBackB = std::max(fromBackB, std::abs(b[k] - back[k]));
            }
            if (fromBackA > 2 || fromBackB > 2) ++drawn;
            if (far > 24) ++differing;
        }
    if (drawn <= size * size / 20) {
        writePng(fs::path(png).replace_extension("").string() + "-reference.png", reference);
        return ::testing::AssertionFailure() << "the model hardly shows: " << drawn << " pixels";
    }
    if (differing * 200 > drawn) {
        writePng(fs::path(png).replace_extension("").string() + "-reference.png", reference);
        return ::testing::AssertionFailure()
               << differing << " of " << drawn << " drawn pixels differ (see " << png << ")";
    }
    return ::testing::AssertionSuccess();
}

struct Sample {
    const char *file;
    const char *texture;  // beside the file, or empty
    // Becomes the test's name, so it has to be unique and hold only letters, digits and
    // underscores. The file name would not do: spider.obj is listed twice.
    const char *what;
};
const Sample samples[] = {
    {"glTF2/BoxTextured-glTF/BoxTextured.gltf", "CesiumLogoFlat.png", "Textured"},
    {"OBJ/cube_with_vertexcolors.obj", "", "VertexColoured"},
    {"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", "", "SixtySevenNodes"},
    {"OBJ/spider.obj", "", "NineteenNodesWithMaterials"},
    {"OBJ/spider.obj", "SpiderTex.jpg", "JpegTextured"},
    // Nodes that mirror (a determinant below 0), as a handful of the samples have; the file says
    // its UpAxis is Y.
    {"FBX/cubes_with_mirroring_and_pivot.fbx", "", "Mirrored"},
};

// GoogleTest finds this by its parameter type and prints the file name, where it would otherwise
// dump the struct's bytes.
void PrintTo(const Sample &sample, std::ostream *out) {
    *out << sample.file;
}

class Fm1ToolSamplePreview : public testing::TestWithParam<Sample> {};

TEST_P(Fm1ToolSamplePreview, DrawsWhatAssimpsSceneDraws) {
    ASSERT_TRUE(openGLWindow());
    const Sample &sample = GetParam();
    const fs::path file = models / sample.file;
    const bool textured = *sample.texture != '\0';
    const std::string fm1 = fixturePath("model.fm1"), png = fixturePath("preview.png");
    const std::string flag = textured ? " --textured" : "";
    ToolRun r = runTool(fm1tool("import " + quote(file) + " " + fm1 + flag));
    ASSERT_EQ(r.status, 0) << r.output;
    r = runTool(fm1tool("preview " + fm1 + " " + png + flag));
    ASSERT_EQ(r.status, 0) << r.output;
    Picture preview;
    std::string error;
    ASSERT_TRUE(readPng(png, preview, error)) << error;
    const Picture reference =
        drawReference(file, textured ? file.parent_path() / sample.texture : fs::path());
    EXPECT_TRUE(matchesReference(preview, reference, png));
}

INSTANTIATE_TEST_SUITE_P(Samples, Fm1ToolSamplePreview, testing::ValuesIn(samples),
                         [](const testing::TestParamInfo<Sample> &instance) {
                             return instance.param.what;
                         });

// ---- models other programs made or ship ----

// Gathers them into the test cache (tests/wildmodels.sh), or fails saying what is missing.
fs::path wildModels() {
    static fs::path dir;
    static std::string failure;
    if (dir.empty() && failure.empty()) {
        const ToolRun r = runTool("bash '" + sourceDir() + "/tests/wildmodels.sh' 2>&1");
        std::string out = r.output;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        if (r.status == 0)
            dir = out.substr(out.rfind('\n') + 1);
        else
            failure = out;
    }
    EXPECT_TRUE(failure.empty()) << failure;
    return dir;
}

// How a model stands, known from what it is (a man, a door, a boat), not from any reader: the
// truth for up that neither assimp nor the tool supplies.
enum class Stands {
    tall,  // taller (z) than it is wide or deep: a figure, a door, a mast
    flat,  // lower (z) than it is wide and deep: a boat, a vehicle
    any,   // a cube, a sphere, an engine: no way is up by its shape
};

struct WildCase {
    const char *what;
    const char *file;     // in the cache, or under assimp's samples as assimp:...
    const char *options;  // for import
    const char *refusal;  // what the refusal says; empty: it imports
    Stands stands;
    const char *says = "";  // what import says besides, where it imports
    bool drawn = true;      // compared with the reference picture (which knows no face colours)
};
const WildCase wildCases[] = {
    // CGAL's sample meshes: OFF, STL, and PLY with vertex colours.
    {"CgalOff", "cgal/elephant.off", "", "", Stands::any},
    {"CgalStl", "cgal/pig.stl", "", "", Stands::any},
    {"CgalPlyWithVertexColours", "cgal/colored_tetra.ply", "", "", Stands::any},
    // openscad's logo example, rendered by openscad itself.
    {"OpenscadStl", "openscad/logo.stl", "", "", Stands::any},
    {"OpenscadOff", "openscad/logo.off", "", "", Stands::any},
    {"OpenscadAmfWithoutColours", "openscad/logo.amf", "", "", Stands::any},
    // assimp 5.2's 3MF reader leaves a node out of lib3mf's files and says so in its validation.
    {"Openscad3mf", "openscad/logo.3mf", "",
     "assimp's reader left the scene half made; save it again from another program, or as STL or "
     "OBJ (assimp: \"Validation failed: A node of the scene-graph is nullptr\")",
     Stands::any},
    // An assimp sample written again by gltfpack.
    {"GltfpackUnquantized", "gltf/engine-noq.glb", "", "", Stands::any},
    {"GltfpackQuantized", "gltf/engine-quantized.glb", "", "KHR_mesh_quantization", Stands::any},
    {"GltfpackMeshopt", "gltf/engine-meshopt.glb", "", "EXT_meshopt_compression", Stands::any},
    // pycollada's examples: SketchUp's Z_UP scenes, which assimp stands +Y up.
    {"ColladaZUp", "collada/cockpit/cockpit.dae", "", "", Stands::any},
    {"ColladaOfManyNodes", "collada/porsche.dae", "",
     "327 parts, a model holds at most 255: --merge makes one part", Stands::flat},
    {"ColladaOfManyNodesMerged", "collada/porsche.dae", " --merge", "", Stands::flat},
    // Minetest: B3D figures with animations (+Y up by the format), OBJ without the .mtl they name.
    {"MinetestB3dWithAnimations", "minetest/character.b3d", "", "", Stands::tall},
    {"MinetestB3dDoor", "minetest/door_a.b3d", "", "", Stands::tall},
    {"MinetestObjWithoutItsMtl", "minetest/boats_boat.obj", "", "", Stands::flat,
     "the .mtl it names is not there (boat.mtl)"},
    {"MinetestObjTorch", "minetest/torch_floor.obj", "", "", Stands::tall},
    // 3DS and ASE, which assimp's readers hand over turned +Y up.
    {"Gl117Radar3ds", "gl117/radar.3ds", "", "", Stands::tall},
    {"Scorched3dWalkerAse", "scorched3d/atst.ase", "", "", Stands::tall},
    // OpenArena: one part of a player is one model; a figure in OBJ; a map assimp cannot read.
    {"OpenarenaMd3HeadAlone", "openarena/head.md3", "", "", Stands::any, "1 parts, 276 triangles"},
    {"OpenarenaMd3Upper", "openarena/upper.md3", "", "", Stands::any, "this one alone is read"},
    {"OpenarenaObjFigure", "openarena/grism.obj", "", "", Stands::tall},
    // A surface of nothing, which assimp's reader leaves as a hole; tags and no surface at all.
    {"OpenarenaMd3EmptySurface", "openarena/telep.md3", "",
     "its surface 2 (\"Tube\") holds no triangles", Stands::any},
    {"OpenarenaMd3TagsOnly", "openarena/bfg_hand.md3", "", "the MD3 holds no surfaces, only tags",
     Stands::any},
    {"OpenarenaMapPk3", "openarena/aggressor.pk3", "",
     "assimp's reader made faces that point past their mesh's corners", Stands::any},
    // Geomview: face colours, and a hypercube in 4-D.
    {"GeomviewOffFaceColours", "geomview/facecube.off", "", "", Stands::any,
     "1 parts, 12 triangles, 6 material lines", false},
    {"Geomview4dOff", "geomview/hypercube.off", "",
     "an OFF of more than three dimensions (its header is 4OFF)", Stands::any},
    // Readers assimp turns whose formats no other package here ships: assimp's own samples.
    {"AssimpMd2Figure", "assimp:MD2/faerie.md2", "", "", Stands::tall},
    {"AssimpHalfLifeMdl", "assimp:MDL/MDL (HL1)/man.mdl", "", "", Stands::tall},
    {"AssimpGameStudioMdl", "assimp:MDL/MDL3 (3DGS A4)/minigun.MDL", "", "", Stands::any},
    {"AssimpMdc", "assimp:MDC/spider.mdc", "", "", Stands::flat},
    // A figure with its arms spread: wider than it is tall.
    {"AssimpIqmFigure", "assimp:IQM/mrfixit.iqm", "", "", Stands::any},
    {"AssimpIrrlichtUtf16", "assimp:IRR/box.irr", "", "its XML is in UTF-16", Stands::any},
};

void PrintTo(const WildCase &c, std::ostream *out) {
    *out << c.file;
}

// The model's extents as the game loads it: whether it stands as its kind does.
::testing::AssertionResult standsAsItShould(const std::string &fm1, Stands stands) {
    Model model = loadObject(fm1.c_str(), 0);
    float from[3] = {INFINITY, INFINITY, INFINITY}, to[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int p = 0; p < model.partCount; ++p)
        for (int t = 0; t < model.parts[p].triangleCount; ++t)
            for (const ModelCorner &c : model.parts[p].triangles[t].corners)
                for (size_t k = 0; k < 3; ++k) {
                    from[k] = std::min(from[k], c.vertex[k]);
                    to[k] = std::max(to[k], c.vertex[k]);
                }
    freeObject(model);
    const float x = to[0] - from[0], y = to[1] - from[1], z = to[2] - from[2];
    const bool good =
        stands == Stands::any || (stands == Stands::tall ? z > x && z > y : z < x && z < y);
    if (good) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "extents x " << x << ", y " << y << ", z " << z << ": it does not stand "
           << (stands == Stands::tall ? "tall" : "flat");
}

class Fm1ToolWildModels : public testing::TestWithParam<WildCase> {};

TEST_P(Fm1ToolWildModels, ImportToWhatTheSourceDrawsOrAreRefusedWithTheTrueReason) {
    const WildCase &c = GetParam();
    const std::string name = c.file;
    fs::path file;
    if (name.rfind("assimp:", 0) == 0) {
        file = models / name.substr(7);
    } else {
        const fs::path dir = wildModels();
        ASSERT_FALSE(dir.empty());
        file = dir / c.file;
    }
    const std::string fm1 = fixturePath("wild.fm1"), png = fixturePath("wild.png");
    fs::remove(fm1);
    ToolRun r = runTool(fm1tool("import " + quote(file) + " " + fm1 + c.options));
    EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    if (*c.refusal) {
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("importModel: " + file.string()), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.refusal), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(fm1));
        // A glTF refused for an extension does require it.
        if (isGltf(file)) {
            const std::string bytes = readFile(file.string());
            const size_t required = bytes.find("\"extensionsRequired\"");
            ASSERT_NE(required, std::string::npos);
            EXPECT_NE(bytes.find(c.refusal, required), std::string::npos);
        }
        return;
    }
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    const ToolRun check = runTool(fm1tool("check " + fm1));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_TRUE(standsAsItShould(fm1, c.stands)) << r.output;
    if (c.drawn) {
        r = runTool(fm1tool("preview " + fm1 + " " + png));
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_TRUE(openGLWindow());
        Picture preview;
        std::string error;
        ASSERT_TRUE(readPng(png, preview, error)) << error;
        EXPECT_TRUE(matchesReference(preview, drawReference(file, fs::path()), png));
    }
    fs::remove(fm1);
    fs::remove(png);
}

INSTANTIATE_TEST_SUITE_P(Sources, Fm1ToolWildModels, testing::ValuesIn(wildCases),
                         [](const testing::TestParamInfo<WildCase> &instance) {
                             return instance.param.what;
                         });

// The cockpit's first texture is a BMP, its next a JPEG: the BMP is read now.
TEST(Fm1ToolWildModelsTextured, AColladaSceneTakesItsFirstTextureABmp) {
    const fs::path dir = wildModels();
    ASSERT_FALSE(dir.empty());
    const std::string fm1 = fixturePath("cockpit.fm1"), tga = fixturePath("cockpit.tga");
    const ToolRun r = runTool(fm1tool("import " + quote(dir / "collada/cockpit/cockpit.dae") + " " +
                                      fm1 + " --textured"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("texture speedometr.bmp written to " + tga), std::string::npos)
        << r.output;
    const std::string header = readFile(tga).substr(0, 18);
    ASSERT_EQ(header.size(), 18u);
    EXPECT_EQ(uint8_t(header[12]) | uint8_t(header[13]) << 8, 480);
    fs::remove(fm1);
    fs::remove(tga);
}

// ---- import, export and import again ----

// A triangle as the game draws it: its corners and the material current when it is drawn,
// which carries over from triangle to triangle and from part to part.
struct DrawnTriangle {
    ModelTriangle triangle;
    ModelMaterial material;
};

struct Drawn {
    std::vector<int> partSizes;
    std::vector<DrawnTriangle> triangles;
};

// Loads the file with the game's loader and resolves the carried-over materials into one per
// triangle, so two files compare equal when they draw alike, even if their material lines sit in
// different places.
Drawn drawnTriangles(const std::string &path, bool textured) {
    Drawn drawn;
    Model model = loadObject(path.c_str(), textured ? 1 : 0);
    ModelMaterial current{};
    for (int p = 0; p < model.partCount; ++p) {
        const ModelPart &part = model.parts[p];
        drawn.partSizes.push_back(part.triangleCount);
        for (int t = 0; t < part.triangleCount; ++t) {
            const ModelTriangle &triangle = part.triangles[t];
            // The index counts within this part's own materials. The material is copied, so it
            // still holds in later parts and after the model is freed.
            if (triangle.material != noMaterial) current = part.materials[triangle.material];
            drawn.triangles.push_back({triangle, current});
        }
    }
    freeObject(model);
    return drawn;
}

// Within 1e-5 of the first vector's length: normals and colours of unit size, positions
// each within a hair of where it was.
template <size_t N>
bool near(const std::array<float, N> &a, const std::array<float, N> &b) {
    double difference = 0, length = 0;
    for (size_t k = 0; k < N; ++k) {
        difference += (double(a[k]) - b[k]) * (double(a[k]) - b[k]);
        length += double(a[k]) * a[k];
    }
    // The tolerance scales with a alone, so a zero vector matches only another exact zero; "<="
    // rather than "<" lets that case pass.
    return std::sqrt(difference) <= 1e-5 * std::sqrt(length);
}

template <size_t N>
std::string text(const std::array<float, N> &v) {
    std::string out;
    for (float value : v) out += " " + std::to_string(value);
    return out;
}

class Fm1ToolSampleRoundTrip : public testing::TestWithParam<Sample> {};

// Compares the first .fm1 with the one made from its export, not with the source file, so what the
// first import changed on purpose does not count as a loss.
TEST_P(Fm1ToolSampleRoundTrip, ImportExportImportKeepsGeometryAndColours) {
    const Sample &sample = GetParam();
    const fs::path file = models / sample.file;
    const bool textured = *sample.texture != '\0';
    const std::string flag = textured ? " --textured" : "";
    const std::string first = fixturePath("first.fm1"), obj = fixturePath("exported.obj"),
                      second = fixturePath("second.fm1");
    ToolRun r = runTool(fm1tool("import " + quote(file) + " " + first + flag));
    ASSERT_EQ(r.status, 0) << r.output;
    r = runTool(fm1tool("export " + first + " " + obj + flag));
    ASSERT_EQ(r.status, 0) << r.output;
    r = runTool(fm1tool("import " + obj + " " + second + flag));
    ASSERT_EQ(r.status, 0) << r.output;

    const Drawn a = drawnTriangles(first, textured), b = drawnTriangles(second, textured);
    ASSERT_GT(a.triangles.size(), 0u);
    EXPECT_EQ(a.partSizes, b.partSizes);
    // Has to stop the test, unlike the check of the part sizes, because the loop indexes both
    // lists with the same t.
    ASSERT_EQ(a.triangles.size(), b.triangles.size());
    int wrong = 0;
    // Ends after five wrong triangles, since one systematic fault would otherwise print a message
    // for each triangle of a large model.
    for (size_t t = 0; t < a.triangles.size() && wrong < 5; ++t) {
        const DrawnTriangle &x = a.triangles[t], &y = b.triangles[t];
        std::string why;
        for (size_t c = 0; c < 3; ++c) {
            const ModelCorner &p = x.triangle.corners[c], &q = y.triangle.corners[c];
            if (!near(p.vertex, q.vertex))
                why += " vertex" + text(p.vertex) + " ->" + text(q.vertex);
            if (!near(p.normal, q.normal))
                why += " normal" + text(p.normal) + " ->" + text(q.normal);
            // Without the flag the files hold no texture coordinates, so there is nothing to
            // compare.
            if (textured && !near(p.texCoord, q.texCoord))
                why += " texture" + text(p.texCoord) + " ->" + text(q.texCoord);
        }
        if (!near(x.material.ambientDiffuse, y.material.ambientDiffuse))
            why += " colour" + text(x.material.ambientDiffuse) + " ->" +
                   text(y.material.ambientDiffuse);
        if (!near(x.material.specular, y.material.specular))
            why += " specular" + text(x.material.specular) + " ->" + text(y.material.specular);
        if (!why.empty()) {
            ++wrong;
            ADD_FAILURE() << "triangle " << t << ":" << why;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, Fm1ToolSampleRoundTrip, testing::ValuesIn(samples),
                         [](const testing::TestParamInfo<Sample> &instance) {
                             return instance.param.what;
                         });

}  // namespace
