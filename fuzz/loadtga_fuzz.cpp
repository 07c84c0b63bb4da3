// SPDX-License-Identifier: MIT
// loadtga_fuzz.cpp -- any bytes as a TGA file: the result must be what its header says, and upload
// whole
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <sanitizer/allocator_interface.h>

#include <cstring>

#include "fuzzinput.h"
#include "glstub.h"
#include "loadtga.h"

namespace {

constexpr size_t headerSize = 18;

struct Layout {
    int depth;
    size_t bytesPerPixel;
    GLenum format;
    GLint components;
};
constexpr Layout layouts[] = {
    {24, 3, GL_BGR_EXT, GL_RGB8},
    {32, 4, GL_BGRA_EXT, GL_RGBA8},
    {8, 1, GL_LUMINANCE, GL_LUMINANCE8},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *path = writeInput(data, size);
    GLint width = -1, height = -1, components = -1;
    GLenum format = 0;
    unsigned char *pixels = gltLoadTGA(path, &width, &height, &components, &format);

    // What the header says, read here independently of the loader.
    const Layout *layout = nullptr;
    GLint headerWidth = 0, headerHeight = 0;
    if (size >= headerSize) {
        headerWidth = data[12] | (data[13] << 8);
        headerHeight = data[14] | (data[15] << 8);
        for (const Layout &candidate : layouts)
            if (candidate.depth == data[16]) layout = &candidate;
    }
    fuzzCheck(width == headerWidth && height == headerHeight, "size %dx%d, header says %dx%d",
              width, height, headerWidth, headerHeight);
    const size_t bytes = layout ? size_t(width) * size_t(height) * layout->bytesPerPixel : 0;
    const bool readable =
        layout && bytes > 0 && bytes <= size_t(INT32_MAX) && size - headerSize >= bytes;
    fuzzCheck((pixels != nullptr) == readable, "result %p for a %s file", pixels,
              readable ? "readable" : "unreadable");
    if (!pixels) {
        fuzzCheck(format == GL_BGR_EXT && components == GL_RGBA8,
                  "failure with format 0x%x, components 0x%x", format, components);
        return 0;
    }
    fuzzCheck(format == layout->format && components == layout->components,
              "depth %d gave format 0x%x, components 0x%x", layout->depth, format, components);
    // The block is exactly width x height x bytes per pixel, holding the file's
    // bytes as stored, and the upload reads all of it.
    fuzzCheck(__sanitizer_get_allocated_size(pixels) == bytes, "a block of %zu bytes for %zu",
              __sanitizer_get_allocated_size(pixels), bytes);
    fuzzCheck(memcmp(pixels, data + headerSize, bytes) == 0, "pixels differ from the file");
    glTraceReset();
    GLint failed = gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format,
                                     GL_UNSIGNED_BYTE, pixels);
    fuzzCheck(mipmapCalls == 1 && mipmapPixels == pixels && mipmapBytes == bytes,
              "the upload read %zu bytes of %zu (error %d)", mipmapBytes, bytes, failed);
    free(pixels);
    return 0;
}
