// SPDX-License-Identifier: MIT
// texture.cpp -- PNG, JPEG and TGA textures, in files or embedded, written as the TGA the game
// uploads
#include "texture.h"

#include <assimp/scene.h>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Its size also tells decodePng where the first chunk starts.
const std::string pngSignature = "\x89PNG\r\n\x1a\n";

// Big-endian, as PNG stores its numbers: 0, 0, 1, 0 gives 256. Each char passes through uint8_t
// first, or a byte from 0x80 up could be sign-extended and spoil the higher bits. The caller makes
// sure that four bytes are there.
uint32_t be32(const std::string &bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

int paeth(int a, int b, int c) {
    // Picks the neighbour closest to a + b - c, with ties going to a, then b. For a = 10, b = 20,
    // c = 12 the estimate is 18, the distances are 8, 2 and 6, and b wins.
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An empty file counts as read and gives empty bytes; the decoders then turn it down.
bool readBytes(const std::string &path, std::string &bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// OBJ files from Windows name their textures with backslashes.
std::filesystem::path besideModel(const std::string &modelPath, std::string texturePath) {
    std::replace(texturePath.begin(), texturePath.end(), '\\', '/');
    // An absolute texture path replaces the model's folder here, as std::filesystem joins paths.
    return std::filesystem::path(modelPath).parent_path() / texturePath;
}

// An uncompressed TGA of the kinds the game reads (grey, BGR, BGRA), such as export names.
bool decodeTga(const std::string &bytes, TextureImage &image) {
    // The size test comes first because the header fields are read by fixed position. Run-length
    // packed kinds and files with a colour map are refused.
    if (bytes.size() < 18 || (bytes[2] != 2 && bytes[2] != 3) || bytes[1] != 0) return false;
    const int width = uint8_t(bytes[12]) | uint8_t(bytes[13]) << 8,
              height = uint8_t(bytes[14]) | uint8_t(bytes[15]) << 8, depth = uint8_t(bytes[16]);
    const bool topFirst = (uint8_t(bytes[17]) & 0x20) != 0;
    // Byte 0 is the length of an optional text between the header and the pixels.
    const size_t channels = size_t(depth / 8), start = 18 + size_t(uint8_t(bytes[0]));
    // Refuses a file shorter than its header promises, which is what keeps the pixel loop inside
    // bytes. The product is taken in size_t, since 65535 x 65535 x 4 would overflow an int.
    if ((depth != 8 && depth != 24 && depth != 32) || width == 0 || height == 0 ||
        bytes.size() < start + size_t(width) * size_t(height) * channels)
        return false;
    image.width = width;
    image.height = height;
    // Alpha starts at 255, so grey and 24-bit images come out opaque without setting it.
    image.rgba.assign(size_t(width) * size_t(height) * 4, 255);
    for (size_t row = 0; row < size_t(height); ++row) {
        // TextureImage holds the top row first, so a file that starts at the bottom is turned
        // over: of 4 rows, row 0 goes to y = 3.
        const size_t y = topFirst ? row : size_t(height) - 1 - row;
        for (size_t x = 0; x < size_t(width); ++x) {
            const uint8_t *s = reinterpret_cast<const uint8_t *>(bytes.data()) + start +
                               (row * size_t(width) + x) * channels;
            uint8_t *d = &image.rgba[(y * size_t(width) + x) * 4];
            if (channels == 1) {
                d[0] = d[1] = d[2] = s[0];
                continue;
            }
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            if (channels == 4) d[3] = s[3];
        }
    }
    return true;
}

// libjpeg reports a damaged file through error_exit, which must not return: it jumps back
// here with the library's own words for what is wrong.
struct JpegErrors {
    // Must stay the first member: jpegFailed gets a pointer to it and casts that to the whole
    // record.
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    JpegErrors *errors = reinterpret_cast<JpegErrors *>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->back, 1);
}

// Nothing with a destructor lives between the setjmp and the jumps to it: the rows go into
// the image, made before, and the decompressor is a C record.
bool decodeJpeg(const std::string &bytes, TextureImage &image, std::string &why) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    // The handlers are set before jpeg_create_decompress, because that call can already report an
    // error through them.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.output_message = [](j_common_ptr) {};  // warnings stay quiet
    // setjmp gives 0 on the first pass and 1 when jpegFailed jumps back, so this block runs only
    // after a failure. It has to precede the libjpeg calls that may fail.
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        why = std::string("not a JPEG libjpeg reads: ") + errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // libjpeg-turbo gives grey and colour JPEGs as RGBA; a CMYK one ends in its message.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    image.width = int(info.output_width);
    image.height = int(info.output_height);
    // Sized in full before the loop, as libjpeg writes each row straight into it, four bytes to a
    // pixel.
    image.rgba.resize(size_t(info.output_width) * info.output_height * 4);
    // jpeg_read_scanlines moves output_scanline on, which ends the loop and picks the next row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &image.rgba[size_t(info.output_scanline) * info.output_width * 4];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool decodeBytes(const std::string &bytes, const std::string &name, TextureImage &image,
                 std::string &why) {
    if (bytes.compare(0, pngSignature.size(), pngSignature) == 0)
        return decodePng(bytes, image, why);
    // A TGA has no signature at its start, so it is known by its name, in lower case only. A
    // failed decodeTga leaves the image untouched, and the bytes go on to the JPEG test.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tga") == 0 && decodeTga(bytes, image))
        return true;
    if (bytes.size() > 2 && uint8_t(bytes[0]) == 0xff && uint8_t(bytes[1]) == 0xd8) {
        if (decodeJpeg(bytes, image, why)) return true;
        why = name + ": " + why;
    } else
        why = name + " is neither a PNG nor an uncompressed TGA";
    return false;
}

}  // namespace

