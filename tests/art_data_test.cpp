// SPDX-License-Identifier: MIT
// art_data_test.cpp -- the shipped item icons, application icon and sounds, read the way their
// users read them
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "loadtga.h"
#include "testsupport.h"

namespace {

// Checks that the picture and sound files in data/ have the sizes, formats and content expected of
// them. The files are found from the source directory and mostly opened through real loaders: the
// TGA reader, SDL and SDL_mixer. The icon container is instead taken apart byte by byte with the
// little-endian helpers and compared with the window bitmap. Size and format are asserted before
// pixels or samples are touched, because the index arithmetic depends on them.
std::string dataFile(const std::string &name) {
    return sourceDir() + "/data/" + name;
}

// Puts the low byte first, so bytes 0x34 0x12 give 0x1234. The cast to uint8_t keeps bytes from
// 0x80 up from being sign-extended, and at() throws on a truncated file instead of reading past
// its end.
uint32_t le16(const std::string &s, size_t at) {
    return static_cast<uint8_t>(s.at(at)) | static_cast<uint8_t>(s.at(at + 1)) << 8;
}
uint32_t le32(const std::string &s, size_t at) {
    return le16(s, at) | le16(s, at + 2) << 16;
}

// ---- item icons ----

class IconData : public testing::TestWithParam<const char *> {};

TEST_P(IconData, IsA64By64TrueColourPictureThatStandsOutOnTheBlackPanel) {
    GLint width = 0, height = 0, components = 0;
    GLenum format = 0;
    // The loader's buffer is released with free, not delete, hence the custom deleter. Owning it
    // here also covers the early returns of the assertions below.
    std::unique_ptr<unsigned char, decltype(&free)> pixels(
        gltLoadTGA(dataFile(GetParam()).c_str(), &width, &height, &components, &format), &free);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 64);
    ASSERT_TRUE(format == GL_BGR_EXT || format == GL_BGRA_EXT) << format;
    const int bytes = format == GL_BGRA_EXT ? 4 : 3;

    int lit = 0, edgeLit = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const unsigned char *p = pixels.get() + (y * 64 + x) * bytes;
            // The brightest of the three colour bytes decides, so their order does not matter and
            // a fourth alpha byte is ignored.
            const bool bright = std::max({p[0], p[1], p[2]}) >= 128;
            lit += bright;
            if (x == 0 || y == 0 || x == 63 || y == 63) edgeLit += bright;
        }
    }
    // Drawn without blending, so the picture itself must carry the panel's black
    // around a bright, sizeable object.
    EXPECT_GE(lit, 64 * 64 / 6) << "too little of the icon is bright";
    EXPECT_LE(edgeLit, 8) << "the object runs into the icon's border";
}

INSTANTIATE_TEST_SUITE_P(AllFive, IconData,
                         testing::Values("wand.tga", "hat.tga", "rubbersausage.tga", "car.tga",
                                         "mini.tga"),
                         [](const testing::TestParamInfo<const char *> &testInfo) {
                             std::string name = testInfo.param;
                             // The extension is cut off because GoogleTest does not allow a dot in
                             // a test name.
                             return name.substr(0, name.find('.'));
                         });

TEST(IconData, AreFivePicturesNotOneCopied) {
    const std::vector<std::string> names = {"wand.tga", "hat.tga", "rubbersausage.tga", "car.tga",
                                            "mini.tga"};
    // Compares each pair once, ten in all, on the raw file bytes.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_NE(readFile(dataFile(names[i])), readFile(dataFile(names[j])))
                << names[i] << " and " << names[j];
}

// ---- application icon ----

TEST(AppIconData, WindowIconBmpLoadsThroughSdlAs32By32WithSixteenColours) {
    // Starts SDL without any subsystem, which is enough to load a bitmap into memory and needs no
    // display.
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    SDL_Surface *icon = SDL_LoadBMP(dataFile("wobbler.bmp").c_str());
    ASSERT_NE(icon, nullptr) << SDL_GetError();
    EXPECT_EQ(icon->w, 32);
    EXPECT_EQ(icon->h, 32);
    // A palette means the pixels are indices, which SDL stores as one byte each even when the file
    // packs two into a byte. The loop below relies on that.
    ASSERT_NE(icon->format->palette, nullptr);
    EXPECT_EQ(icon->format->palette->ncolors, 16);
    // Index 0 is the background around the figure; the figure fills a good part.
    int figure = 0;
    SDL_LockSurface(icon);
    const auto *pixels = static_cast<const uint8_t *>(icon->pixels);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[31], 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) figure += pixels[y * icon->pitch + x] != 0;
    SDL_UnlockSurface(icon);
    EXPECT_GE(figure, 32 * 32 / 3);
    EXPECT_LE(figure, 32 * 32 - 32);
    SDL_FreeSurface(icon);
    SDL_Quit();
}

