// SPDX-License-Identifier: MIT
// writers.cpp -- the generator's file formats: TGA, PNG, ICO, BMP, WAV, .fm1 and .crd
#include "writers.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "fm1writer.h"

namespace {

// Turns canvases, indexed images, samples, meshes and outlines into complete files held in memory,
// then hands each one to writeFile, which does all the disk output. Checks and encoding run before
// the target is opened, so a rejected input leaves an existing file as it was. Binary headers are
// built field by field through put16, put32 and putBe32, which fix the byte order whatever the
// host's. The icon and bitmap writers share one bitmap builder, and meshes are rounded, filtered
// and grouped before they become text. A detected failure goes to stderr and ends the process with
// status 1, so callers have no error result to check.
[[noreturn]] void fail(const char *writer, const std::string &path, const std::string &why) {
    std::fprintf(stderr, "%s: %s: %s\n", writer, path.c_str(), why.c_str());
    std::exit(1);
}

// Little-endian 16- and 32-bit fields, as TGA, WAV, BMP and ICO headers hold them.
void put16(std::string &out, uint32_t v) {
    // Bits above the low 16 are dropped, so 0x12345 goes out as 45 23.
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}
// The low half goes first, so 0x12345678 becomes 78 56 34 12.
void put32(std::string &out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
// Big-endian, as PNG holds them.
void putBe32(std::string &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

}  // namespace

void writeFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this one test after the write covers
    // the open as well.
    if (!out) fail("writeFile", path, "cannot write the file");
}

// ---- pictures ----

void writeTga(const std::string &path, const painter::Canvas &canvas, int depth) {
    if (depth != 8 && depth != 24 && depth != 32)
        fail("writeTga", path, "depth " + std::to_string(depth) + " is not 8, 24 or 32");
    // The first 12 of the 18 header bytes: no ID text, no colour map and an origin of 0, 0 are all
    // zeros, which leaves just the image type at offset 2 to fill in.
    std::string bytes(12, '\0');
    bytes[2] = depth == 8 ? 3 : 2;  // uncompressed greyscale or true colour
    put16(bytes, static_cast<uint32_t>(canvas.width));
    put16(bytes, static_cast<uint32_t>(canvas.height));
    bytes += static_cast<char>(depth);
    bytes += static_cast<char>(depth == 32 ? 8 : 0);  // alpha bits; origin bottom-left
    for (int row = 0; row < canvas.height; ++row) {
        // The file's first row is the bottom one. A top-down canvas of height 4 is therefore read
        // as rows 3, 2, 1, 0, while a bottom-up canvas is read in its own order.
        const int y = canvas.bottomUp ? row : canvas.height - 1 - row;
        for (int x = 0; x < canvas.width; ++x) {
            const painter::Pixel &p = canvas.at(x, y);
            if (depth == 8) {
                // Red alone stands for the grey level, so the canvas must hold equal channels for
                // this depth.
                bytes += static_cast<char>(canvas.byte(p.colour.r));
                continue;
            }
            bytes += static_cast<char>(canvas.byte(p.colour.b));
            bytes += static_cast<char>(canvas.byte(p.colour.g));
            bytes += static_cast<char>(canvas.byte(p.colour.r));
            if (depth == 32) bytes += static_cast<char>(canvas.byte(p.alpha));
        }
    }
    writeFile(path, bytes);
}

namespace {

// The chunk's length, type, data and the CRC over type and data.
void appendChunk(std::string &png, const char *type, const std::string &data) {
    // The length counts the data alone, not the type or the CRC.
    putBe32(png, static_cast<uint32_t>(data.size()));
    // Joining type and data lets one crc32 call cover both. The type must have at least four
    // characters, as exactly four are read from it.
    const std::string body = std::string(type, 4) + data;
    png += body;
    putBe32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(body.data()),
                                             static_cast<uInt>(body.size()))));
}

}  // namespace

void writePng(const std::string &path, const painter::Canvas &canvas) {
    std::string raw;
    for (int row = 0; row < canvas.height; ++row) {
        // PNG rows run top to bottom, so the flip is the reverse of the one in writeTga.
        const int y = canvas.bottomUp ? canvas.height - 1 - row : row;
        raw += '\0';  // no filter
        for (int x = 0; x < canvas.width; ++x) {
            const painter::Pixel &p = canvas.at(x, y);
            const double a = std::clamp(p.alpha, 0.0, 1.0);
            // Dividing by alpha undoes the premultiplication: a stored 0.25 at alpha 0.5 becomes
            // 0.5. Fully transparent pixels have no colour to recover and are written black, which
            // also avoids dividing by zero.
            for (const double c : {p.colour.r, p.colour.g, p.colour.b})
                raw += static_cast<char>(canvas.byte(a > 0 ? c / a : 0.0));
            raw += static_cast<char>(canvas.byte(a));
        }
    }
    // Goes in as the buffer's capacity and comes back from compress2 as the bytes used, hence the
    // resize below.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef *>(&packed[0]), &packedSize,
                  reinterpret_cast<const Bytef *>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        fail("writePng", path, "cannot compress the pixels");
    packed.resize(packedSize);

    std::string header;
    putBe32(header, static_cast<uint32_t>(canvas.width));
    putBe32(header, static_cast<uint32_t>(canvas.height));
    // The explicit length is needed because the literal contains zero bytes, at which a plain C
    // string would end.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits per channel, RGBA
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    writeFile(path, png);
}

