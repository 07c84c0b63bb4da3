// SPDX-License-Identifier: MIT
// testsupport.h -- shared test fixtures: a real GL window, fixture files, captured output
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

// Opens (once per process) the game's own window (openGameWindow), 1024 x 768
// unless asked otherwise; fails the calling test when no context can be had.
bool openGLWindow(int width = 1024, int height = 768);

// Puts every game global back to the value it has when the program starts, the
// frame counter and the tests' own game clock too (no GL, sound or memory is
// released: their owners do that). Runs before
// every test of every test program, so the cases pass in any order and all
// in one process; a test that plays through several starts may call it itself.
void resetGameState();

// A path for name in the running test's own temporary folder, which is
// deleted with all it holds when the test ends.
std::string fixturePath(const std::string &name);
// Writes contents to a fresh file under the test's temporary folder and returns its path.
std::string writeFixture(const std::string &name, const std::string &contents);

// The whole of a file, byte for byte; empty when it cannot be read.
std::string readFile(const std::string &path);

// The repository root, where data/ lives.
std::string sourceDir();

// Captures what is printed to standard output (the C stream and fd 1) between
// begin and end.
void beginCaptureStdout();
std::string endCaptureStdout();
void beginCaptureStderr();
std::string endCaptureStderr();

// Fails the calling test when the leak checker finds blocks that nothing
// points at any more. The test programs skip the check at exit (a GL process
// has threads that make it unreliable there), so the tests of the code that
// owns memory, the loaders, call this after freeing what they loaded.
void expectNoLeaks();

// A WAV of `frames` stereo frames in the mixer device's own format (44100 Hz,
// signed 16-bit), every sample `level`, so the mixer plays it back unchanged.
std::string constantWav(uint32_t frames, int16_t level);

// The 18-byte header of an uncompressed TGA (true colour, grey at depth 8) of that size and
// depth, with the usual bottom-left origin; the pixels follow it.
std::string tgaHeader(int width, int height, int depth);

// Sets the overlay's projection: x 0 to 1024 to the right, y 0 to 768 downwards,
// with the modelview matrix selected and reset.
void useOverlayProjection();

// The current modelview matrix, column by column as GL holds it.
std::array<float, 16> modelview();

struct ModelPart;
// The hero as the loader would have placed him at the start, without data/: one part, part,
// at (-3, -3). The test puts Wobbleri back to an empty model when it ends.
void placeHeroAtStart(ModelPart &part);

// The loop's wait (waitForNextPass) before a pass that would come 2 s from now, in seconds:
// what ends it sooner is something the game must not leave for the pass.
double waitBeforeAFarPass();

// The overlay's state, as the HUD draws text: the overlay projection on a
// 1024 x 768 viewport, texturing on and modulated, lighting and depth off,
// back faces (counter-clockwise fronts) still culled. The colours are the caller's.
void useOverlayState();

// The game's own start-up (startGame) in its 1024 x 768 window, from the shipped
// data/: outlines, models, textures and sounds, the projection of the window. Fails
// the calling test (call it in ASSERT_NO_FATAL_FAILURE) when the hero or the
// box did not load.
void startShippedGame();

// A throw-away working directory holding an empty data/: the game reads every
// asset relative to the working directory. The old one comes back at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    void write(const std::string &name, const std::string &contents) const;
    void remove(const std::string &name) const;
    std::filesystem::path path(const std::string &name) const { return root_ / name; }

private:
    std::filesystem::path root_, old_;
};
