// SPDX-License-Identifier: MIT
// import.cpp -- turns an OBJ or glTF 2.0 scene, read by assimp, into a .fm1 model
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cmath>
#include <cstdio>

#include "fm1tool.h"

namespace {

// Triangulate and nothing else: the steps that join, sort or split vertices would merge or
// reorder the corners the model is made of, and assimp's normal generation shares normals
// between faces that share indexed vertices, where a missing normal here means the face's own.
constexpr unsigned importSteps = aiProcess_Triangulate | aiProcess_ValidateDataStructure;

// Where the source gives no colour: light grey, without the highlight glTF's default lacks too.
constexpr ModelMaterial defaultMaterial{{{0.8f, 0.8f, 0.8f, 1.0f}}, {{0.0f, 0.0f, 0.0f, 1.0f}}};

struct ImportNotes {
    size_t skippedFaces = 0;      // points and lines: the format has only triangles
    size_t generatedNormals = 0;  // corners whose normal was missing or zero
    size_t missingTexCoords = 0;  // corners of a textured import without coordinates
    size_t splitParts = 0;        // parts cut in two at the material-line limit
};

ModelMaterial materialOf(const aiMaterial *source) {
    ModelMaterial m = defaultMaterial;
    aiColor4D colour;
    // glTF gives a base colour, OBJ a diffuse one; assimp fills the diffuse one from glTF too,
    // but the base colour, when present, is what the author chose.
    if (source->Get(AI_MATKEY_BASE_COLOR, colour) == AI_SUCCESS ||
        source->Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS)
        m.ambientDiffuse = {colour.r, colour.g, colour.b, colour.a};
    float opacity = 1.0f;
    if (source->Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && opacity < 1.0f)
        m.ambientDiffuse[3] = opacity;
    if (source->Get(AI_MATKEY_COLOR_SPECULAR, colour) == AI_SUCCESS)
        m.specular = {colour.r, colour.g, colour.b, 1.0f};
    return m;
}

bool sameMaterial(const ModelMaterial &a, const ModelMaterial &b) {
    return a.ambientDiffuse == b.ambientDiffuse && a.specular == b.specular;
}

std::array<float, 3> faceNormal(const ModelTriangle &t) {
    const auto &a = t.corners[0].vertex, &b = t.corners[1].vertex, &c = t.corners[2].vertex;
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0)) return {0.0f, 0.0f, 1.0f};
    return {float(n[0] / length), float(n[1] / length), float(n[2] / length)};
}

// Unit length, or false when there is no direction to keep.
bool normalise(std::array<float, 3> &n) {
    const double length =
        std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
    if (!(length > 1e-12) || !std::isfinite(length)) return false;
    for (float &c : n) c = float(c / length);
    return true;
}

// The parts under construction: one per node that holds meshes, cut where a part would need
// more material lines than the format holds.
struct PartBuilder {
    ToolModel &model;
    ImportNotes &notes;
    bool open = false;
    bool haveCurrent = false;
    ModelMaterial current{};

    void startPart() {
        model.parts.emplace_back();
        open = true;
        haveCurrent = false;
    }
    bool anyMaterial = false;  // set once the model has its first material line

    // sourceDefault: the source named no material (an OBJ before its first usemtl); such
    // triangles keep the colour the game has current, as a viewer gives them its own.
    void addTriangle(ModelTriangle triangle, const ModelMaterial &material, bool sourceDefault) {
        if (!open) startPart();
        ToolPart *part = &model.parts.back();
        if (sourceDefault && !anyMaterial) {
            triangle.material = noMaterial;
        } else if (!haveCurrent || !sameMaterial(current, material)) {
            if (part->materials.size() == size_t(maxMaterials)) {
                ++notes.splitParts;
                startPart();
                part = &model.parts.back();
            }
            triangle.material = uint8_t(part->materials.size());
            part->materials.push_back(material);
            current = material;
            haveCurrent = true;
            anyMaterial = true;
        } else {
            triangle.material = noMaterial;
        }
        part->triangles.push_back(triangle);
    }
};