namespace {

constexpr uint32_t infoHeaderBytes = 40;
// Sixteen entries of four bytes: blue, green, red and a zero.
constexpr uint32_t paletteBytes = 16 * 4;

void checkIndexed(const char *writer, const std::string &path, const IndexedImage &image) {
    // Rows in the file must fill whole 32-bit words. At side 32 a pixel row takes 16 bytes and a
    // mask row 4; at side 48 the mask row would take 6 and need padding that bitmap does not add.
    // The upper limit also lets the side fit the one-byte size fields of an icon.
    if (image.side <= 0 || image.side % 32 != 0 || image.side > 128 ||
        image.indices.size() != static_cast<size_t>(image.side) * image.side)
        fail(writer, path,
             "a " + std::to_string(image.side) + " pixel side with " +
                 std::to_string(image.indices.size()) +
                 " pixels; the side must be a multiple of 32 up to 128");
}

// BITMAPINFOHEADER, palette and the 4-bit rows, bottom row first; an icon's header counts its
// mask in the height.
std::string bitmap(const IndexedImage &image, bool withMask) {
    const uint32_t side = static_cast<uint32_t>(image.side);
    // Two pixels share a byte and eight mask bits do, so side 32 gives 512 and 128 bytes.
    const uint32_t pixelBytes = side * side / 2, maskBytes = side * side / 8;
    auto index = [&](uint32_t x, uint32_t y) { return image.indices[size_t(y) * side + x]; };
    std::string out;
    put32(out, infoHeaderBytes);
    put32(out, side);
    put32(out, withMask ? 2 * side : side);
    put16(out, 1);  // planes
    put16(out, 4);  // bits per pixel
    put32(out, 0);  // no compression
    put32(out, withMask ? pixelBytes + maskBytes : pixelBytes);
    // 72 dpi for the BMP; an icon's resolution fields must stay zero.
    const uint32_t pelsPerMetre = withMask ? 0 : 2835;
    put32(out, pelsPerMetre);
    put32(out, pelsPerMetre);
    // The number of palette entries; the zero after it marks all of them as important.
    put32(out, 16);
    put32(out, 0);
    for (const int colour : image.palette) {
        // Blue goes first, so 0x112233 is stored as 33 22 11 00.
        out += static_cast<char>(colour & 0xff);
        out += static_cast<char>((colour >> 8) & 0xff);
        out += static_cast<char>((colour >> 16) & 0xff);
        out += '\0';
    }
    // The test comes before the decrement, so the unsigned y runs from side - 1 down to 0 without
    // wrapping. The left pixel takes the high four bits: indices 3 and 10 make 0x3a. Each index
    // must be below 16 to stay within its half.
    for (uint32_t y = side; y-- > 0;)
        for (uint32_t x = 0; x < side; x += 2)
            out += static_cast<char>(index(x, y) << 4 | index(x + 1, y));
    if (withMask) {
        // Set bits are see-through.
        for (uint32_t y = side; y-- > 0;) {
            for (uint32_t x = 0; x < side; x += 8) {
                // The leftmost pixel is the highest bit: if just the first and last of the eight
                // are background, the byte is 0x81.
                uint8_t bits = 0;
                for (uint32_t b = 0; b < 8; ++b)
                    if (index(x + b, y) == 0) bits = uint8_t(bits | (0x80u >> b));
                out += static_cast<char>(bits);
            }
        }
    }
    return out;
}

}  // namespace

void writeIco(const std::string &path, const IndexedImage &image) {
    checkIndexed("writeIco", path, image);
    const std::string dib = bitmap(image, true);
    std::string ico;
    put16(ico, 0);
    put16(ico, 1);  // an icon, not a cursor
    put16(ico, 1);  // one image
    ico += static_cast<char>(image.side);
    ico += static_cast<char>(image.side);
    ico += static_cast<char>(16);  // colours
    ico += '\0';
    put16(ico, 1);  // planes
    put16(ico, 4);  // bits per pixel
    put32(ico, static_cast<uint32_t>(dib.size()));
    // Offset 22, counted from the start of the file. It holds only while there is a single
    // directory entry.
    put32(ico, 6 + 16);  // the image follows the one directory entry
    writeFile(path, ico + dib);
}

void writeBmp(const std::string &path, const IndexedImage &image) {
    checkIndexed("writeBmp", path, image);
    const std::string dib = bitmap(image, false);
    std::string bmp = "BM";
    // The file size includes the 14-byte file header: side 32 gives 14 + 40 + 64 + 512 = 630.
    put32(bmp, static_cast<uint32_t>(14 + dib.size()));
    put32(bmp, 0);
    // The pixels start at 118, after both headers and the palette.
    put32(bmp, 14 + infoHeaderBytes + paletteBytes);
    writeFile(path, bmp + dib);
}

