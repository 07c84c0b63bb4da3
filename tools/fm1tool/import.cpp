// SPDX-License-Identifier: MIT
// import.cpp -- turns a scene read by assimp (OBJ, glTF, Collada and the rest) into a .fm1 model
// with its texture
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "fm1tool.h"
#include "sourceformat.h"
#include "texture.h"

namespace {

// Triangulate and nothing else: the steps that join, sort or split vertices would merge or
// reorder the corners the model is made of, and assimp's normal generation shares normals
// between faces that share indexed vertices, where a missing normal here means the face's own.
// They run, with the validation, after the animations, cameras and lights are dropped: the
// model keeps none of them, and a fault in them is no fault of the model's.
constexpr unsigned importSteps = aiProcess_Triangulate | aiProcess_ValidateDataStructure;

// assimp's stand-in for a texture a model does not name (MD2's "$texture_dummy.bmp").
constexpr char placeholderTexture[] = "$texture";

// Where the source gives no colour: light grey, without the highlight glTF's default lacks too.
// Every triangle gets a material line, so no colour depends on what was drawn before.
constexpr ModelMaterial defaultMaterial{{{0.8f, 0.8f, 0.8f, 1.0f}}, {{0.0f, 0.0f, 0.0f, 1.0f}}};

// The triangles of one mesh under one node, in the game's axes.
struct Piece {
    std::string where;  // names the node and the mesh, for messages
    size_t node;        // pieces of one node share a part unless merged
    unsigned material;  // the scene's material index
    std::vector<ModelTriangle> triangles;
    std::vector<ModelMaterial> colours;  // one per triangle, from vertex colours; or none
};

struct ImportNotes {
    size_t skippedFaces = 0;       // points and lines: the format has only triangles
    size_t generatedNormals = 0;   // corners whose normal was missing or zero
    size_t missingTexCoords = 0;   // corners of a textured import without coordinates
    size_t splitParts = 0;         // parts cut in two at the material-line limit
    size_t colouredTriangles = 0;  // coloured from their corners' vertex colours
    size_t movedIntoTile = 0;      // triangles whose coordinates were moved into [0, 1]
    std::vector<std::pair<std::string, size_t>> spanningTiles;  // per mesh: triangles across tiles
    std::vector<std::string> defaultColoured;                   // meshes that had no material
    std::vector<std::string> blankColours;  // meshes whose vertex colours are all zero
};

// A kind of finding met in many places is said once: how many, and the first few places.
std::string firstPlaces(const std::vector<std::string> &places) {
    constexpr size_t shown = 3;
    std::string out;
    for (size_t k = 0; k < places.size() && k < shown; ++k) out += (k ? "; " : "") + places[k];
    if (places.size() > shown) out += "; and " + std::to_string(places.size() - shown) + " more";
    return out;
}

std::string meshes(size_t count) {
    return std::to_string(count) + (count == 1 ? " mesh" : " meshes");
}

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

// A material assimp made because the source has none: named as assimp names its default, or
// without a name where only the reader could have made it, or any material of a format that
// names none. Each reader gives its own colour (0.6 grey, white with a full highlight); the
// model gets one light grey whatever the format.
bool isSourceDefault(const aiMaterial *source, const SourceFormat &format) {
    const aiString name = source->GetName();
    return !format.namesMaterials || name == aiString(AI_DEFAULT_MATERIAL_NAME) ||
           (name.length == 0 && std::string(format.name) != "glTF");
}

// Vertex colours carry something unless every one is black and clear: readers of formats
// whose vertices may have colours (AMF, PLY) fill them with zeros where the file has none.
bool carriesColours(const aiMesh *mesh) {
    if (!mesh->HasVertexColors(0)) return false;
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        const aiColor4D &c = mesh->mColors[0][v];
        if (c.r != 0.0f || c.g != 0.0f || c.b != 0.0f || c.a != 0.0f) return true;
    }
    return false;
}

bool sameMaterial(const ModelMaterial &a, const ModelMaterial &b) {
    return a.ambientDiffuse == b.ambientDiffuse && a.specular == b.specular;
}

std::array<float, 3> faceNormal(const ModelTriangle &t) {
    const auto &a = t.corners[0].vertex, &b = t.corners[1].vertex, &c = t.corners[2].vertex;
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0) || !std::isfinite(length)) return {0.0f, 0.0f, 1.0f};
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