void addMesh(const aiMesh *mesh, const aiMatrix4x4 &place, const ModelMaterial &material,
             bool sourceDefault, bool textured, PartBuilder &builder) {
    // Normals turn with the inverse transpose; a mirroring placement turns the winding over.
    aiMatrix3x3 normalTurn(place);
    const bool mirrored = normalTurn.Determinant() < 0;
    normalTurn.Inverse().Transpose();
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace &face = mesh->mFaces[f];
        if (face.mNumIndices != 3) {
            ++builder.notes.skippedFaces;
            continue;
        }
        ModelTriangle triangle{};
        bool missingNormal = false;
        for (int c = 0; c < 3; ++c) {
            const unsigned index = face.mIndices[mirrored ? (3 - c) % 3 : c];
            ModelCorner &corner = triangle.corners[c];
            const aiVector3D v = place * mesh->mVertices[index];
            corner.vertex = {v.x, v.y, v.z};
            if (mesh->mNormals) {
                const aiVector3D n = normalTurn * mesh->mNormals[index];
                corner.normal = {n.x, n.y, n.z};
            }
            if (!mesh->mNormals || !normalise(corner.normal)) missingNormal = true;
            if (textured) {
                if (mesh->HasTextureCoords(0)) {
                    const aiVector3D &uv = mesh->mTextureCoords[0][index];
                    corner.texCoord = {uv.x, uv.y};
                } else {
                    ++builder.notes.missingTexCoords;
                }
            }
        }
        if (missingNormal) {
            const std::array<float, 3> n = faceNormal(triangle);
            for (ModelCorner &corner : triangle.corners) {
                if (!mesh->mNormals || !normalise(corner.normal)) {
                    corner.normal = n;
                    ++builder.notes.generatedNormals;
                }
            }
        }
        builder.addTriangle(triangle, material, sourceDefault);
    }
}

void addNode(const aiScene *scene, const aiNode *node, const aiMatrix4x4 &parent, bool textured,
             const std::vector<ModelMaterial> &materials, const std::vector<bool> &sourceDefaults,
             PartBuilder &builder) {
    const aiMatrix4x4 place = parent * node->mTransformation;
    if (node->mNumMeshes > 0) {
        builder.open = false;  // every node with meshes starts a part of its own
        for (unsigned k = 0; k < node->mNumMeshes; ++k) {
            const aiMesh *mesh = scene->mMeshes[node->mMeshes[k]];
            addMesh(mesh, place, materials.at(mesh->mMaterialIndex),
                    sourceDefaults.at(mesh->mMaterialIndex), textured, builder);
        }
    }
    for (unsigned k = 0; k < node->mNumChildren; ++k)
        addNode(scene, node->mChildren[k], place, textured, materials, sourceDefaults, builder);
}

}  // namespace

int importModel(const std::string &in, const std::string &out, bool textured, bool yUp) {
    Assimp::Importer importer;
    const aiScene *scene = importer.ReadFile(in, importSteps);
    if (!scene || !scene->mRootNode) {
        fprintf(stderr, "importModel: %s: %s\n", in.c_str(), importer.GetErrorString());
        return 1;
    }
    std::vector<ModelMaterial> materials;
    std::vector<bool> sourceDefaults;
    for (unsigned k = 0; k < scene->mNumMaterials; ++k) {
        materials.push_back(materialOf(scene->mMaterials[k]));
        sourceDefaults.push_back(scene->mMaterials[k]->GetName() ==
                                 aiString(AI_DEFAULT_MATERIAL_NAME));
    }
    if (materials.empty()) {
        materials.push_back(defaultMaterial);
        sourceDefaults.push_back(true);
    }

    ToolModel model;
    model.textured = textured;
    ImportNotes notes;
    PartBuilder builder{model, notes};
    // A quarter turn about X stands a +Y-up source upright: (x, y, z) becomes (x, -z, y).
    // Written out, so that no rounding of a cosine leaves dust where a coordinate was 0.
    const aiMatrix4x4 upright =
        yUp ? aiMatrix4x4(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1) : aiMatrix4x4();
    addNode(scene, scene->mRootNode, upright, textured, materials, sourceDefaults, builder);
    // Parts whose meshes held no triangles have nothing to draw.
    std::vector<ToolPart> kept;
    for (ToolPart &part : model.parts)
        if (!part.triangles.empty()) kept.push_back(std::move(part));
    model.parts = std::move(kept);
    if (model.parts.empty()) {
        fprintf(stderr, "importModel: %s holds no triangles\n", in.c_str());
        return 1;
    }
    if (!writeFm1(out, model)) return 1;

    size_t triangles = 0, materialLines = 0;
    for (const ToolPart &part : model.parts) {
        triangles += part.triangles.size();
        materialLines += part.materials.size();
    }
    printf("%s: %zu parts, %zu triangles, %zu material lines%s\n", out.c_str(), model.parts.size(),
           triangles, materialLines, textured ? ", textured" : "");
    if (notes.generatedNormals)
        printf("  normals made from the windings for %zu corners that had none\n",
               notes.generatedNormals);
    if (notes.skippedFaces)
        printf("  %zu points and lines left out: the format holds triangles only\n",
               notes.skippedFaces);
    if (notes.missingTexCoords)
        printf("  %zu corners had no texture coordinates: they got (0, 0)\n",
               notes.missingTexCoords);
    if (notes.splitParts)
        printf("  %zu parts cut in two: a part holds at most 128 material lines\n",
               notes.splitParts);
    return 0;
}
