// SPDX-License-Identifier: MIT
// loadobject_fuzz.cpp -- any bytes as a model file: loaded both ways, drawn over the recording GL
// stub, freed
#include <cstring>

#include "fuzzinput.h"
#include "glstub.h"
#include "objectdrawer.h"
#include "objectloader.h"

namespace {

// Turns each fuzz input into a model file, loads it with either texture flag and ends the run
// through fuzzCheck when the model or its drawing breaks a rule. checkModel goes first, because
// the drawing checks index materials by the numbers it has verified. The GL stub appends each
// recorded call to the shared glTrace, so the trace is reset before every drawing that is
// examined. Floats are compared by their bits: a NaN from the file then equals itself, and 0
// differs from -0.
bool sameBits(const float *a, const float *b, size_t n) {
    return memcmp(a, b, n * sizeof(float)) == 0;
}

// What the loader promises of any file: a model safe to draw and free, its
// placements zero, and its materials numbered in file order within each part.
void checkModel(const Model &model, uint8_t flag) {
    // Any non-zero flag has to be stored as exactly 1.
    fuzzCheck(model.textured == (flag ? 1 : 0), "textured %d for flag %d", model.textured, flag);
    fuzzCheck(model.partCount == 0 || model.parts != nullptr, "%d parts, no array",
              model.partCount);
    for (int p = 0; p < model.partCount; ++p) {
        const ModelPart &part = model.parts[p];
        const float placement[6] = {part.x, part.y, part.z, part.rotX, part.rotY, part.rotZ};
        // A NaN fails this comparison too, while -0 passes.
        for (float value : placement) fuzzCheck(value == 0.0f, "part %d placed at %g", p, value);
        fuzzCheck(part.triangleCount >= 0, "part %d: %d triangles", p, part.triangleCount);
        fuzzCheck(part.triangleCount == 0 || part.triangles != nullptr,
                  "part %d: %d triangles, no array", p, part.triangleCount);
        // Triangles with materials none, 0, none, 1 pass; 0, 0 or 1, 0 fail. Each number therefore
        // belongs to one triangle of its part, and the count restarts with the next part.
        int nextMaterial = 0;
        for (int32_t t = 0; t < part.triangleCount; ++t) {
            int material = part.triangles[t].material;
            if (material == noMaterial) continue;
            fuzzCheck(material == nextMaterial, "part %d triangle %d: material %d, expected %d", p,
                      t, material, nextMaterial);
            ++nextMaterial;
        }
        // Numbers start at 0, so this limit keeps the highest one at maxMaterials - 1 or below.
        fuzzCheck(nextMaterial <= maxMaterials, "part %d: %d materials", p, nextMaterial);
    }
}

// Walks the recorded calls against the model: one translation and three
// rotations per part, the material calls of each triangle that has one, and
// one begin-end pair per triangle with exactly its corners.
void checkDrawing(const Model &model) {
    fuzzCheck(glMisuses == 0, "%d calls out of their begin-end place", glMisuses);
    // The position in the trace of the next call to examine. A textured part with two triangles,
    // one of them with a material, takes 4 placement calls, 3 for the material and 11 for each
    // triangle, 29 in all.
    size_t at = 0;
    // Checks the bounds before it reads, then the kind, and moves on by one call. The reference it
    // returns stays valid because nothing is recorded during the walk.
    auto next = [&](GlCallKind kind, const char *what) -> const GlCall & {
        fuzzCheck(at < glTrace.size(), "the drawing ends before %s (call %zu)", what, at);
        fuzzCheck(glTrace[at].kind == kind, "call %zu is not %s", at, what);
        return glTrace[at++];
    };
    static const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    size_t triangles = 0, materials = 0;
    for (int p = 0; p < model.partCount; ++p) {
        const ModelPart &part = model.parts[p];
        const float translation[3] = {part.x, part.y, part.z};
        // next moves the position from inside the condition. That works because fuzzCheck
        // evaluates its condition once; the same holds for the checks below.
        fuzzCheck(
            sameBits(next(GlCallKind::translate, "a translation").values.data(), translation, 3),
            "part %d: wrong translation", p);
        const float angles[3] = {part.rotX, part.rotY, part.rotZ};
        for (int axis = 0; axis < 3; ++axis) {
            const GlCall &rotate = next(GlCallKind::rotate, "a rotation");
            // values[0] is the angle and values[1] to values[3] the axis. The rotations must come
            // in the order x, y, z, since another order would turn the part differently.
            fuzzCheck(sameBits(&rotate.values[0], &angles[axis], 1) &&
                          sameBits(&rotate.values[1], axes[axis], 3),
                      "part %d: rotation %d wrong", p, axis);
        }
        for (int32_t t = 0; t < part.triangleCount; ++t, ++triangles) {
            const ModelTriangle &triangle = part.triangles[t];
            if (triangle.material != noMaterial) {
                const ModelMaterial &material = part.materials[triangle.material];
                fuzzCheck(sameBits(next(GlCallKind::color, "a colour").values.data(),
                                   material.ambientDiffuse.data(), 4),
                          "part %d triangle %d: wrong colour", p, t);
                // The addresses are compared, not only the numbers: the drawer has to pass the
                // model's own blocks, ambient and diffuse before specular.
                const GlCall &ambient = next(GlCallKind::material, "a material");
                const GlCall &specular = next(GlCallKind::material, "a material");
                fuzzCheck(ambient.face == GL_FRONT_AND_BACK &&
                              ambient.name == GL_AMBIENT_AND_DIFFUSE &&
                              ambient.pointer == material.ambientDiffuse.data() &&
                              specular.face == GL_FRONT_AND_BACK && specular.name == GL_SPECULAR &&
                              specular.pointer == material.specular.data(),
                          "part %d triangle %d: wrong material calls", p, t);
                ++materials;
            }
            fuzzCheck(next(GlCallKind::begin, "a begin").name == GL_TRIANGLES,
                      "part %d triangle %d: not GL_TRIANGLES", p, t);
            // The normal and texture coordinate come before the vertex, because GL attaches the
            // current values to a vertex when it is sent.
            for (const ModelCorner &corner : triangle.corners) {
                fuzzCheck(sameBits(next(GlCallKind::normal, "a normal").values.data(),
                                   corner.normal.data(), 3),
                          "part %d triangle %d: wrong normal", p, t);
                // An untextured model must send no texture coordinates; a stray one would be met
                // where the vertex is expected and fail there.
                if (model.textured)
                    fuzzCheck(
                        sameBits(next(GlCallKind::texCoord, "a texture coordinate").values.data(),
                                 corner.texCoord.data(), 2),
                        "part %d triangle %d: wrong texture coordinate", p, t);
                fuzzCheck(sameBits(next(GlCallKind::vertex, "a vertex").values.data(),
                                   corner.vertex.data(), 3),
                          "part %d triangle %d: wrong vertex", p, t);
            }
            next(GlCallKind::end, "an end");
        }
    }
    // A model without parts must leave the trace empty, which passes here as 0 equal to 0.
    fuzzCheck(at == glTrace.size(), "%zu calls after the last triangle", glTrace.size() - at);
    // The same figures counted from the trace, for the short message a
    // disagreement deserves.
    size_t begins = 0, colours = 0;
    for (const GlCall &call : glTrace) {
        begins += call.kind == GlCallKind::begin;
        colours += call.kind == GlCallKind::color;
    }
    fuzzCheck(begins == triangles && colours == materials,
              "%zu triangles and %zu materials drawn for %zu and %zu", begins, colours, triangles,
              materials);
}

// The drawing for a box over everything is drawObject's, call for call; for a box in the middle
// it is well formed and the triangles it reports are the ones it sent.
void checkCulledDrawing(const Model &model) {
    glTraceReset();
    drawObject(model);
    // A copy, because the next reset clears glTrace.
    const std::vector<GlCall> whole = glTrace;
    glTraceReset();
    TriangleBoxes boxes;
    // The box reaches from -4000000 to 4000000 on both axes, far past the stub's viewport of 1024
    // by 768, so no triangle should be left out.
    const int everything =
        drawObjectInBox(model, PixelBox{-4000000, -4000000, 8000000, 8000000}, boxes);
    fuzzCheck(glTrace.size() == whole.size(), "%zu calls for a box over everything, %zu whole",
              glTrace.size(), whole.size());
    // Compares the kind and the four floats of each call; the face, name and pointer are not part
    // of this comparison.
    for (size_t i = 0; i < whole.size() && i < glTrace.size(); ++i)
        fuzzCheck(glTrace[i].kind == whole[i].kind &&
                      sameBits(glTrace[i].values.data(), whole[i].values.data(), 4),
                  "call %zu differs from the whole drawing's", i);
    glTraceReset();
    // The box is centred in the viewport: 500 + 24 / 2 = 512 and 380 + 8 / 2 = 384. How many
    // triangles it should keep is not known here, so the checks below only tie the returned count
    // to the begins and to the full count.
    const int sent = drawObjectInBox(model, PixelBox{500, 380, 24, 8}, boxes);
    size_t begins = 0;
    for (const GlCall &call : glTrace) begins += call.kind == GlCallKind::begin;
    fuzzCheck(glMisuses == 0, "%d misuses in the culled drawing", glMisuses);
    fuzzCheck(size_t(sent) == begins && sent <= everything, "%d sent, %zu begins, %d in all", sent,
              begins, everything);
}

}  // namespace

// Called by libFuzzer once per input. The file is written once and loaded twice, and each model is
// freed before the next is loaded, after the last check that reads its arrays.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *path = writeInput(data, size);
    for (uint8_t flag : {uint8_t(0), uint8_t(1)}) {
        Model model = loadObject(path, flag);
        checkModel(model, flag);
        glTraceReset();
        drawObject(model);
        checkDrawing(model);
        checkCulledDrawing(model);
        freeObject(model);
    }
    return 0;
}