TEST(AppIconData, IcoHoldsOne32By32FourBitImageWithAMatchingMask) {
    const std::string ico = readFile(dataFile("wobbler.ico"));
    const std::string bmp = readFile(dataFile("wobbler.bmp"));
    // 22 bytes are the 6-byte header and one 16-byte directory entry, the part read before the
    // image's offset is known.
    ASSERT_GE(ico.size(), 22u);
    EXPECT_EQ(le16(ico, 0), 0u);
    EXPECT_EQ(le16(ico, 2), 1u);  // icon
    EXPECT_EQ(le16(ico, 4), 1u);  // one image
    EXPECT_EQ(static_cast<uint8_t>(ico[6]), 32);
    EXPECT_EQ(static_cast<uint8_t>(ico[7]), 32);
    EXPECT_EQ(static_cast<uint8_t>(ico[8]), 16);
    EXPECT_EQ(le16(ico, 12), 4u);
    const uint32_t size = le32(ico, 14), offset = le32(ico, 18);
    // The only image has to run exactly to the end of the file, with nothing after it.
    ASSERT_EQ(offset + size, ico.size());
    // The image: header (height counts the mask), 16 colours, 512 bytes of
    // pixels and 128 bytes of mask.
    ASSERT_EQ(size, 40u + 64 + 512 + 128);
    EXPECT_EQ(le32(ico, offset), 40u);
    EXPECT_EQ(le32(ico, offset + 4), 32u);
    EXPECT_EQ(le32(ico, offset + 8), 64u);
    EXPECT_EQ(le16(ico, offset + 14), 4u);
    EXPECT_EQ(le32(ico, offset + 16), 0u);
    // An icon's bitmap leaves the resolution at zero; readers warn otherwise.
    EXPECT_EQ(le32(ico, offset + 24), 0u);
    EXPECT_EQ(le32(ico, offset + 28), 0u);

    // The same picture as the window icon, with the mask clear exactly on the figure.
    ASSERT_EQ(bmp.size(), 14u + 40 + 64 + 512);
    // Colours and pixels lie together behind the 40-byte header in both files, so one comparison
    // covers both. The bitmap has another 14 bytes of file header in front, which the icon's image
    // lacks.
    EXPECT_EQ(ico.substr(offset + 40, 64 + 512), bmp.substr(14 + 40, 64 + 512));
    const size_t pixelsAt = offset + 40 + 64, maskAt = pixelsAt + 512;
    for (int row = 0; row < 32; ++row) {
        for (int x = 0; x < 32; ++x) {
            const uint8_t pair = static_cast<uint8_t>(ico[pixelsAt + row * 16 + x / 2]);
            // Two pixels share a byte with the left one in the high half: x = 5 is in byte 2 of
            // the row, in its low four bits.
            const int index = x % 2 == 0 ? pair >> 4 : pair & 15;
            // The mask has one bit per pixel, leftmost in the highest bit, in rows of 4 bytes. For
            // x = 10 that is byte 1 and bit 0x20. A set bit means transparent and must match
            // colour index 0.
            const bool seeThrough =
                static_cast<uint8_t>(ico[maskAt + row * 4 + x / 8]) & (0x80 >> (x % 8));
            EXPECT_EQ(seeThrough, index == 0) << "row " << row << " column " << x;
        }
    }
}

// ---- sounds ----

struct SoundFile {
    const char *name;
    double longestSeconds;  // each is played twice in a row
};

class SoundData : public testing::TestWithParam<SoundFile> {};

TEST_P(SoundData, IsAShortAudibleClickFreeWavAt44100Hz) {
    SDL_AudioSpec wav;
    Uint8 *buffer = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV(dataFile(GetParam().name).c_str(), &wav, &buffer, &length), nullptr)
        << SDL_GetError();
    EXPECT_EQ(wav.freq, 44100);
    EXPECT_EQ(wav.format, AUDIO_S16LSB);
    // One channel of 16-bit samples is what lets the buffer be read as int16_t with length / 2
    // entries, so the test stops here otherwise.
    ASSERT_EQ(wav.channels, 1);
    const auto *samples = reinterpret_cast<const int16_t *>(buffer);
    const size_t count = length / 2;
    const double seconds = static_cast<double>(count) / wav.freq;
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, GetParam().longestSeconds);
    int loudest = 0;
    // The sample is widened to int before abs, so -32768 becomes 32768 without overflow and then
    // counts as clipped.
    for (size_t i = 0; i < count; ++i) loudest = std::max(loudest, std::abs(samples[i]));
    EXPECT_GE(loudest, 32768 / 4) << "quieter than -12 dBFS";
    EXPECT_LT(loudest, 32767) << "clipped";
    // It plays twice back to back: both ends meet at silence, without a click.
    ASSERT_GE(count, 2u);
    EXPECT_LE(std::abs(samples[0]), 64);
    EXPECT_LE(std::abs(samples[count - 1]), 64);
    SDL_FreeWAV(buffer);
}

TEST_P(SoundData, LoadsIntoTheMixerAsTheGameOpensIt) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
    // The final 1 tells the mixer to close the file stream itself, so only the chunk has to be
    // freed here.
    Mix_Chunk *chunk = Mix_LoadWAV_RW(SDL_RWFromFile(dataFile(GetParam().name).c_str(), "rb"), 1);
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    // Converted to the device's stereo 16-bit: four bytes a frame.
    const double seconds = chunk->alen / 4.0 / 44100;
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, GetParam().longestSeconds);
    // The chunk goes before the mixer is closed, and the audio subsystem is shut down last, in
    // reverse order of opening.
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

INSTANTIATE_TEST_SUITE_P(AllThree, SoundData,
                         testing::Values(SoundFile{"aani4.wav", 2.0}, SoundFile{"aani2.wav", 2.5},
                                         SoundFile{"aani5.wav", 0.3}),
                         [](const testing::TestParamInfo<SoundFile> &testInfo) {
                             std::string name = testInfo.param.name;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