template <size_t N>
bool finite(const std::array<float, N> &values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// A triangle whose coordinates lie within one tile of a repeating texture is moved into
// [0, 1], where the game's clamped edges draw it the same; one across tiles cannot be.
bool moveIntoTile(ModelTriangle &triangle, bool &moved) {
    moved = false;
    for (int axis = 0; axis < 2; ++axis) {
        float low = INFINITY, high = -INFINITY;
        for (const ModelCorner &c : triangle.corners) {
            low = std::min(low, c.texCoord[size_t(axis)]);
            high = std::max(high, c.texCoord[size_t(axis)]);
        }
        if (low >= 0.0f && high <= 1.0f) continue;
        const float tile = std::floor(low);
        if (high - tile > 1.0f) return false;
        for (ModelCorner &c : triangle.corners) c.texCoord[size_t(axis)] -= tile;
        moved = true;
    }
    return true;
}

std::string quotedName(const aiString &name) {
    return "\"" + std::string(name.C_Str()) + "\"";
}

struct SceneReader {
    const aiScene *scene;
    const std::string &in;
    const std::vector<bool> &sourceDefaults;  // per material: one assimp made
    bool textured;
    ImportNotes &notes;
    std::vector<Piece> pieces;
    size_t nodes = 0;

    // False, with the line said, when the mesh holds a number that is not finite.
    bool addMesh(const aiMesh *mesh, const aiMatrix4x4 &place, const std::string &where,
                 size_t node) {
        Piece piece{where, node, mesh->mMaterialIndex, {}, {}};
        piece.triangles.reserve(mesh->mNumFaces);
        const aiMaterial *material = scene->mMaterials[mesh->mMaterialIndex];
        const ModelMaterial base = materialOf(material);
        const bool sourceDefault = sourceDefaults[mesh->mMaterialIndex];
        const bool coloured = carriesColours(mesh);
        if (mesh->HasVertexColors(0) && !coloured) notes.blankColours.push_back(where);
        // Normals turn with the inverse transpose; a mirroring placement turns the winding over.
        aiMatrix3x3 normalTurn(place);
        const bool mirrored = normalTurn.Determinant() < 0;
        normalTurn.Inverse().Transpose();
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace &face = mesh->mFaces[f];
            if (face.mNumIndices != 3) {
                ++notes.skippedFaces;
                continue;
            }
            ModelTriangle triangle{};
            triangle.material = noMaterial;
            std::array<float, 4> colour{0.0f, 0.0f, 0.0f, 0.0f};
            bool missingNormal = false;
            for (size_t c = 0; c < 3; ++c) {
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
                        ++notes.missingTexCoords;
                    }
                }
                if (coloured) {
                    const aiColor4D &vc = mesh->mColors[0][index];
                    const float rgba[4] = {vc.r, vc.g, vc.b, vc.a};
                    for (size_t k = 0; k < 4; ++k) colour[k] += rgba[k] / 3.0f;
                }
                if (!finite(corner.vertex) || !finite(corner.texCoord) || !finite(colour)) {
                    fprintf(stderr,
                            "importModel: %s: %s: corner %zu of face %u is %g %g %g, not finite "
                            "numbers; nothing written\n",
                            in.c_str(), where.c_str(), c + 1, f, double(corner.vertex[0]),
                            double(corner.vertex[1]), double(corner.vertex[2]));
                    return false;
                }
            }
            if (missingNormal) {
                const std::array<float, 3> n = faceNormal(triangle);
                for (ModelCorner &corner : triangle.corners) {
                    if (!mesh->mNormals || !normalise(corner.normal)) {
                        corner.normal = n;
                        ++notes.generatedNormals;
                    }
                }
            }
            if (textured) {
                bool moved = false;
                if (!moveIntoTile(triangle, moved)) {
                    if (notes.spanningTiles.empty() || notes.spanningTiles.back().first != where)
                        notes.spanningTiles.emplace_back(where, 0);
                    ++notes.spanningTiles.back().second;
                }
                if (moved) ++notes.movedIntoTile;
            }
            if (coloured) {
                // glTF multiplies the base colour by the vertex colour; a source without a
                // material of its own takes the vertex colour as it is.
                ModelMaterial m =
                    sourceDefault ? ModelMaterial{{{1, 1, 1, 1}}, base.specular} : base;
                for (size_t k = 0; k < 4; ++k)
                    m.ambientDiffuse[k] = std::clamp(m.ambientDiffuse[k] * colour[k], 0.0f, 1.0f);
                piece.colours.push_back(m);
                ++notes.colouredTriangles;
            }
            piece.triangles.push_back(triangle);
        }
        if (sourceDefault && !coloured && !piece.triangles.empty())
            notes.defaultColoured.push_back(where);
        if (!piece.triangles.empty()) pieces.push_back(std::move(piece));
        return true;
    }

    bool addNode(const aiNode *node, const aiMatrix4x4 &parent) {
        const aiMatrix4x4 place = parent * node->mTransformation;
        const size_t index = nodes++;
        for (unsigned k = 0; k < node->mNumMeshes; ++k) {
            const aiMesh *mesh = scene->mMeshes[node->mMeshes[k]];
            const std::string where =
                "node " + quotedName(node->mName) + ", mesh " + quotedName(mesh->mName);
            if (!addMesh(mesh, place, where, index)) return false;
        }
        for (unsigned k = 0; k < node->mNumChildren; ++k)
            if (!addNode(node->mChildren[k], place)) return false;
        return true;
    }
};

