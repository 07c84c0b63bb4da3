// SPDX-License-Identifier: MIT
// picture.cpp -- RGB pictures: PNG files, frame read-back and picture comparison
#include "picture.h"

#include <GL/gl.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Moves RGB pictures between PNG files, the GL framebuffer and memory, and measures how two of
// them differ. The functions rely on tightly packed three-byte pixels with the top row first, so
// PNG rows map straight across while GL rows are flipped. Writing emits unfiltered rows in a
// single IDAT chunk; reading joins the IDAT chunks it meets, unpacks them, undoes the row filters
// and drops alpha. Comparison and difference picture share one distance measure, so for the same
// threshold the counts and the colours agree. Reading a frame needs a current GL context.
const std::string pngSignature = "\x89PNG\r\n\x1a\n";

void putBe32(std::string &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xff));
}

uint32_t getBe32(const std::string &in, size_t at) {
    uint32_t v = 0;
    // The cast to uint8_t keeps bytes above 127 from being sign-extended into the higher bits. The
    // caller makes sure that four bytes exist at this position.
    for (size_t k = 0; k < 4; ++k) v = (v << 8) | uint8_t(in[at + k]);
    return v;
}

void appendChunk(std::string &png, const char *type, const std::string &data) {
    putBe32(png, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    putBe32(png,
            uint32_t(crc32(0, reinterpret_cast<const Bytef *>(body.data()), uInt(body.size()))));
}

// PNG's Paeth predictor from the left (a), upper (b) and upper-left (c) bytes: whichever is
// nearest to a + b - c. Ties go to a, then b, and that order must stay or files decode wrongly.
// For 50, 60 and 55 the estimate is 55, so c is chosen.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

int distance(const uint8_t *a, const uint8_t *b) {
    // The bytes are promoted to int before subtracting, so differences can go negative without
    // wrapping. (10,20,30) against (12,15,30) gives 5.
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

}  // namespace

bool writePng(const std::string &path, const Picture &picture) {
    const size_t rowBytes = size_t(picture.width) * 3;
    std::string raw;
    // One filter byte precedes each row, so a 2 by 2 picture needs 2 * (6 + 1) = 14 bytes.
    raw.reserve(size_t(picture.height) * (rowBytes + 1));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back('\0');  // no filter
        raw.append(reinterpret_cast<const char *>(&picture.rgb[size_t(y) * rowBytes]), rowBytes);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    // Level 6 packs these pictures nearly as tight as 9 in a fraction of the time.
    if (compress2(reinterpret_cast<Bytef *>(&packed[0]), &packedSize,
                  reinterpret_cast<const Bytef *>(raw.data()), uLong(raw.size()), 6) != Z_OK) {
        std::fprintf(stderr, "writePng: %s: compression failed\n", path.c_str());
        return false;
    }
    packed.resize(packedSize);

    std::string png = pngSignature;
    std::string header;
    putBe32(header, uint32_t(picture.width));
    putBe32(header, uint32_t(picture.height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "writePng: cannot open %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // The file is closed even after a short write. Buffered bytes may reach the disk only here, so
    // a failed close counts as a failed write.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) std::fprintf(stderr, "writePng: cannot write %s\n", path.c_str());
    return written && closed;
}

// The picture is assigned only after everything has decoded, so a failed read leaves the caller's
// picture unchanged.
bool readPng(const std::string &path, Picture &picture, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file shorter than the signature compares unequal, so empty files are turned away here too.
    if (file.compare(0, pngSignature.size(), pngSignature) != 0) {
        error = path + " is not a PNG file";
        return false;
    }
    uint32_t width = 0, height = 0;
    int channels = 0;
    std::string packed;
    // Twelve bytes are the length, type and CRC fields, the least a chunk can take.
    for (size_t at = pngSignature.size(); at + 12 <= file.size();) {
        const uint32_t length = getBe32(file, at);
        // The loop condition guarantees that this subtraction cannot go below zero. Adding length
        // to the position instead could overflow where size_t has 32 bits.
        if (length > file.size() - at - 12) {
            error = path + ": a chunk runs past the end of the file";
            return false;
        }
        const std::string type = file.substr(at + 4, 4);
        const std::string data = file.substr(at + 8, length);
        at += 12 + size_t(length);
        if (type == "IHDR") {
            if (data.size() != 13) {
                error = path + ": bad IHDR";
                return false;
            }
            width = getBe32(data, 0);
            height = getBe32(data, 4);
            const int depth = uint8_t(data[8]), colour = uint8_t(data[9]);
            const int interlace = uint8_t(data[12]);
            // Zero marks a colour type that is not read, and after the loop it also tells that no
            // IHDR was met.
            channels = colour == 2 ? 3 : colour == 6 ? 4 : 0;
            // The size limits bound the allocations below: at most 16384 * 16384 * 4 bytes plus
            // one per row, about 1 GiB, which still fits a 32-bit length.
            if (depth != 8 || channels == 0 || interlace != 0 || width == 0 || height == 0 ||
                width > 16384 || height > 16384) {
                error = path + ": only 8-bit RGB or RGBA pictures without interlacing are read";
                return false;
            }
        } else if (type == "IDAT") {
            // The chunks are pieces of one zlib stream and may split it anywhere, so they can only
            // be unpacked once joined.
            packed += data;
        } else if (type == "IEND") {
            break;
        }
    }
    if (channels == 0) {
        error = path + ": no IHDR";
        return false;
    }
    const size_t stride = size_t(width) * channels;
    std::vector<uint8_t> raw(size_t(height) * (stride + 1));
    uLongf rawSize = uLongf(raw.size());
    // A stream too long for the buffer makes uncompress fail; one that ends early succeeds with a
    // smaller rawSize, which the second test catches.
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef *>(packed.data()),
                   uLong(packed.size())) != Z_OK ||
        rawSize != raw.size()) {
        error = path + ": the picture data does not unpack to its size";
        return false;
    }
    std::vector<uint8_t> pixels(size_t(height) * stride);
    for (size_t y = 0; y < height; ++y) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t *src = &raw[y * (stride + 1) + 1];
        uint8_t *row = &pixels[y * stride];
        // Points into the rebuilt pixels, not the filtered input, so rows have to be decoded from
        // the top down.
        const uint8_t *up = y > 0 ? &pixels[(y - 1) * stride] : nullptr;
        for (size_t k = 0; k < stride; ++k) {
            // Neighbours are the same channel one pixel away, hence the step of channels bytes.
            // Those outside the picture count as 0.
            const int a = k >= size_t(channels) ? row[k - channels] : 0;
            const int b = up ? up[k] : 0;
            const int c = (up && k >= size_t(channels)) ? up[k - channels] : 0;
            int predictor = 0;
            switch (filter) {
                case 0:
                    predictor = 0;
                    break;
                case 1:
                    predictor = a;
                    break;
                case 2:
                    predictor = b;
                    break;
                case 3:
                    // The sum is an int, so it does not wrap before halving: 200 and 101 give 150.
                    predictor = (a + b) / 2;
                    break;
                case 4:
                    predictor = paeth(a, b, c);
                    break;
                default:
                    error = path + ": unknown row filter " + std::to_string(filter);
                    return false;
            }
            // Filters work modulo 256, so the narrowing is intended: 200 + 100 is stored as 44.
            row[k] = uint8_t(src[k] + predictor);
        }
    }
    picture.width = int(width);
    picture.height = int(height);
    picture.rgb.resize(size_t(width) * height * 3);
    // Copies the first three bytes of each pixel; the RGB values are not blended with the alpha
    // that is left behind.
    for (size_t p = 0; p < size_t(width) * height; ++p)
        std::memcpy(&picture.rgb[p * 3], &pixels[p * channels], 3);
    return true;
}

