// SPDX-License-Identifier: MIT
// sourceformat.h -- what import knows of each format assimp reads: its up axis, whether it can
// name materials, and glTF's required extensions, read before assimp sees the file
#pragma once

#include <array>
#include <string>
#include <vector>

// Where a format's up axis comes from when no --y-up or --z-up is given.
enum class FormatUp {
    z,            // +Z, as the game: by the format's rule or its tools' habit
    y,            // +Y, by the format's rule
    assimpTurns,  // +Z in the file; assimp's reader hands it over +Y up, its root node turned
    fileSays,     // the file says; assimp hands it over +Y up (Collada's <up_axis>)
    metadata,     // the file says; assimp passes it on as the scene's UpAxis (FBX)
    unknown,      // nothing says: taken +Z, the game's, and the summary says so
};

// The turns assimp's readers put on the root node of a scene they stand +Y up, as the rows
// of the root's rotation: each takes the file's +Z to +Y.
enum class ReaderTurn {
    none,
    quarterAboutX,  // (x, y, z) to (x, z, -y): 3DS, ASE, the Quake and Doom models, DXF, IFC
    halfLife,       // (x, y, z) to (-y, z, -x): Half-Life's MDL, whose models face +X
};

struct SourceFormat {
    const char *extensions;  // space-separated, lower case, with their dots
    const char *name;
    FormatUp up;
    const char *why;      // for --help and the documents
    bool namesMaterials;  // false: every material assimp gives is one of its own making
    ReaderTurn turn = ReaderTurn::none;       // assimpTurns: the first turn to look for
    ReaderTurn otherTurn = ReaderTurn::none;  // and another, where one extension has two readers
    const char *otherFiles = nullptr;  // how the format spreads a model over files, if it can
};

// The rotation a reader's turn puts on the root, rows first; the identity for none.
void readerTurnRows(ReaderTurn turn, float rows[3][3]);

// The table, for --help; the last entry stands for every format not listed.
const std::vector<SourceFormat> &sourceFormats();
// The entry for a file, by its extension.
const SourceFormat &sourceFormatOf(const std::string &path);
// "  glTF (.gltf .glb): +Y, by the format's rule\n" and so on, for --help.
std::string upAxisTable();

// A glTF file's extensionsRequired, read from its JSON (a .gltf, or a .glb's first chunk).
// False, with the reason in why, when the JSON cannot be read at all: assimp will say more.
bool gltfRequiredExtensions(const std::string &path, std::vector<std::string> &names,
                            std::string &why);
// The required extensions assimp's reader does not apply, each with what to do instead; the
// model it would give is not what the file holds.
std::vector<std::string> unappliedGltfExtensions(const std::vector<std::string> &required,
                                                 bool textured);

// assimp's error text, in words a modeller knows, with assimp's own after them.
std::string explainReaderError(const std::string &error);

// What the file itself says that assimp's readers pass over, read before assimp sees it; an
// empty string when nothing is wrong. Refusals: a 4-D OFF, a glTF draft before 1.0, an XML
// scene in UTF-16.
std::string refusalBeforeReading(const std::string &path, const SourceFormat &format);

// An OFF file's colour per face, in file order (r, g, b, a in [0, 1]); a face without one gets
// alpha -1. False when the file holds no face colours at all or cannot be read.
bool offFaceColours(const std::string &path, std::vector<std::array<float, 4>> &colours,
                    std::vector<unsigned> &corners);

// The material names an OBJ's .mtl files define, and the .mtl files it names that are not
// there.
void objMaterialLibraries(const std::string &path, std::vector<std::string> &defined,
                          std::vector<std::string> &missing);

// The comment fm1tool export writes into an OBJ, then "+Z up" or "+Y up".
constexpr char objExportMark[] = "# written by fm1tool export, ";
// The up axis an OBJ's leading comments say fm1tool export wrote it with: 'y', 'z', or 0.
char objExportUp(const std::string &path);