// Gathers pieces into parts: every node with meshes a part of its own, or as merged. A part
// takes a material line wherever its colour changes, and is cut in two where it would need
// more than the format holds.
void buildParts(const std::vector<Piece> &pieces, const std::vector<ModelMaterial> &materials,
                MergeMode merge, ToolModel &model, ImportNotes &notes) {
    std::vector<std::vector<const Piece *>> groups;
    std::map<size_t, size_t> groupOf;  // node or material to group
    for (const Piece &piece : pieces) {
        size_t key = 0;
        if (merge == MergeMode::none) key = piece.node;
        if (merge == MergeMode::perMaterial) key = piece.material;
        auto found = groupOf.find(key);
        if (found == groupOf.end()) {
            found = groupOf.emplace(key, groups.size()).first;
            groups.emplace_back();
        }
        groups[found->second].push_back(&piece);
    }
    for (const auto &group : groups) {
        model.parts.emplace_back();
        bool haveCurrent = false;
        ModelMaterial current{};
        for (const Piece *piece : group)
            for (size_t t = 0; t < piece->triangles.size(); ++t) {
                const ModelMaterial &m =
                    piece->colours.empty() ? materials[piece->material] : piece->colours[t];
                ToolPart *part = &model.parts.back();
                ModelTriangle triangle = piece->triangles[t];
                if (!haveCurrent || !sameMaterial(current, m)) {
                    if (part->materials.size() == size_t(maxMaterials)) {
                        ++notes.splitParts;
                        model.parts.emplace_back();
                        part = &model.parts.back();
                    }
                    triangle.material = uint8_t(part->materials.size());
                    part->materials.push_back(m);
                    current = m;
                    haveCurrent = true;
                }
                part->triangles.push_back(triangle);
            }
    }
}

// The diffuse texture of the first material in use that has one, of those that can be read,
// becomes the model's .tga; the game binds one texture per model, so the others are named and
// left. False, with every reason said, when none can be read. What to print goes to said.
bool importTexture(const aiScene *scene, const std::string &in, const std::string &out,
                   const std::vector<Piece> &pieces, std::string &said) {
    std::vector<std::string> used;
    std::string placeholder;
    for (const Piece &piece : pieces) {
        const aiMaterial *material = scene->mMaterials[piece.material];
        aiString path;
        if (material->GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS &&
            material->GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS)
            continue;
        if (std::string(path.C_Str()).rfind(placeholderTexture, 0) == 0) {
            placeholder = path.C_Str();
            continue;
        }
        if (std::find(used.begin(), used.end(), path.C_Str()) == used.end())
            used.push_back(path.C_Str());
    }
    if (used.empty()) {
        said += placeholder.empty()
                    ? "  no material in use names a texture: no .tga written\n"
                    : "  the file names no texture (assimp's reader put its placeholder " +
                          placeholder + " in its place): no .tga written\n";
        return true;
    }
    std::filesystem::path tga(out);
    tga.replace_extension(".tga");
    std::vector<std::string> unreadable;
    size_t taken = used.size();
    for (size_t k = 0; k < used.size() && taken == used.size(); ++k) {
        std::string why;
        if (writeTextureTga(scene, in, used[k], tga.string(), why))
            taken = k;
        else
            unreadable.push_back(used[k] + ": " + why);
    }
    if (taken == used.size()) {
        std::string all;
        for (const std::string &reason : unreadable) all += "\n  " + reason;
        fprintf(stderr,
                "importModel: %s: no texture it names can be read (turn one into a PNG, or import "
                "without --textured):%s\n",
                in.c_str(), all.c_str());
        return false;
    }
    said += "  texture " + used[taken] + " written to " + tga.string() + "\n";
    if (!unreadable.empty())
        said += "  WARNING: " + std::to_string(unreadable.size()) +
                " textures cannot be read and were passed over: " + firstPlaces(unreadable) + "\n";
    std::vector<std::string> others;
    for (size_t k = taken + 1; k < used.size(); ++k) others.push_back(used[k]);
    if (!others.empty())
        said += "  WARNING: the parts use " + std::to_string(others.size() + 1) +
                " textures that can be read; the game binds one per model, so only " + used[taken] +
                " shows. Left out: " + firstPlaces(others) + "\n";
    return true;
}

