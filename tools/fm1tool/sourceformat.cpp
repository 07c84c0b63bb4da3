// SPDX-License-Identifier: MIT
// sourceformat.cpp -- each source format's up axis and materials, glTF's required extensions and
// assimp's errors in a modeller's words
#include "sourceformat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Formats whose files say which way is up come first; the rest by their rule or their tools'.
const std::vector<SourceFormat> formats = {
    {".gltf .glb", "glTF", FormatUp::y, "+Y, by the format's rule", true},
    {".dae .zae", "Collada", FormatUp::fileSays, "the file's <up_axis> (+Y where it says none)",
     true},
    {".fbx", "FBX", FormatUp::metadata, "the file's UpAxis (+Y where it says none)", true},
    {".ac .acc .ac3d", "AC3D", FormatUp::y, "+Y, by the format's rule", true},
    {".lwo .lws", "LightWave", FormatUp::y, "+Y, by the format's rule", true},
    {".x", "DirectX", FormatUp::y, "+Y, by the format's rule", true},
    {".ms3d", "MilkShape 3D", FormatUp::y, "+Y, by the format's rule", true},
    {".3mf .amf", "3MF, AMF", FormatUp::z, "+Z, by the format's rule", true},
    {".stl", "STL", FormatUp::z, "+Z, as 3D printing and CAD write it", false},
    {".off .ply", "OFF, PLY", FormatUp::z, "+Z, as CAD and scanning tools write it", false},
    {".3ds .ase .blend", "3DS, ASE, Blender", FormatUp::z, "+Z, as 3ds Max and Blender have it",
     true},
    {".obj", "OBJ", FormatUp::z, "+Z, as fm1tool export writes it (Blender's: --y-up)", true},
    {"", "anything else", FormatUp::z, "+Z, the game's", true},
};

