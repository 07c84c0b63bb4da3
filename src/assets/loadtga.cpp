// SPDX-License-Identifier: MIT
// loadtga.cpp -- reads the raw pixels of uncompressed 8-, 24- and 32-bit TGA images
#include "loadtga.h"

#include <GL/glext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t headerSize = 18;

// The stream is closed on every way out.
unsigned char *fail(FILE *file, unsigned char *pixels = nullptr) {
    free(pixels);
    fclose(file);
    return nullptr;
}

}  // namespace

unsigned char *gltLoadTGA(const char *fileName, GLint *width, GLint *height, GLint *components,
                          GLenum *format) {
    *width = 0;
    *height = 0;
    *format = GL_BGR_EXT;
    *components = GL_RGBA8;

    FILE *file = fileName ? fopen(fileName, "rb") : nullptr;
    if (!file) return nullptr;

    unsigned char header[headerSize];
    if (fread(header, 1, headerSize, file) != headerSize) return fail(file);

    *width = GLint(header[12] | (header[13] << 8));
    *height = GLint(header[14] | (header[15] << 8));
    int depth = header[16];
    if (depth != 8 && depth != 24 && depth != 32) return fail(file);

    // Up to 65535 x 65535 x 4 bytes: the size is worked out wide and must
    // still fit a signed 32-bit count.
    int64_t size = int64_t(*width) * int64_t(*height) * (depth / 8);
    if (size <= 0 || size > INT32_MAX) return fail(file);
    unsigned char *pixels = static_cast<unsigned char *>(malloc(size_t(size)));
    if (!pixels) return fail(file);
    if (fread(pixels, 1, size_t(size), file) != size_t(size)) return fail(file, pixels);

    switch (depth) {
        case 24:
            *format = GL_BGR_EXT;
            *components = GL_RGB8;
            break;
        case 32:
            *format = GL_BGRA_EXT;
            *components = GL_RGBA8;
            break;
        default:
            *format = GL_LUMINANCE;
            *components = GL_LUMINANCE8;
            break;
    }
    fclose(file);
    return pixels;
}