// ---- sound ----

void writeWav(const std::string &path, const std::vector<double> &samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes of the 44-byte header: 100 samples give 200
    // data bytes and 236 here.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second, followed by bytes per sample frame and bits per sample. All three follow
    // from mono 16-bit and must change together.
    put32(out, static_cast<uint32_t>(sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (const double v : samples) {
        // Clamping first keeps loud samples from wrapping round to the opposite sign. The scale is
        // symmetric, so -1 gives -32767 and -32768 is not used; 0.5 gives 16384, as halves round
        // away from zero.
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767);
        put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(q))));
    }
    writeFile(path, out);
}

// ---- models and walk areas ----

namespace {

// Short, fixed text for a number: four decimals, no trailing zeros, no negative zero.
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", double(v));
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The zero stripping above stops at the point, so 100.0000 turns into "100." and then "100",
    // keeping its whole-number zeros. A tiny negative such as -0.00001 arrives here as "-0." and
    // leaves as "0".
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

std::string fm1Text(const Mesh &mesh) {
    // Grouping by material keeps the switches, which are what makes drawing slow, to one per
    // material. Materials keep the order in which they were first used.
    std::vector<MeshTriangle> tris = mesh.triangles;
    // The stable sort keeps triangles of one material in their mesh order, so the same mesh gives
    // the same text each time.
    std::stable_sort(tris.begin(), tris.end(), [](const MeshTriangle &a, const MeshTriangle &b) {
        return a.material < b.material;
    });
    // Numbers are written rounded to four decimals; a sliver that rounding flattens or turns
    // over is left out.
    auto rounded = [](float v) { return std::strtof(number(v).c_str(), nullptr); };
    // Judges the triangle by the values the file will hold. Its face normal must point to the same
    // side as the sum of its vertex normals; a flat triangle has a zero face normal and fails too.
    // Corners (0,0,0), (1,0,0) and (0.5,0.00004,0) round onto one line, so that triangle goes.
    auto survives = [&](const MeshTriangle &tri) {
        Vec3 p[3], n{0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            p[k] = {rounded(tri.v[k].p.x), rounded(tri.v[k].p.y), rounded(tri.v[k].p.z)};
            n = n + Vec3{rounded(tri.v[k].n.x), rounded(tri.v[k].n.y), rounded(tri.v[k].n.z)};
        }
        const Vec3 g = cross(p[1] - p[0], p[2] - p[0]);
        return dot(g, n) > 0;
    };
    // Dropping comes before materials are collected, so a material whose triangles all vanish is
    // not written.
    tris.erase(std::remove_if(tris.begin(), tris.end(),
                              [&](const MeshTriangle &t) { return !survives(t); }),
               tris.end());
    // The rounded values go to the model writer, whose shortest text for each is the
    // four-decimal one.
    Fm1Part part;
    // Matches no valid material index, so the first triangle always brings its material with it.
    int current = -1;
    for (const MeshTriangle &tri : tris) {
        ModelTriangle out{};
        // Means that the triangle keeps the material set by an earlier one.
        out.material = noMaterial;
        if (tri.material != current) {
            const Material &m = mesh.materials.at(size_t(tri.material));
            ModelMaterial material{};
            for (size_t k = 0; k < 4; ++k) {
                material.ambientDiffuse[k] = rounded(m.diffuse[k]);
                material.specular[k] = rounded(m.specular[k]);
            }
            // Materials are renumbered by their place in the part: if the mesh uses 0 and 2, they
            // become 0 and 1. The index is taken before the push, while size() still equals the
            // new entry's position.
            out.material =
                static_cast<uint8_t>(std::min<size_t>(part.materials.size(), noMaterial));
            part.materials.push_back(material);
            current = tri.material;
        }
        for (size_t k = 0; k < 3; ++k) {
            const MeshVertex &v = tri.v[k];
            out.corners[k].normal = {rounded(v.n.x), rounded(v.n.y), rounded(v.n.z)};
            out.corners[k].vertex = {rounded(v.p.x), rounded(v.p.y), rounded(v.p.z)};
            out.corners[k].texCoord = {rounded(v.s), rounded(v.t)};
        }
        part.triangles.push_back(out);
    }
    std::string text, why;
    // This is the model writer's overload, which reports failure by its result and puts the reason
    // in why. No path is known at this point, so the message carries none.
    if (!fm1Text({part}, mesh.textured, text, why)) {
        std::fprintf(stderr, "fm1Text: %s\n", why.c_str());
        std::exit(1);
    }
    return text;
}

void writeModel(const std::string &path, const Mesh &mesh) {
    writeFile(path, fm1Text(mesh));
}

void writeOutline(const std::string &path, const std::vector<std::array<float, 2>> &points) {
    // The count comes first and is 0 for an empty outline, which still produces a file.
    std::string text = std::to_string(points.size()) + "\n";
    for (const std::array<float, 2> &p : points) {
        char line[64];
        std::snprintf(line, sizeof line, "%.2f %.2f\n", double(p[0]), double(p[1]));
        text += line;
    }
    writeFile(path, text);
}