bool decodePng(const std::string &bytes, TextureImage &image, std::string &why) {
    if (bytes.compare(0, pngSignature.size(), pngSignature) != 0) {
        why = "not a PNG file";
        return false;
    }
    uint32_t width = 0, height = 0;
    int depth = 0, type = -1, interlace = 0;
    std::string palette, transparency, packed;
    // A chunk is 4 bytes of length, 4 of kind, the data and 4 of checksum, so 12 bytes are the
    // least one can take.
    for (size_t at = pngSignature.size(); at + 12 <= bytes.size();) {
        const uint32_t length = be32(bytes, at);
        // The loop condition keeps this subtraction from going below zero, and adding length to at
        // instead could wrap where size_t is 32 bits.
        if (length > bytes.size() - at - 12) {
            why = "a chunk runs past the end of the file";
            return false;
        }
        const std::string kind = bytes.substr(at + 4, 4);
        const std::string data = bytes.substr(at + 8, length);
        at += 12 + size_t(length);
        // A header that is missing or too short leaves type at -1, which the check after the loop
        // refuses.
        if (kind == "IHDR" && data.size() >= 13) {
            width = be32(data, 0);
            height = be32(data, 4);
            depth = uint8_t(data[8]);
            type = uint8_t(data[9]);
            interlace = uint8_t(data[12]);
        } else if (kind == "PLTE") {
            palette = data;
        } else if (kind == "tRNS") {
            transparency = data;
        } else if (kind == "IDAT") {
            // The pieces form a single zlib stream cut at arbitrary places, so they are joined
            // before unpacking.
            packed += data;
        } else if (kind == "IEND") {
            break;
        }
    }
    // Samples per pixel by PNG colour type; 0 marks the numbers that PNG does not define.
    static const int channelsOf[] = {1, 0, 3, 1, 2, 0, 4};
    // The range of type is tested before it serves as an index. The size limit holds the RGBA
    // image to 1 GiB at most.
    if (type < 0 || type > 6 || channelsOf[type] == 0 || depth != 8 || interlace != 0 ||
        width == 0 || height == 0 || width > 16384 || height > 16384) {
        why = "only PNGs of 8-bit samples without interlacing are read (this one: type " +
              std::to_string(type) + ", depth " + std::to_string(depth) + ")";
        return false;
    }
    const size_t channels = size_t(channelsOf[type]);
    const size_t stride = size_t(width) * channels;
    // Each row is led by a byte naming its filter: 10 x 2 pixels of RGB take (30 + 1) x 2 = 62
    // bytes.
    std::string raw((stride + 1) * height, '\0');
    uLongf rawSize = uLongf(raw.size());
    // rawSize goes in as the room available and comes back as the bytes written, so data that is
    // too short is refused as well as data that is too long.
    if (uncompress(reinterpret_cast<Bytef *>(&raw[0]), &rawSize,
                   reinterpret_cast<const Bytef *>(packed.data()), uLong(packed.size())) != Z_OK ||
        rawSize != raw.size()) {
        why = "the image data does not unpack";
        return false;
    }
    std::vector<uint8_t> samples(stride * height);
    for (size_t y = 0; y < height; ++y) {
        const int filter = uint8_t(raw[y * (stride + 1)]);
        const uint8_t *in = reinterpret_cast<const uint8_t *>(raw.data()) + y * (stride + 1) + 1;
        uint8_t *row = &samples[y * stride];
        const uint8_t *up = y > 0 ? row - stride : nullptr;
        for (size_t x = 0; x < stride; ++x) {
            // The left, upper and upper-left neighbours of the same channel, with 0 beyond the
            // edges. They come from samples already restored, so rows and bytes must be handled in
            // this order.
            const int a = x >= channels ? row[x - channels] : 0, b = up ? up[x] : 0,
                      c = up && x >= channels ? up[x - channels] : 0;
            // Indexed by the filter number. The average is taken in int, so 200 and 100 give 150
            // without wrapping.
            const int predictors[] = {0, a, b, (a + b) / 2, paeth(a, b, c)};
            if (filter > 4) {
                why = "row " + std::to_string(y) + " has unknown filter " + std::to_string(filter);
                return false;
            }
            // The sum is meant to wrap at 256: 250 + 10 becomes 4.
            row[x] = uint8_t(in[x] + predictors[filter]);
        }
    }
    image.width = int(width);
    image.height = int(height);
    image.rgba.assign(size_t(width) * height * 4, 255);
    for (size_t p = 0; p < size_t(width) * height; ++p) {
        const uint8_t *s = &samples[p * channels];
        uint8_t *d = &image.rgba[p * 4];
        if (type == 3) {
            // Colour 2 needs palette bytes 6 to 8, so a palette of 9 bytes allows it and refuses
            // colour 3.
            if (size_t(s[0]) * 3 + 2 >= palette.size()) {
                why = "a pixel names colour " + std::to_string(s[0]) + " past the palette";
                return false;
            }
            for (size_t k = 0; k < 3; ++k) d[k] = uint8_t(palette[size_t(s[0]) * 3 + k]);
            // The transparency list may be shorter than the palette; colours past its end stay
            // opaque.
            if (s[0] < transparency.size()) d[3] = uint8_t(transparency[s[0]]);
        } else if (channels <= 2) {
            d[0] = d[1] = d[2] = s[0];
            if (channels == 2) d[3] = s[1];
        } else {
            std::copy(s, s + channels, d);
        }
    }
    return true;
}