void printNotes(const std::string &out, const ToolModel &model, const ImportNotes &notes,
                bool textured) {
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
        printf("  %zu parts cut in two: a part holds at most %d material lines\n", notes.splitParts,
               maxMaterials);
    if (notes.colouredTriangles)
        printf("  %zu triangles coloured from their vertex colours, averaged per triangle\n",
               notes.colouredTriangles);
    if (!notes.blankColours.empty())
        printf("  vertex colours all zero, taken as none, in %s: %s\n",
               meshes(notes.blankColours.size()).c_str(), firstPlaces(notes.blankColours).c_str());
    if (!notes.defaultColoured.empty())
        printf("  no material, so light grey, in %s: %s\n",
               meshes(notes.defaultColoured.size()).c_str(),
               firstPlaces(notes.defaultColoured).c_str());
    if (notes.movedIntoTile)
        printf("  %zu triangles had their texture coordinates moved into [0, 1] by whole tiles\n",
               notes.movedIntoTile);
    if (!notes.spanningTiles.empty()) {
        size_t count = 0;
        std::vector<std::string> places;
        for (const auto &[where, n] : notes.spanningTiles) {
            count += n;
            places.push_back(where + ": " + std::to_string(n));
        }
        printf(
            "  WARNING: %zu triangles in %s span more than one tile of the texture; the game "
            "clamps the texture at its edges, so they draw stretched: %s\n",
            count, meshes(places.size()).c_str(), firstPlaces(places).c_str());
    }
}

void configure(Assimp::Importer &importer, const ImportOptions &options) {
    // assimp stands a Collada scene +Y up by the file's <up_axis>; an option overrides the file,
    // so the coordinates are then taken as they stand in it.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION,
                             options.up != UpAxis::byFormat);
    // One file in, one model out: assimp's MD3 reader would join a player's other parts.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_MD3_HANDLE_MULTIPART, false);
}

// The faces of a scene as the reader left it, before validation: any pointer may be null.
struct FaceCounts {
    size_t faces = 0;     // of any number of corners
    size_t surfaces = 0;  // of three corners or more
};
FaceCounts countFaces(const aiScene *scene) {
    FaceCounts counts;
    for (unsigned m = 0; scene && scene->mMeshes && m < scene->mNumMeshes; ++m) {
        const aiMesh *mesh = scene->mMeshes[m];
        for (unsigned f = 0; mesh && mesh->mFaces && f < mesh->mNumFaces; ++f) {
            ++counts.faces;
            counts.surfaces += mesh->mFaces[f].mNumIndices >= 3;
        }
    }
    return counts;
}

// Why assimp gave no scene, as its reader says it: the first error stands unless the file
// plainly holds points or lines only. The file is not read again: a second read on an
// importer whose read failed can free a scene twice, and what the reader made is known.
void sayWhyNoScene(const std::string &error, const std::string &in, const FaceCounts &counts) {
    if (counts.faces > 0 && counts.surfaces == 0)
        fprintf(stderr, "importModel: %s holds no triangles, only points and lines\n", in.c_str());
    else
        fprintf(stderr, "importModel: %s: %s\n", in.c_str(), explainReaderError(error).c_str());
}

