// SPDX-License-Identifier: MIT
// sourceformat.cpp -- each source format's up axis and materials, glTF's required extensions and
// assimp's errors in a modeller's words
#include "sourceformat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>

namespace {

// Formats whose files say which way is up come first; then those whose reader turns them, by the
// rows of the root node's rotation each reader writes; then the rest by their rule or their
// tools' habit; last those where nothing says.
constexpr const char *turnedWhy = "+Z; assimp's reader turns it +Y up on its root: taken back";
// One row per format, searched from the top by sourceFormatOf. The extensions are lower case, each
// with its dot and parted by single spaces, since the search looks for " .ext " in them. The last
// row, with no extensions, must stay last: it is what an unmatched path gets. The names are more
// than display text: refusalBeforeReading picks its checks by comparing them with "OFF", "Quake
// III MD3", "glTF" and "Irrlicht", so renaming one of those rows turns its check off.
const std::vector<SourceFormat> formats = {
    {".gltf .glb", "glTF", FormatUp::y, "+Y, by the format's rule", true},
    {".dae .zae", "Collada", FormatUp::fileSays, "the file's <up_axis> (+Y where it says none)",
     true},
    {".fbx", "FBX", FormatUp::metadata, "the file's UpAxis (+Y where it says none)", true},
    {".3ds .prj", "3DS", FormatUp::assimpTurns, turnedWhy, true, ReaderTurn::quarterAboutX},
    {".ase .ask", "ASE", FormatUp::assimpTurns, turnedWhy, true, ReaderTurn::quarterAboutX},
    {".md2", "Quake II MD2", FormatUp::assimpTurns, turnedWhy, true, ReaderTurn::quarterAboutX},
    {".md3", "Quake III MD3", FormatUp::assimpTurns, turnedWhy, true, ReaderTurn::quarterAboutX,
     ReaderTurn::none,
     "a Quake III player is three files (head, upper, lower): this one alone is read"},
    {".mdc", "Wolfenstein MDC", FormatUp::assimpTurns, turnedWhy, true, ReaderTurn::quarterAboutX},
    {".mdl", "Quake, 3D GameStudio and Half-Life MDL", FormatUp::assimpTurns, turnedWhy, true,
     ReaderTurn::quarterAboutX, ReaderTurn::halfLife,
     "a Half-Life model may keep its textures and sequences in other .mdl files"},
    {".md5mesh", "Doom 3 MD5", FormatUp::assimpTurns, turnedWhy, true, ReaderTurn::quarterAboutX,
     ReaderTurn::none, "its animations are .md5anim files of their own, not read"},
    {".iqm", "Inter-Quake Model", FormatUp::assimpTurns, turnedWhy, true,
     ReaderTurn::quarterAboutX},
    {".dxf", "DXF", FormatUp::assimpTurns, turnedWhy, true, ReaderTurn::quarterAboutX},
    {".ifc .ifczip .stp .step", "IFC", FormatUp::assimpTurns, turnedWhy, true,
     ReaderTurn::quarterAboutX},
    {".b3d", "Blitz3D B3D", FormatUp::y, "+Y, by the format's rule", true},
    {".mesh .mesh.xml", "Ogre", FormatUp::y, "+Y, by the format's rule", true},
    {".irr .irrmesh", "Irrlicht", FormatUp::y, "+Y, by the format's rule", true, ReaderTurn::none,
     ReaderTurn::none, "an Irrlicht scene (.irr) joins the meshes it names from other files"},
    {".ac .acc .ac3d", "AC3D", FormatUp::y, "+Y, by the format's rule", true},
    {".lwo .lxo .lws .mot", "LightWave", FormatUp::y, "+Y, by the format's rule", true,
     ReaderTurn::none, ReaderTurn::none,
     "a LightWave scene (.lws) joins the objects it names from other files"},
    {".x", "DirectX", FormatUp::y, "+Y, by the format's rule", true},
    {".ms3d", "MilkShape 3D", FormatUp::y, "+Y, by the format's rule", true},
    {".x3d .x3db", "X3D", FormatUp::y, "+Y, by the format's rule", true},
    {".pmx", "MikuMikuDance", FormatUp::y, "+Y, by the format's rule", true},
    {".3mf .amf", "3MF, AMF", FormatUp::z, "+Z, by the format's rule", true},
    {".smd .vta", "Valve SMD", FormatUp::z, "+Z, as the Source engine has it", true},
    {".blend", "Blender", FormatUp::z, "+Z, as Blender has it", true},
    {".stl", "STL", FormatUp::z, "+Z, as 3D printing and CAD write it", false},
    {".off", "OFF", FormatUp::z, "+Z, as CAD and geometry tools write it", false},
    {".ply", "PLY", FormatUp::z, "+Z, as scanning tools write it", false},
    {".obj", "OBJ", FormatUp::y, "+Y, as most OBJ files have it; +Z where fm1tool export says so",
     true},
    {".nff .enff .raw .sib .q3o .q3s .ter .hmp .cob .scn .ndo .xgl .zgl .ogex .csm .bvh .3d .uc "
     ".assbin .bsp .pk3 .xml",
     "Formats that say nothing of up", FormatUp::unknown,
     "nothing says: +Z, the game's; --y-up if it lies", true},
    {"", "anything else", FormatUp::unknown, "nothing says: +Z, the game's; --y-up if it lies",
     true},
};

// Gives the last extension with its dot, so "A.MESH.XML" yields ".xml", and an empty string where
// the name has none. The cast to unsigned char is needed because tolower is undefined for the
// negative values a plain char can hold.
std::string lowerExtension(const std::string &path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char &c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Opens the file at its end so that tellg gives the size, then goes back to the start to read it
// in one call. An empty file is a success with empty bytes; a read that comes up short returns
// false.
bool readBytes(const std::string &path, std::string &bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    bytes.resize(size_t(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bool(in);
}

// Just enough of JSON to walk a glTF's top level and take one array of strings from it.
struct JsonWalk {
    // Held by reference, not copied: the string must outlive the walk and stay unchanged while it
    // runs.
    const std::string &text;
    size_t at = 0;
    // How many calls of value() are open, so that deeply nested input ends in a failure instead of
    // exhausting the stack.
    int depth = 0;

    void space() {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    }
    // Skips white space, then consumes c only if it comes next. On a mismatch nothing but the
    // space is passed, so callers can try one character after another.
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
        // A backslash is copied together with the character after it, so an escaped quote does not
        // end the string: "a\"b" comes out as the four characters a\"b. A string that is never
        // closed runs to the end of the text, where the last take fails.
        if (!take('"')) return false;
        out.clear();
        while (at < text.size() && text[at] != '"') {
            if (text[at] == '\\' && at + 1 < text.size()) out += text[at++];
            out += text[at++];
        }
        return take('"');
    }
    // A value skipped, its text (a string without its quotes) in raw.
    bool value(std::string *raw) {
        // The space is skipped before from is noted, so raw starts at the value itself. A quoted
        // "2.0" and a bare 2.0 both come out as 2.0; an object or array comes out as its whole
        // text.
        space();
        const size_t from = at;
        const bool good = value();
        if (good && raw) {
            *raw = text.substr(from, at - from);
            if (raw->size() >= 2 && raw->front() == '"') *raw = raw->substr(1, raw->size() - 2);
        }
        return good;
    }
    bool value() {
        space();
        // The 65th level of nesting fails. Neither this return nor a failure deeper down needs
        // depth put right, because the callers give up the walk on the first false.
        if (at >= text.size() || ++depth > 64) return false;
        bool good = true;
        std::string ignored;
        if (text[at] == '"') {
            good = string(ignored);
        } else if (take('{')) {
            // The empty object is tried first, since the loop below insists on a key. For the same
            // reason a comma right before the closing brace fails here.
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
            // A number, true, false or null is taken as whatever runs up to a comma, a closing
            // bracket or white space, without checking its spelling. A NUL byte stops it too,
            // because strchr also finds the terminator of its list. An empty run is a failure, so
            // a missing value is noticed.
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
    // Compared whole, unlike harmlessPrefixes, which match the start of a name.
    const char *name;
    bool geometry;       // refused always; else refused only in a textured import
    const char *advice;  // what to do instead
};
// The count must equal the number of rows: a spare element would hold a null name, and
// unappliedGltfExtensions compares each name with a std::string.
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

// A fragment to look for in a reader's error and the plain explanation that goes before it.
struct ErrorWords {
    const char *assimpSays;  // part of assimp's text
    const char *words;
};
// explainReaderError takes the first row whose fragment occurs in the message, so a more specific
// fragment belongs above a more general one. As with refusedExtensions, the count must match the
// rows, or a null pointer would be searched for.
constexpr std::array<ErrorWords, 8> errorWords{{
    {"is nullptr",
     "assimp's reader left the scene half made; save it again from another program, or as STL "
     "or OBJ"},
    {"An unknown error occurred during converting",
     "the file holds no object with surfaces (lights, empty groups and lines only?)"},
    {"contains no faces", "a mesh of it holds no faces: points only"},
    {"NUM_SURFACES is 0",
     "the MD3 holds no surfaces, only tags (the points where other parts are hung on)"},
    {"::mIndices[0] is out of range",
     "assimp's reader made faces that point past their mesh's corners: it cannot read this file; "
     "save it again in another format"},
    {"Unable to open file", "cannot open the file"},
    {"No suitable reader found", "no reader for this kind of file"},
    {"magic sequence not found", "not a file of the kind its name says (or in UTF-16)"},
}};

}  // namespace

const std::vector<SourceFormat> &sourceFormats() {
    return formats;
}

// Returns a reference into the table, never a copy. Extensions are matched in any case, and a path
// without one gets the last row.
const SourceFormat &sourceFormatOf(const std::string &path) {
    std::string extension = lowerExtension(path);
    // Ogre's XML meshes are named NAME.mesh.xml.
    const std::string stem = std::filesystem::path(path).stem().string();
    if (extension == ".xml" && lowerExtension(stem) == ".mesh") extension = ".mesh.xml";
    for (const SourceFormat &format : formats) {
        // The spaces on both sides make the match a whole word: ".x" finds the DirectX row and not
        // ".x3d", as " .x " does not occur in " .x3d .x3db ".
        const std::string list = std::string(" ") + format.extensions + " ";
        if (!extension.empty() && list.find(" " + extension + " ") != std::string::npos)
            return format;
    }
    return formats.back();
}

// Fills rows with the rotation for turn, whose numeric value picks the block, so the blocks must
// stay in the order of ReaderTurn's values. Both turns bring +Z to +Y: with the second block (0,
// 0, 1) gives (0, 1, 0), its middle row being the one that picks z.
void readerTurnRows(ReaderTurn turn, float rows[3][3]) {
    static constexpr float turns[3][3][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rows[r][c] = turns[int(turn)][r][c];
}

// Lists each format with its rule starting in column 39. "    OBJ (.obj):" is 15 characters and is
// padded to 38.
std::string upAxisTable() {
    std::string out;
    for (const SourceFormat &format : formats) {
        std::string head = std::string("    ") + format.name;
        if (*format.extensions) head += std::string(" (") + format.extensions + ")";
        head += ":";
        // A long name gets its rule on a line of its own.
        if (head.size() > 37) head += "\n";
        // The size is tested again because the line break has just been added. A head of 38
        // characters becomes 39 with the break and is resized to 77, which puts 38 spaces on the
        // new line; one of 37 stays on its line and gets a single space.
        head.resize(head.size() > 37 ? head.size() + 38 : 38, ' ');
        out += head + format.why + "\n";
    }
    return out;
}

// Collects the strings of the top-level extensionsRequired array and skips the value of every
// other key. A file without that array succeeds with no names. On failure why is set, and names
// may already hold what was read before the break.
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
        // The size is tested first, because le32 and the chunk's type read bytes 12 to 19
        // unchecked. The declared length must also fit in what follows those 20 bytes, so a file
        // cut short is refused here instead of being parsed as a shorter JSON.
        if (bytes.size() < 20 || bytes.compare(16, 4, "JSON") != 0 ||
            le32(12) > bytes.size() - 20) {
            why = "a .glb without a JSON chunk";
            return false;
        }
        bytes = bytes.substr(20, le32(12));
    }
    // Made only after bytes has been cut down to the JSON chunk, since the walk keeps a reference
    // to it. For a .glb the byte named in the error below therefore counts from the start of the
    // JSON, 20 bytes into the file.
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
            // In a do-while, continue jumps to the condition, which takes the comma before the
            // next key.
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

// Returns the extensions that stand in the way of an import, each with its reason; an empty list
// means none does. With textured false, KHR_texture_transform is passed over while
// KHR_draco_mesh_compression is still listed. A name in neither table is listed as unknown, so a
// new extension blocks the import until it is added to one of them.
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

// Keeps assimp's own text in brackets behind the explanation; a message that no row matches comes
// back unchanged.
std::string explainReaderError(const std::string &error) {
    for (const ErrorWords &e : errorWords)
        if (error.find(e.assimpSays) != std::string::npos)
            return std::string(e.words) + " (assimp: \"" + error + "\")";
    return error;
}

namespace {

// The asset's version of a glTF's JSON (found false where the JSON has none); false when the
// JSON cannot be walked.
bool gltfAssetVersion(const std::string &json, std::string &version, bool &found) {
    // Only a version directly inside the top-level asset object counts, because other values,
    // nested ones included, are skipped whole. version is left untouched while found stays false.
    found = false;
    JsonWalk walk{json};
    if (!walk.take('{')) return false;
    if (walk.take('}')) return true;
    do {
        std::string key;
        if (!walk.string(key) || !walk.take(':')) return false;
        if (key != "asset") {
            if (!walk.value()) return false;
            continue;
        }
        if (!walk.take('{')) return false;
        if (walk.take('}')) continue;
        do {
            std::string inner;
            if (!walk.string(inner) || !walk.take(':')) return false;
            if (!walk.value(inner == "version" ? &version : nullptr)) return false;
            found = found || inner == "version";
        } while (walk.take(','));
        if (!walk.take('}')) return false;
    } while (walk.take(','));
    return walk.take('}');
}

// A line of nothing but white space returns early; past that point a last character is certain to
// be found, so the length cannot go wrong. "  a b\r" gives "a b".
std::string trimmed(const std::string &line) {
    const size_t from = line.find_first_not_of(" \t\r\n");
    if (from == std::string::npos) return "";
    return line.substr(from, line.find_last_not_of(" \t\r\n") - from + 1);
}

// The next line of an OFF file that holds something, without its comment.
bool offLine(std::istream &in, std::string &line) {
    // Where the line has no '#', find gives npos and substr keeps all of it. Lines that are blank
    // or only a comment are passed over, and false means the file ended first.
    while (std::getline(in, line)) {
        line = trimmed(line.substr(0, line.find('#')));
        if (!line.empty()) return true;
    }
    return false;
}

// An OFF's header word: [ST][C][N][4][n]OFF, or none.
std::string offHeader(const std::string &path) {
    // Takes the first word of the first line that holds something, and accepts it if it ends in
    // OFF: "COFF 8 6 12" gives "COFF". A file that opens with its counts gives an empty string, as
    // does one that cannot be opened.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!offLine(in, line)) return "";
    const std::string word = line.substr(0, line.find_first_of(" \t"));
    return word.size() >= 3 && word.compare(word.size() - 3, 3, "OFF") == 0 ? word : "";
}

}  // namespace

// Returns why the file should not be handed to assimp, or an empty string where these checks find
// no reason. A file that cannot be opened or parsed here mostly passes through, leaving the error
// to the reader.
std::string refusalBeforeReading(const std::string &path, const SourceFormat &format) {
    const std::string name = format.name;
    if (name == "OFF") {
        const std::string header = offHeader(path);
        // Case matters: a capital N announces normals and is let through, while a small n
        // announces a dimension of its own.
        if (header.find('4') != std::string::npos || header.find('n') != std::string::npos)
            return "an OFF of more than three dimensions (its header is " + header +
                   "): its vertices have more coordinates than a model's three, and assimp's "
                   "reader would take them three at a time";
    }
    std::string bytes;
    // assimp's MD3 reader leaves a hole in the scene (and its memory) for a surface of nothing.
    if (name == "Quake III MD3" && readBytes(path, bytes) && bytes.size() >= 108) {
        // Reads past the end give 0, so a damaged offset leads to a stop or a refusal and not to a
        // read outside the bytes.
        const auto le32 = [&](size_t at) {
            return at + 4 > bytes.size()
                       ? 0u
                       : uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                             uint32_t(uint8_t(bytes[at + 2])) << 16 |
                             uint32_t(uint8_t(bytes[at + 3])) << 24;
        };
        // The header's offset of the first surface; the number of surfaces is at byte 84. The loop
        // also stops after 1024 surfaces, or where a surface's 108-byte header would not fit in
        // the file.
        size_t at = le32(100);
        for (uint32_t k = 0; k < le32(84) && k < 1024 && at + 108 <= bytes.size(); ++k) {
            // The surface's counts of vertices and triangles: either being zero refuses the file.
            // The name is measured with strnlen because its 64 bytes need not end in a NUL.
            if (le32(at + 80) == 0 || le32(at + 84) == 0)
                return "its surface " + std::to_string(k + 1) + " (\"" +
                       std::string(bytes.c_str() + at + 4, strnlen(bytes.c_str() + at + 4, 64)) +
                       "\") holds no triangles, which assimp's MD3 reader cannot pass over: "
                       "delete it in the modeller";
            // Each surface holds the distance to the next one. A distance of zero would read the
            // same surface again on every round.
            if (le32(at + 104) == 0) break;
            at += le32(at + 104);
        }
    }
    // A JSON that cannot be walked is not refused here. Otherwise the version must start with 1 or
    // 2: "2.0" passes, while "0.8" and a missing version are refused. A .glb is not looked at.
    if (name == "glTF" && lowerExtension(path) == ".gltf" && readBytes(path, bytes)) {
        std::string version;
        bool found = false;
        if (gltfAssetVersion(bytes, version, found) &&
            (!found || (version.rfind('1', 0) != 0 && version.rfind('2', 0) != 0)))
            return found ? "a glTF of version " + version +
                               ", a draft before glTF 1.0: assimp reads glTF 1.0 and 2.0; "
                               "write it again as glTF 2.0"
                         : "a glTF that names no asset version, as drafts before glTF 1.0 did: "
                           "assimp reads glTF 1.0 and 2.0; write it again as glTF 2.0";
    }
    const std::string extension = lowerExtension(path);
    if ((name == "Irrlicht" || extension == ".xml") && readBytes(path, bytes) &&
        bytes.size() >= 2) {
        // UTF-16 shows either by its byte order mark, in both byte orders, or without one by a
        // first '<' that has a zero byte beside it.
        const auto byte = [&](size_t k) { return uint8_t(bytes[k]); };
        if ((byte(0) == 0xff && byte(1) == 0xfe) || (byte(0) == 0xfe && byte(1) == 0xff) ||
            (byte(0) == '<' && byte(1) == 0) || (byte(0) == 0 && byte(1) == '<'))
            return "its XML is in UTF-16, which assimp's reader cannot read: write it in UTF-8 "
                   "(iconv -f UTF-16 -t UTF-8)";
    }
    return "";
}

// Reads the colours of an OFF's faces: colours and corners get one entry for each face read, in
// file order, and an alpha of -1 marks a face without a colour. The result is true only if some
// face has a colour, but both lists are filled either way.
bool offFaceColours(const std::string &path, std::vector<std::array<float, 4>> &colours,
                    std::vector<unsigned> &corners) {
    colours.clear();
    corners.clear();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!offLine(in, line)) return false;
    std::string word = line.substr(0, line.find_first_of(" \t"));
    // The header word is optional, and the counts may follow it on the same line: "OFF 8 6 12"
    // leaves "8 6 12" and no further line is read. The text form is assumed from here on, so a
    // binary file is turned away first.
    if (word.size() >= 3 && word.compare(word.size() - 3, 3, "OFF") == 0) {
        if (line.find("BINARY") != std::string::npos) return false;
        line = trimmed(line.substr(word.size()));
        if (line.empty() && !offLine(in, line)) return false;
    }
    unsigned long vertices = 0, faces = 0;
    if (sscanf(line.c_str(), "%lu %lu", &vertices, &faces) != 2) return false;
    // Vertices are skipped unread, counting one line that holds something for each.
    for (unsigned long v = 0; v < vertices; ++v)
        if (!offLine(in, line)) return false;
    bool any = false;
    // A file that ends early stops the loop, so there may be fewer entries than the header's count
    // of faces.
    for (unsigned long f = 0; f < faces && offLine(in, line); ++f) {
        std::vector<std::string> words;
        size_t at = 0;
        while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
            const size_t end = line.find_first_of(" \t", at);
            words.push_back(line.substr(at, end - at));
            at = end;
        }
        const unsigned long n = std::strtoul(words[0].c_str(), nullptr, 10);
        std::array<float, 4> colour{0, 0, 0, -1};
        // The words left after the corner count and its n indices. "3 0 1 2 255 0 0" has 7 words
        // and n = 3, which leaves 3: the colour (1, 0, 0) with alpha 1.
        const size_t extra = words.size() > n + 1 ? words.size() - n - 1 : 0;
        // Three or four numbers after the indices: integers count to 255, the rest to 1; one
        // number indexes a colour map the file does not hold.
        if (extra == 3 || extra == 4) {
            // One number with a point or an exponent makes the whole colour count to 1: "1.0 0 0"
            // is full red, whereas "1 0 0" is read as 1/255.
            bool integers = true;
            for (size_t k = n + 1; k < words.size(); ++k)
                integers = integers && words[k].find_first_of(".eE") == std::string::npos;
            // Set before the loop, so that a fourth number can replace it and three numbers leave
            // the face opaque.
            colour[3] = 1;
            for (size_t k = 0; k < extra; ++k) {
                const float value = std::strtof(words[n + 1 + k].c_str(), nullptr);
                colour[k] = std::clamp(integers ? value / 255.0f : value, 0.0f, 1.0f);
            }
            any = true;
        }
        colours.push_back(colour);
        corners.push_back(unsigned(std::min(n, 1000000ul)));
    }
    return any;
}

// Follows the OBJ's mtllib lines to their files: defined gets the material names found there,
// missing the libraries that could not be opened. Repeats are kept in both, and an unreadable OBJ
// leaves both empty.
void objMaterialLibraries(const std::string &path, std::vector<std::string> &defined,
                          std::vector<std::string> &missing) {
    defined.clear();
    missing.clear();
    // One search through the bytes: an OBJ may run to millions of lines.
    std::string bytes, line;
    if (!readBytes(path, bytes)) return;
    std::vector<std::string> libraries;
    for (size_t at = bytes.find("mtllib"); at != std::string::npos;
         at = bytes.find("mtllib", at + 6)) {
        // Counts only at the start of a line, so the word inside a comment or a name is passed
        // over.
        if (at > 0 && bytes[at - 1] != '\n' && bytes[at - 1] != '\r') continue;
        const size_t end = bytes.find('\n', at);
        line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // White space must follow the keyword. The whole rest of the line is taken as one file
        // name, which allows names with spaces.
        if (line.size() > 6 && std::isspace(uint8_t(line[6])))
            libraries.push_back(trimmed(line.substr(6)));
    }
    // Library names are looked up relative to the OBJ's folder, not the working directory.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const std::string &library : libraries) {
        std::ifstream mtl(folder / library, std::ios::binary);
        // assimp's reader tries the model's own name with .mtl where the named file is not.
        if (!mtl) mtl.open(std::filesystem::path(path).replace_extension(".mtl"), std::ios::binary);
        if (!mtl) {
            missing.push_back(library);
            continue;
        }
        while (std::getline(mtl, line)) {
            line = trimmed(line);
            if (line.rfind("newmtl", 0) == 0 && line.size() > 6)
                defined.push_back(trimmed(line.substr(6)));
        }
    }
}

// Gives 'y' or 'z' from the comment line that starts with objExportMark, or 0 where there is none
// or its text is something else. Only the unbroken run of '#' lines at the top is searched, so a
// large OBJ is not read through; the first line bearing the mark decides.
char objExportUp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    const std::string mark = objExportMark;
    while (std::getline(in, line) && line.rfind('#', 0) == 0)
        if (line.rfind(mark, 0) == 0) {
            const std::string up = trimmed(line.substr(mark.size()));
            return up == "+Y up" ? 'y' : up == "+Z up" ? 'z' : 0;
        }
    return 0;
}