Picture readFrame(int width, int height, bool front) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    GLint readBuffer = GL_BACK;
    // Saved so that the caller's choice of read buffer can be put back after the read.
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(front ? GL_FRONT : GL_BACK);
    // With GL's default alignment of 4, rows would be padded: a width of 5 would take 16 bytes a
    // row instead of 15 and overrun the vector. The setting stays in force after the return.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(GLenum(readBuffer));
    // GL's rows run bottom to top.
    picture.rgb.resize(pixels.size());
    const size_t rowBytes = size_t(width) * 3;
    for (int row = 0; row < height; ++row)
        std::memcpy(&picture.rgb[size_t(row) * rowBytes],
                    &pixels[size_t(height - 1 - row) * rowBytes], rowBytes);
    return picture;
}

// Needs 0 <= top <= bottom <= height. Rows 2 to 5 give a picture 3 high, and equal bounds give an
// empty one.
Picture pictureRows(const Picture &picture, int top, int bottom) {
    Picture out;
    out.width = picture.width;
    out.height = bottom - top;
    const size_t rowBytes = size_t(picture.width) * 3;
    out.rgb.assign(picture.rgb.begin() + std::ptrdiff_t(size_t(top) * rowBytes),
                   picture.rgb.begin() + std::ptrdiff_t(size_t(bottom) * rowBytes));
    return out;
}

PictureDifference comparePictures(const Picture &a, const Picture &b, int threshold) {
    PictureDifference d;
    // Stops at the shorter picture. Pixels are paired by position in the array, so the result is
    // meaningful only for equal widths.
    const size_t n = std::min(a.rgb.size(), b.rgb.size()) / 3;
    for (size_t p = 0; p < n; ++p) {
        const int dist = distance(&a.rgb[p * 3], &b.rgb[p * 3]);
        d.maxDistance = std::max(d.maxDistance, dist);
        if (dist > 0) ++d.anyDifferent;
        // A distance equal to the threshold does not count here. With threshold 2, distances 0, 1,
        // 2 and 5 give maxDistance 5, anyDifferent 3 and differing 1.
        if (dist > threshold) ++d.differing;
    }
    return d;
}

Picture differencePicture(const Picture &a, const Picture &b, int threshold) {
    Picture out;
    out.width = a.width;
    out.height = a.height;
    // Starts black, so pixels of a that have no partner in b stay black.
    out.rgb.assign(a.rgb.size(), 0);
    const size_t n = std::min(a.rgb.size(), b.rgb.size()) / 3;
    for (size_t p = 0; p < n; ++p) {
        const uint8_t *pa = &a.rgb[p * 3];
        const int dist = distance(pa, &b.rgb[p * 3]);
        uint8_t *o = &out.rgb[p * 3];
        if (dist > threshold) {
            o[0] = 255;
        } else if (dist > 0) {
            o[0] = 255;
            o[1] = 255;
        } else {
            // A quarter of the mean brightness: (200 + 100 + 60) / 12 = 30. The result is at most
            // 63, so the marked pixels stand out.
            const uint8_t grey = uint8_t((pa[0] + pa[1] + pa[2]) / 12);
            o[0] = o[1] = o[2] = grey;
        }
    }
    return out;
}