std::string lowerExtension(const std::string &path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char &c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool readBytes(const std::string &path, std::string &bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Just enough of JSON to walk a glTF's top level and take one array of strings from it.
struct JsonWalk {
    const std::string &text;
    size_t at = 0;
    int depth = 0;

    void space() {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    }
    bool take(char c) {
        space();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // A string, with its escapes kept as they are: extension names have none.
    bool string(std::string &out) {
        if (!take('"')) return false;
        out.clear();
        while (at < text.size() && text[at] != '"') {
            if (text[at] == '\\' && at + 1 < text.size()) out += text[at++];
            out += text[at++];
        }
        return take('"');
    }
    bool value() {
        space();
        if (at >= text.size() || ++depth > 64) return false;
        bool good = true;
        std::string ignored;
        if (text[at] == '"') {
            good = string(ignored);
        } else if (take('{')) {
            if (!take('}')) {
                do good = string(ignored) && take(':') && value();
                while (good && take(','));
                good = good && take('}');
            }
        } else if (take('[')) {
            if (!take(']')) {
                do good = value();
                while (good && take(','));
                good = good && take(']');
            }
        } else {
            const size_t start = at;
            while (at < text.size() && std::strchr(",}] \t\r\n", text[at]) == nullptr) ++at;
            good = at > start;
        }
        --depth;
        return good;
    }
};

// What the reader does with each extension a file may require: nothing but the look of the
// materials (approximated by the base colour, as for every glTF) is fine; what changes the
// geometry or the texture's placement is refused.
struct ExtensionRule {
    const char *name;
    bool geometry;       // refused always; else refused only in a textured import
    const char *advice;  // what to do instead
};
constexpr std::array<ExtensionRule, 5> refusedExtensions{{
    {"KHR_mesh_quantization", true,
     "its positions are quantized: write it unquantized, with gltfpack -noq"},
    {"EXT_meshopt_compression", true,
     "its buffers are meshopt-compressed: write it without gltfpack's -c or -cc"},
    {"KHR_draco_mesh_compression", true,
     "its meshes are Draco-compressed: export it without Draco compression"},
    {"KHR_texture_transform", false,
     "it moves the texture on the model: export it with the texture placement applied, or import "
     "without --textured"},
    {"KHR_texture_basisu", false,
     "its textures are Basis Universal: export them as PNG or JPEG, or import without --textured"},
}};

// Extensions that leave every triangle and texture coordinate where the file puts it.
constexpr std::array<const char *, 3> harmlessPrefixes{
    {"KHR_materials_", "KHR_lights_", "EXT_lights_"}};

struct ErrorWords {
    const char *assimpSays;  // part of assimp's text
    const char *words;
};
constexpr std::array<ErrorWords, 6> errorWords{{
    {"A node of the scene-graph is nullptr",
     "assimp's reader left the scene half made; save it again from another program, or as STL "
     "or OBJ"},
    {"An unknown error occurred during converting",
     "the file holds no object with surfaces (lights, empty groups and lines only?)"},
    {"contains no faces", "a mesh of it holds no faces: points only"},
    {"Unable to open file", "cannot open the file"},
    {"No suitable reader found", "no reader for this kind of file"},
    {"magic sequence not found", "not a file of the kind its name says (or in UTF-16)"},
}};

}  // namespace

const std::vector<SourceFormat> &sourceFormats() {
    return formats;
}

const SourceFormat &sourceFormatOf(const std::string &path) {
    const std::string extension = lowerExtension(path);
    for (const SourceFormat &format : formats) {
        const std::string list = std::string(" ") + format.extensions + " ";
        if (!extension.empty() && list.find(" " + extension + " ") != std::string::npos)
            return format;
    }
    return formats.back();
}

std::string upAxisTable() {
    std::string out;
    for (const SourceFormat &format : formats) {
        std::string head = std::string("    ") + format.name;
        if (*format.extensions) head += std::string(" (") + format.extensions + ")";
        head += ": ";
        if (head.size() < 34) head.resize(34, ' ');
        out += head + format.why + "\n";
    }
    return out;
}

bool gltfRequiredExtensions(const std::string &path, std::vector<std::string> &names,
                            std::string &why) {
    names.clear();
    std::string bytes;
    if (!readBytes(path, bytes)) {
        why = "cannot read the file";
        return false;
    }
    // A .glb: a 12-byte header, then chunks of a length, a type and the data; JSON comes first.
    if (bytes.compare(0, 4, "glTF") == 0) {
        const auto le32 = [&](size_t at) {
            return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                   uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
        };
        if (bytes.size() < 20 || bytes.compare(16, 4, "JSON") != 0 ||
            le32(12) > bytes.size() - 20) {
            why = "a .glb without a JSON chunk";
            return false;
        }
        bytes = bytes.substr(20, le32(12));
    }
    JsonWalk json{bytes};
    if (!json.take('{')) {
        why = "the JSON does not open with an object";
        return false;
    }
    if (json.take('}')) return true;
    do {
        std::string key;
        if (!json.string(key) || !json.take(':')) break;
        if (key != "extensionsRequired") {
            if (!json.value()) break;
            continue;
        }
        if (!json.take('[')) break;
        if (json.take(']')) continue;
        std::string name;
        bool good = true;
        do {
            good = json.string(name);
            if (good) names.push_back(name);
        } while (good && json.take(','));
        if (!good || !json.take(']')) break;
    } while (json.take(','));
    if (json.take('}')) return true;
    why = "the JSON breaks off at byte " + std::to_string(json.at);
    return false;
}

std::vector<std::string> unappliedGltfExtensions(const std::vector<std::string> &required,
                                                 bool textured) {
    std::vector<std::string> out;
    for (const std::string &name : required) {
        const auto rule = std::find_if(refusedExtensions.begin(), refusedExtensions.end(),
                                       [&](const ExtensionRule &r) { return name == r.name; });
        if (rule != refusedExtensions.end()) {
            if (rule->geometry || textured) out.push_back(name + " (" + rule->advice + ")");
            continue;
        }
        const bool harmless =
            std::any_of(harmlessPrefixes.begin(), harmlessPrefixes.end(),
                        [&](const char *prefix) { return name.rfind(prefix, 0) == 0; });
        if (!harmless) out.push_back(name + " (unknown to assimp's reader)");
    }
    return out;
}

std::string explainReaderError(const std::string &error) {
    for (const ErrorWords &e : errorWords)
        if (error.find(e.assimpSays) != std::string::npos)
            return std::string(e.words) + " (assimp: \"" + error + "\")";
    return error;
}
