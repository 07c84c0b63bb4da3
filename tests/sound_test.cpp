// SPDX-License-Identifier: MIT
// sound_test.cpp -- the mixer device, the three sound effects and how they are played
#include "sound.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

void writeSounds(ScratchDir &dir) {
    dir.write("data/aani2.wav", constantWav(100, 1000));
    dir.write("data/aani4.wav", constantWav(200, 2000));
    dir.write("data/aani5.wav", constantWav(300, 3000));
}

// Starts SDL's audio the way the game does, on the driver given.
void startAudio(const char *driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
}

// Each test brings up the audio on a driver of its own choosing, so each one
// takes it down again: the next one's driver is only read at start-up.
class Sound : public testing::Test {
protected:
    void TearDown() override {
        freeSounds();
        closeAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

}  // namespace

TEST_F(Sound, AFailedDeviceIsReportedAndPlayingIsRefused) {
    startAudio("no-such-driver");
    beginCaptureStderr();
    openAudio();
    EXPECT_EQ(endCaptureStderr(), "SDL_Mixerin alustus ei onnistunut.");
    EXPECT_EQ(audioOpen, 0);

    // Nothing loads without a device, and the mixer says why it plays nothing.
    beginCaptureStderr();
    loadSounds();
    endCaptureStderr();
    EXPECT_EQ(aani5, nullptr);
    beginCaptureStderr();
    playSound(aani5);
    playSound(aani2);
    EXPECT_EQ(endCaptureStderr(),
              "Virhe : Tried to play a NULL chunk Virhe : Tried to play a NULL chunk ");
}

// A chunk that did load, played with no device open, must not reach the
// mixer: it would cut the chunk to frames of zero channels.
TEST_F(Sound, ALoadedChunkWithNoDeviceIsRefusedAndTheGameGoesOn) {
    std::array<Uint8, 64> samples{};
    Mix_Chunk chunk{0, samples.data(), Uint32(samples.size()), MIX_MAX_VOLUME};
    ASSERT_EQ(audioOpen, 0);
    beginCaptureStderr();
    playSound(&chunk);
    const std::string err = endCaptureStderr();
    EXPECT_EQ(err, "Virhe : Tried to play a chunk with no audio device open ");
    EXPECT_EQ(chunk.alen, samples.size());
}

TEST_F(Sound, LoadsTheThreeSoundsFromTheirFiles) {
    ScratchDir dir;
    writeSounds(dir);
    startAudio("dummy");
    beginCaptureStderr();
    openAudio();
    loadSounds();
    EXPECT_EQ(endCaptureStderr(), "");
    ASSERT_EQ(audioOpen, 1);
    ASSERT_NE(aani2, nullptr);
    ASSERT_NE(aani4, nullptr);
    ASSERT_NE(aani5, nullptr);
    // Four bytes a frame: the lengths tell the files apart.
    EXPECT_EQ(aani2->alen, 400u);
    EXPECT_EQ(aani4->alen, 800u);
    EXPECT_EQ(aani5->alen, 1200u);
    freeSounds();
    EXPECT_EQ(aani2, nullptr);
    EXPECT_EQ(aani4, nullptr);
    EXPECT_EQ(aani5, nullptr);
    closeAudio();
}

TEST_F(Sound, MissingFilesAreNamedAndPlayingThemFailsQuietly) {
    ScratchDir dir;
    dir.write("data/aani4.wav", constantWav(200, 2000));
    dir.write("data/aani5.wav", "RIFF but not a wave");
    startAudio("dummy");
    openAudio();
    beginCaptureStderr();
    loadSounds();
    const std::string err = endCaptureStderr();
    EXPECT_NE(err.find("loadSounds: cannot open data/aani2.wav"), std::string::npos) << err;
    EXPECT_EQ(err.find("aani4"), std::string::npos) << err;
    EXPECT_NE(err.find("loadSounds: data/aani5.wav: "), std::string::npos) << err;
    EXPECT_EQ(aani2, nullptr);
    EXPECT_NE(aani4, nullptr);
    EXPECT_EQ(aani5, nullptr);

    beginCaptureStderr();
    playSound(aani2);
    const std::string played = endCaptureStderr();
    EXPECT_EQ(played.rfind("Virhe : ", 0), 0u) << played;
    EXPECT_GT(played.size(), std::string("Virhe : ").size());
    EXPECT_EQ(played.back(), ' ') << "no line break after the error";
    EXPECT_EQ(Mix_Playing(-1), 0);
    freeSounds();
    closeAudio();
}

TEST_F(Sound, PlaysOnChannelZeroOnly) {
    ScratchDir dir;
    writeSounds(dir);
    startAudio("dummy");
    openAudio();
    loadSounds();
    // The sounds last a few milliseconds: with the device locked the mixer
    // cannot play them out before they are looked at, however busy the machine.
    SDL_LockAudio();
    beginCaptureStderr();
    playSound(aani2);
    playSound(aani5);
    EXPECT_EQ(endCaptureStderr(), "");
    // The second sound took over channel 0 instead of finding a free one.
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(Mix_Playing(0), 1);
    EXPECT_EQ(Mix_GetChunk(0), aani5);
    SDL_UnlockAudio();
    freeSounds();
    closeAudio();
}

TEST_F(Sound, EverySoundIsHeardTwice) {
    ScratchDir dir;
    writeSounds(dir);
    const fs::path capture = dir.path("played.raw");
    setenv("SDL_DISKAUDIOFILE", capture.string().c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    startAudio("disk");
    openAudio();
    ASSERT_EQ(audioOpen, 1);
    loadSounds();
    playSound(aani4);
    // Wait for the channel to fall silent; the bound only keeps a broken
    // build (a sound looping for ever) from hanging the test.
    for (int i = 0; i < 10000 && Mix_Playing(0); ++i) SDL_Delay(1);
    EXPECT_EQ(Mix_Playing(0), 0) << "still playing";
    SDL_Delay(100);  // let the device write out what it has mixed
    freeSounds();
    closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    const std::string bytes = readFile(capture.string());
    ASSERT_EQ(bytes.size() % 2, 0u);
    int heard = 0, other = 0;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        int16_t sample;
        memcpy(&sample, &bytes[i], 2);
        if (sample == 2000)
            ++heard;
        else if (sample != 0)
            ++other;
    }
    // 200 stereo frames, played once and looped once, at full volume.
    EXPECT_EQ(heard, 2 * 200 * 2);
    EXPECT_EQ(other, 0);
}