bool writeTextureTga(const aiScene *scene, const std::string &modelPath,
                     const std::string &texturePath, const std::string &tgaPath, std::string &why) {
    TextureImage image;
    // Null when the scene holds no such texture, and the name is then taken as a file path.
    const aiTexture *embedded = scene->GetEmbeddedTexture(texturePath.c_str());
    if (embedded && embedded->mHeight == 0) {
        // Compressed, as the file it was: mWidth counts its bytes.
        const std::string bytes(reinterpret_cast<const char *>(embedded->pcData), embedded->mWidth);
        if (!decodeBytes(bytes, "the embedded texture", image, why)) return false;
    } else if (embedded) {
        image.width = int(embedded->mWidth);
        image.height = int(embedded->mHeight);
        for (size_t p = 0; p < size_t(embedded->mWidth) * embedded->mHeight; ++p) {
            const aiTexel &t = embedded->pcData[p];
            image.rgba.insert(image.rgba.end(), {t.r, t.g, t.b, t.a});
        }
    } else {
        const std::filesystem::path path = besideModel(modelPath, texturePath);
        std::string bytes;
        if (!readBytes(path.string(), bytes)) {
            why = "cannot read " + path.string();
            return false;
        }
        if (!decodeBytes(bytes, path.string(), image, why)) return false;
    }
    // The position is worked out from the address of v, so v has to be a reference into the
    // vector. Bytes other than each pixel's fourth pass unseen.
    const bool opaque = std::all_of(image.rgba.begin(), image.rgba.end(), [&](const uint8_t &v) {
        return (&v - image.rgba.data()) % 4 != 3 || v == 255;
    });
    // The game uploads with GL's default row alignment of 4 bytes: 24-bit rows of another
    // length would be read askew, so such an image is written with 32 bits.
    const size_t depth = opaque && (size_t(image.width) * 3) % 4 == 0 ? 3 : 4;
    std::string tga(18, '\0');
    tga[2] = 2;  // uncompressed true colour
    // Low byte first: a width of 300 is written as 44, then 1.
    tga[12] = char(image.width & 0xff);
    tga[13] = char(image.width >> 8);
    tga[14] = char(image.height & 0xff);
    tga[15] = char(image.height >> 8);
    tga[16] = char(depth * 8);
    tga[17] = char(depth == 4 ? 8 : 0);  // alpha bits; origin bottom left
    // Bottom row first: texture coordinate t counts from the bottom, as the scene's do.
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t *p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            // TGA stores blue, green, red, so the order is reversed from the image's.
            tga += char(p[2]);
            tga += char(p[1]);
            tga += char(p[0]);
            if (depth == 4) tga += char(p[3]);
        }
    std::ofstream out(tgaPath, std::ios::binary);
    out.write(tga.data(), std::streamsize(tga.size()));
    // Closing flushes what is still buffered, so the test below also catches a write that fails at
    // the end, and a file that never opened.
    out.close();
    if (!out) {
        why = "cannot write " + tgaPath;
        return false;
    }
    return true;
}