// The scene's parts the model keeps none of, dropped before validation.
void dropAnimationsCamerasAndLights(aiScene *scene) {
    for (unsigned k = 0; k < scene->mNumAnimations; ++k) delete scene->mAnimations[k];
    delete[] scene->mAnimations;
    scene->mAnimations = nullptr;
    scene->mNumAnimations = 0;
    for (unsigned k = 0; k < scene->mNumCameras; ++k) delete scene->mCameras[k];
    delete[] scene->mCameras;
    scene->mCameras = nullptr;
    scene->mNumCameras = 0;
    for (unsigned k = 0; k < scene->mNumLights; ++k) delete scene->mLights[k];
    delete[] scene->mLights;
    scene->mLights = nullptr;
    scene->mNumLights = 0;
}

// An OFF's face colours, which assimp's reader passes over, as the colours of corners of
// their own, so that each triangle of a face averages to the face's colour. False, with
// nothing changed, when the faces assimp read are not those of the file.
bool applyOffFaceColours(aiScene *scene, const std::string &in) {
    std::vector<std::array<float, 4>> colours;
    std::vector<unsigned> corners;
    if (!offFaceColours(in, colours, corners) || scene->mNumMeshes != 1) return false;
    // Not yet validated: nothing is taken on trust.
    aiMesh *mesh = scene->mMeshes ? scene->mMeshes[0] : nullptr;
    if (!mesh || !mesh->mFaces || !mesh->mVertices) return false;
    // assimp's reader leaves out faces of no corners or of more than nine.
    std::vector<std::array<float, 4>> kept;
    std::vector<unsigned> keptCorners;
    for (size_t f = 0; f < corners.size(); ++f)
        if (corners[f] >= 1 && corners[f] <= 9) {
            kept.push_back(colours[f]);
            keptCorners.push_back(corners[f]);
        }
    if (kept.size() != mesh->mNumFaces) return false;
    unsigned total = 0;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace &face = mesh->mFaces[f];
        if (face.mNumIndices != keptCorners[f] || !face.mIndices) return false;
        for (unsigned c = 0; c < face.mNumIndices; ++c)
            if (face.mIndices[c] >= mesh->mNumVertices) return false;
        total += face.mNumIndices;
    }
    auto *vertices = new aiVector3D[total];
    auto *normals = mesh->mNormals ? new aiVector3D[total] : nullptr;
    auto *coords = mesh->mTextureCoords[0] ? new aiVector3D[total] : nullptr;
    auto *rgba = new aiColor4D[total];
    unsigned next = 0;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        aiFace &face = mesh->mFaces[f];
        for (unsigned c = 0; c < face.mNumIndices; ++c, ++next) {
            const unsigned from = face.mIndices[c];
            vertices[next] = mesh->mVertices[from];
            if (normals) normals[next] = mesh->mNormals[from];
            if (coords) coords[next] = mesh->mTextureCoords[0][from];
            const std::array<float, 4> &own = kept[f];
            // A face without a colour keeps its corners', or the one light grey.
            rgba[next] = own[3] >= 0        ? aiColor4D(own[0], own[1], own[2], own[3])
                         : mesh->mColors[0] ? mesh->mColors[0][from]
                                            : aiColor4D(0.8f, 0.8f, 0.8f, 1.0f);
            face.mIndices[c] = next;
        }
    }
    delete[] mesh->mVertices;
    delete[] mesh->mNormals;
    delete[] mesh->mTextureCoords[0];
    delete[] mesh->mColors[0];
    mesh->mVertices = vertices;
    mesh->mNormals = normals;
    mesh->mTextureCoords[0] = coords;
    mesh->mColors[0] = rgba;
    mesh->mNumVertices = total;
    return true;
}

aiMatrix4x4 matrixOfRows(const float rows[3][3]) {
    return aiMatrix4x4(rows[0][0], rows[0][1], rows[0][2], 0, rows[1][0], rows[1][1], rows[1][2], 0,
                       rows[2][0], rows[2][1], rows[2][2], 0, 0, 0, 0, 1);
}

// Whether the root node's rotation is the reader's turn, to a hair.
bool rootCarries(const aiScene *scene, ReaderTurn turn) {
    if (turn == ReaderTurn::none) return false;
    float rows[3][3];
    readerTurnRows(turn, rows);
    const aiMatrix4x4 &m = scene->mRootNode->mTransformation;
    const float root[3][3] = {{m.a1, m.a2, m.a3}, {m.b1, m.b2, m.b3}, {m.c1, m.c2, m.c3}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(root[r][c] - rows[r][c]) > 1e-5f) return false;
    return true;
}

