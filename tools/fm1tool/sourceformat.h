// SPDX-License-Identifier: MIT
// sourceformat.h -- what import knows of each format assimp reads: its up axis, whether it can
// name materials, and glTF's required extensions, read before assimp sees the file
#pragma once

#include <string>
#include <vector>

// Where a format's up axis comes from when no --y-up or --z-up is given.
enum class FormatUp {
    z,         // +Z, as the game: by the format's rule or its tools' habit
    y,         // +Y
    fileSays,  // the file says; assimp hands it over +Y up (Collada's <up_axis>)
    metadata,  // the file says; assimp passes it on as the scene's UpAxis (FBX)
};

struct SourceFormat {
    const char *extensions;  // space-separated, lower case, with their dots
    const char *name;
    FormatUp up;
    const char *why;      // for --help and the documents
    bool namesMaterials;  // false: every material assimp gives is one of its own making
};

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
