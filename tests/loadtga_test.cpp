// SPDX-License-Identifier: MIT
// loadtga_test.cpp -- the TGA reader against small fixture files of every accepted and refused kind
#include "loadtga.h"

#include <GL/glext.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testsupport.h"

namespace {

// The size in the header and the number of bytes written are set separately, so a row can promise
// more than its file holds: 8 by 8 at depth 24 needs 192 bytes, and "cut inside the pixels" writes
// 100. The last three fields are the expected result.
struct TgaFile {
    const char *name;
    int width, height, depth;  // as the header says
    size_t pixelBytes;         // pixel bytes actually written after the header
    std::string trailing;      // written after the pixels
    bool otherFieldsSet;       // image-ID length, type, origin and descriptor filled in
    bool loads;
    GLenum format;
    GLint components;
};

// A refused file reports this pair, which no loading row has: GL_BGR_EXT otherwise comes with
// GL_RGB8, and GL_RGBA8 with GL_BGRA_EXT.
constexpr GLenum failedFormat = GL_BGR_EXT;
constexpr GLint failedComponents = GL_RGBA8;

std::vector<TgaFile> tgaFiles() {
    // A loading row needs pixelBytes equal to width * height * depth / 8, with no row padding: 3 *
    // 5 * 3 = 45. The row just over 2 GiB needs 26755 * 26755 * 3 = 2147490075 bytes, 6427 more
    // than 2^31, so a signed 32-bit size would turn negative. The depth 16 row holds all its 24
    // bytes, so only the depth can refuse it.
    return {
        {"depth 24", 64, 64, 24, 12288, "", false, true, GL_BGR_EXT, GL_RGB8},
        {"depth 32", 64, 64, 32, 16384, "", false, true, GL_BGRA_EXT, GL_RGBA8},
        {"depth 8", 64, 64, 8, 4096, "", false, true, GL_LUMINANCE, GL_LUMINANCE8},
        {"odd size depth 24", 3, 5, 24, 45, "", false, true, GL_BGR_EXT, GL_RGB8},
        {"wide depth 32", 300, 1, 32, 1200, "", false, true, GL_BGRA_EXT, GL_RGBA8},
        {"trailing footer ignored", 2, 2, 24, 12,
         std::string(8, '\0') + std::string("TRUEVISION-XFILE.\0", 18), false, true, GL_BGR_EXT,
         GL_RGB8},
        {"other header fields ignored", 4, 2, 32, 32, "", true, true, GL_BGRA_EXT, GL_RGBA8},
        {"depth 16 fails", 4, 3, 16, 24, "", false, false, failedFormat, failedComponents},
        {"depth 0 fails", 4, 3, 0, 0, "", false, false, failedFormat, failedComponents},
        {"depth 33 fails", 4, 3, 33, 64, "", false, false, failedFormat, failedComponents},
        {"width 0", 0, 5, 24, 0, "abc", false, false, failedFormat, failedComponents},
        {"height 0", 7, 0, 8, 0, "abc", false, false, failedFormat, failedComponents},
        {"cut inside the pixels", 8, 8, 24, 100, "", false, false, failedFormat, failedComponents},
        {"one byte short", 8, 8, 32, 255, "", false, false, failedFormat, failedComponents},
        {"header only", 4, 4, 32, 0, "", false, false, failedFormat, failedComponents},
        {"size beyond 32 bits at depth 8", 65535, 65535, 8, 16, "", false, false, failedFormat,
         failedComponents},
        {"size beyond 32 bits at depth 32", 65535, 65535, 32, 16, "", false, false, failedFormat,
         failedComponents},
        {"just over 2 GiB at depth 24", 26755, 26755, 24, 16, "", false, false, failedFormat,
         failedComponents},
    };
}

std::string pixelPattern(size_t bytes) {
    std::string pixels(bytes, '\0');
    // The values run 3, 10, 17 and so on, and repeat only after 256 bytes, so shifted data or
    // swapped colour channels won't match.
    for (size_t i = 0; i < bytes; ++i) pixels[i] = char((i * 7 + 3) & 0xff);
    return pixels;
}

// Without the other fields set, the header names no image type at all: only the size and the
// depth are read.
std::string fixtureHeader(int width, int height, int depth, bool otherFieldsSet) {
    std::string header = tgaHeader(width, height, depth);
    header[2] = 0;
    if (otherFieldsSet) {
        // No ID bytes are written after the header. A reader that skipped five would find only 27
        // of the 32 pixel bytes.
        header[0] = 5;      // image-ID length
        header[1] = 1;      // colour-map type
        header[2] = 10;     // run-length encoded true colour
        header[5] = 16;     // colour-map length
        header[8] = 3;      // x origin
        header[10] = 4;     // y origin
        header[17] = 0x28;  // top-left origin, 8 alpha bits
    }
    return header;
}

int openDescriptors() {
    int count = 0;
    // The directory stream has a descriptor of its own, which is counted on every call and so
    // cancels out when two counts are compared.
    DIR *dir = opendir("/proc/self/fd");
    while (dirent *entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count;
}

class TgaFixture : public testing::TestWithParam<size_t> {};

// Every file is read (or refused) with the outputs the renderer relies on,
// the pixels exactly as stored, and the file closed either way.
TEST_P(TgaFixture, ReadsOrRefusesAsItsHeaderSays) {
    // The row is copied because tgaFiles() returns a temporary vector, and a reference into it
    // would dangle.
    const TgaFile file = tgaFiles()[GetParam()];
    SCOPED_TRACE(file.name);
    std::string pixels = pixelPattern(file.pixelBytes);
    std::string path = writeFixture(
        "image.tga", fixtureHeader(file.width, file.height, file.depth, file.otherFieldsSet) +
                         pixels + file.trailing);

    // No row expects these starting values, so an output that is never written shows up.
    GLint width = -7, height = -7, components = -7;
    GLenum format = 0xdead;
    int descriptorsBefore = openDescriptors();
    unsigned char *block = gltLoadTGA(path.c_str(), &width, &height, &components, &format);
    EXPECT_EQ(openDescriptors(), descriptorsBefore);

    // The size is reported for refused files too: the depth 16 row gives 4 by 3 along with a null
    // block.
    EXPECT_EQ(width, file.width);
    EXPECT_EQ(height, file.height);
    EXPECT_EQ(format, file.format);
    EXPECT_EQ(components, file.components);
    if (!file.loads) {
        EXPECT_EQ(block, nullptr);
        // Normally this frees null and does nothing. If a block did come back, freeing it keeps
        // the leak check from failing as well.
        free(block);
        expectNoLeaks();
        return;
    }
    ASSERT_NE(block, nullptr);
    size_t expected = size_t(file.width) * size_t(file.height) * size_t(file.depth / 8);
    // This checks the table itself, so that a wrong pixelBytes isn't taken for a reader error.
    ASSERT_EQ(expected, file.pixelBytes);
    // The allocator may round a block up, so its usable size can be larger than asked for.
    EXPECT_GE(malloc_usable_size(block), expected);
    // The length is given because the pixels contain zero bytes, which would end a C string early.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(block), expected), pixels);
    free(block);
    expectNoLeaks();
}

// The range follows the table's size, so a new row is tested without a change here.
INSTANTIATE_TEST_SUITE_P(Files, TgaFixture, testing::Range<size_t>(0, tgaFiles().size()),
                         [](const testing::TestParamInfo<size_t> &testInfo) {
                             std::string name = tgaFiles()[testInfo.param].name;
                             // Test names allow no spaces, so "depth 24" becomes "depth_24". Row
                             // names must still differ after this.
                             for (char &c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

struct ShortFile {
    const char *name;
    // The word "missing" isn't written to a file; it selects a path in a directory that doesn't
    // exist.
    std::string contents;
};

class TgaWithoutHeader : public testing::TestWithParam<ShortFile> {};

// GoogleTest finds this by argument type and prints the name in place of the struct's raw bytes.
void PrintTo(const ShortFile &file, std::ostream *out) {
    *out << file.name;
}

// Without a whole header nothing is known: the size stays 0 by 0.
TEST_P(TgaWithoutHeader, FailsWithNoSize) {
    const ShortFile &file = GetParam();
    std::string path = file.contents == "missing" ? std::string("no/such/dir/image.tga")
                                                  : writeFixture("short.tga", file.contents);
    // Starting at 11 shows that the reader sets the size to 0 itself, even when the file can't be
    // opened.
    GLint width = 11, height = 11, components = 11;
    GLenum format = 11;
    int descriptorsBefore = openDescriptors();
    EXPECT_EQ(gltLoadTGA(path.c_str(), &width, &height, &components, &format), nullptr);
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(format, failedFormat);
    EXPECT_EQ(components, failedComponents);
}

// A TGA header is 18 bytes long. The 17-byte file already holds its 4 by 4 size, yet the reader
// must report 0 by 0.
INSTANTIATE_TEST_SUITE_P(Files, TgaWithoutHeader,
                         testing::Values(ShortFile{"missing", "missing"}, ShortFile{"empty", ""},
                                         ShortFile{"seventeen_bytes",
                                                   fixtureHeader(4, 4, 24, false).substr(0, 17)}),
                         [](const testing::TestParamInfo<ShortFile> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

}  // namespace