// What stands the scene as assimp hands it over on the game's +Z, and why, for the summary.
// A quarter turn about X stands a +Y-up source upright: (x, y, z) becomes (x, -z, y), written
// out so that no rounding of a cosine leaves dust where a coordinate was 0.
aiMatrix4x4 uprightTurn(const aiScene *scene, const std::string &in, const SourceFormat &format,
                        UpAxis option, std::string &why) {
    const aiMatrix4x4 yToZ(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
    // A reader's own turn is taken back first, so that the file's coordinates are what the
    // option or the format's rule speaks of.
    aiMatrix4x4 back;
    std::string turnedBack;
    if (format.up == FormatUp::assimpTurns) {
        for (ReaderTurn turn : {format.turn, format.otherTurn})
            if (rootCarries(scene, turn)) {
                float rows[3][3];
                readerTurnRows(turn, rows);
                back = matrixOfRows(rows).Transpose();
                turnedBack = std::string("assimp's ") + format.name +
                             " reader turned it +Y up (its root node carries the turn), taken back";
                break;
            }
    }
    if (option != UpAxis::byFormat) {
        why = option == UpAxis::y ? "turned from +Y up to the game's +Z up: --y-up"
                                  : "kept +Z up: --z-up";
        if (!turnedBack.empty()) why += "; " + turnedBack;
        return option == UpAxis::y ? yToZ * back : back;
    }
    const char exported = std::string(format.name) == "OBJ" ? objExportUp(in) : 0;
    if (exported) {
        why =
            std::string(exported == 'y' ? "turned from +Y up to the game's +Z up" : "kept +Z up") +
            ": the OBJ says fm1tool export wrote it " + (exported == 'y' ? "+Y" : "+Z") + " up";
        return exported == 'y' ? yToZ : aiMatrix4x4();
    }
    switch (format.up) {
        case FormatUp::metadata: {
            int axis = 1;
            if (scene->mMetaData) scene->mMetaData->Get("UpAxis", axis);
            why = std::string(axis == 2 ? "kept +Z up" : "turned from +Y up to the game's +Z up") +
                  ": the " + format.name + " file says " + (axis == 2 ? "+Z" : "+Y");
            return axis == 2 ? aiMatrix4x4() : yToZ;
        }
        case FormatUp::fileSays:
            why = std::string("turned from +Y up to the game's +Z up: as the ") + format.name +
                  " file's <up_axis> says, which assimp applies";
            return yToZ;
        case FormatUp::y:
            why = std::string("turned from +Y up to the game's +Z up: ") + format.name + ": " +
                  format.why;
            return yToZ;
        case FormatUp::assimpTurns:
            why = std::string("kept +Z up, as the ") + format.name + " file has it: " +
                  (turnedBack.empty() ? "assimp's reader left its root unturned" : turnedBack);
            return back;
        case FormatUp::unknown:
            why =
                "kept +Z up: nothing says which way is up in this format, so +Z, the game's (give "
                "--y-up where it lies on its back)";
            return back;
        case FormatUp::z:
            break;
    }
    why = std::string("kept +Z up: ") + format.name + ": " + format.why;
    return back;
}

bool anyArea(const ToolModel &model) {
    for (const ToolPart &part : model.parts)
        for (const ModelTriangle &t : part.triangles) {
            const auto &a = t.corners[0].vertex, &b = t.corners[1].vertex, &c = t.corners[2].vertex;
            const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
            const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
            const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                 u[0] * v[1] - u[1] * v[0]};
            if (std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2 > 1e-12) return true;
        }
    return false;
}

}  // namespace

int importModel(const std::string &in, const std::string &out, const ImportOptions &options) {
    const SourceFormat &format = sourceFormatOf(in);
    // assimp reads glTF's required extensions and goes on without those it does not know, so
    // a quantized or compressed file would come out as something else.
    if (std::string(format.name) == "glTF") {
        std::vector<std::string> required;
        std::string why;
        if (gltfRequiredExtensions(in, required, why)) {
            const std::vector<std::string> refused =
                unappliedGltfExtensions(required, options.textured);
            if (!refused.empty()) {
                std::string names;
                for (const std::string &name : refused) names += "\n  " + name;
                fprintf(stderr,
                        "importModel: %s requires glTF extensions that assimp's reader does not "
                        "apply, so the model would not be what the file holds:%s\n",
                        in.c_str(), names.c_str());
                return 1;
            }
        }
    }
    const std::string refusal = refusalBeforeReading(in, format);
    if (!refusal.empty()) {
        fprintf(stderr, "importModel: %s: %s\n", in.c_str(), refusal.c_str());
        return 1;
    }
    Assimp::Importer importer;
    configure(importer, options);
    // A scene without a root goes on to the validation, which names the fault.
    const aiScene *read = importer.ReadFile(in, 0);
    if (!read) {
        sayWhyNoScene(importer.GetErrorString(), in, FaceCounts{});
        return 1;
    }
    // The importer owns the scene and frees it whole, whatever is dropped from it here.
    aiScene *own = const_cast<aiScene *>(read);
    dropAnimationsCamerasAndLights(own);
    const bool offColours = std::string(format.name) == "OFF" && applyOffFaceColours(own, in);
    const FaceCounts counts = countFaces(read);
    const aiScene *scene = importer.ApplyPostProcessing(importSteps);
    if (!scene || !scene->mRootNode) {
        sayWhyNoScene(importer.GetErrorString(), in, counts);
        return 1;
    }
    // An OBJ whose .mtl is not there names materials nothing defines: assimp makes each up.
    // Only where a material has a name of the file's own is the file read again for it.
    std::vector<std::string> definedMaterials, missingLibraries;
    bool namedMaterials = false;
    for (unsigned k = 0; k < scene->mNumMaterials; ++k)
        namedMaterials =
            namedMaterials || scene->mMaterials[k]->GetName() != aiString(AI_DEFAULT_MATERIAL_NAME);
    if (std::string(format.name) == "OBJ" && namedMaterials)
        objMaterialLibraries(in, definedMaterials, missingLibraries);
    std::vector<ModelMaterial> materials;
    std::vector<bool> sourceDefaults;
    for (unsigned k = 0; k < scene->mNumMaterials; ++k) {
        const aiMaterial *material = scene->mMaterials[k];
        const std::string name = material->GetName().C_Str();
        const bool undefined = !missingLibraries.empty() && name != AI_DEFAULT_MATERIAL_NAME &&
                               std::find(definedMaterials.begin(), definedMaterials.end(), name) ==
                                   definedMaterials.end();
        sourceDefaults.push_back(undefined || isSourceDefault(material, format));
        materials.push_back(sourceDefaults.back() ? defaultMaterial : materialOf(material));
    }

    std::string upWhy;
    const aiMatrix4x4 upright = uprightTurn(scene, in, format, options.up, upWhy);
    ImportNotes notes;
    SceneReader reader{scene, in, sourceDefaults, options.textured, notes, {}};
    if (!reader.addNode(scene->mRootNode, upright)) return 1;
    if (reader.pieces.empty()) {
        fprintf(stderr, "importModel: %s holds no triangles\n", in.c_str());
        return 1;
    }
    ToolModel model;
    model.textured = options.textured;
    buildParts(reader.pieces, materials, options.merge, model, notes);
    if (!anyArea(model)) {
        fprintf(stderr,
                "importModel: %s: none of its triangles has any area (every corner on one point "
                "or line): assimp's reader may not follow how the file stores its positions\n",
                in.c_str());
        return 1;
    }
    if (model.parts.size() > size_t(fm1MaxParts)) {
        fprintf(stderr,
                "importModel: %s: %zu parts, a model holds at most %ld: --merge makes one part, "
                "--merge=material one per material (only part 0 moves in the game)\n",
                in.c_str(), model.parts.size(), fm1MaxParts);
        return 1;
    }
    placeModel(model, options.steps);
    if (!writeFm1(out, model)) return 1;
    std::string textureNotes;
    if (options.textured && !importTexture(scene, in, out, reader.pieces, textureNotes)) {
        std::remove(out.c_str());
        return 1;
    }
    // The face colours were laid on the corners to carry them: they are said as what they are.
    if (offColours) notes.colouredTriangles = 0;
    printNotes(out, model, notes, options.textured);
    printf("%s", textureNotes.c_str());
    if (offColours) printf("  the OFF file's face colours kept, each face in its own colour\n");
    if (!missingLibraries.empty())
        printf(
            "  WARNING: the .mtl it names is not there (%s): its materials are the one light "
            "grey\n",
            firstPlaces(missingLibraries).c_str());
    if (format.otherFiles) printf("  one file read: %s\n", format.otherFiles);
    printf("  %s\n", upWhy.c_str());
    return 0;
}
