// SPDX-License-Identifier: MIT
// testsupport.cpp -- shared test fixtures: fixture files, captured output, the GL state helpers
#include "testsupport.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lsansuppressions.h"
#include "models.h"
#include "pace.h"
#include "pass.h"
#include "startup.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A fresh folder under the temporary folder (TMPDIR, or /tmp); empty when none could be made.
std::filesystem::path makeTempFolder(const char *who, const char *kind) {
    const char *dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/wobbler-" + kind + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << who << ": cannot make a folder from " << pattern;
        return {};
    }
    return pattern;
}

// The running test's folder for what it writes; made when first asked for,
// deleted with everything in it when the test ends.
std::filesystem::path testFolder;

// Every test starts from the game's start state and leaves no files behind.
class TestHygiene : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override { resetGameState(); }
    void OnTestEnd(const testing::TestInfo &) override {
        if (testFolder.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(testFolder, ignored);
        testFolder.clear();
    }
};

const bool hygieneListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new TestHygiene);
    return true;
}();

}  // namespace

std::string fixturePath(const std::string &name) {
    if (testFolder.empty()) testFolder = makeTempFolder("fixturePath", "test");
    if (testFolder.empty()) return name;
    return (testFolder / name).string();
}

std::string writeFixture(const std::string &name, const std::string &contents) {
    const std::string path = fixturePath(name);
    std::ofstream out(path, std::ios::binary);
    out << contents;
    return path;
}

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string sourceDir() {
    return WOBBLER_SOURCE_DIR;
}

void beginCaptureStdout() {
    fflush(stdout);
    testing::internal::CaptureStdout();
}

std::string endCaptureStdout() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void beginCaptureStderr() {
    fflush(stderr);
    testing::internal::CaptureStderr();
}

std::string endCaptureStderr() {
    fflush(stderr);
    return testing::internal::GetCapturedStderr();
}

void expectNoLeaks() {
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks: see LeakSanitizer's report above";
#endif
}

std::string constantWav(uint32_t frames, int16_t level) {
    std::string wav;
    auto put32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto put16 = [&wav](uint16_t v) {
        wav += static_cast<char>(v & 0xff);
        wav += static_cast<char>(v >> 8);
    };
    const uint32_t bytes = frames * 4;
    wav += "RIFF";
    put32(36 + bytes);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);          // PCM
    put16(2);          // stereo
    put32(44100);      // frames per second
    put32(44100 * 4);  // bytes per second
    put16(4);          // bytes per frame
    put16(16);         // bits per sample
    wav += "data";
    put32(bytes);
    for (uint32_t i = 0; i < frames * 2; ++i) put16(static_cast<uint16_t>(level));
    return wav;
}

std::string tgaHeader(int width, int height, int depth) {
    std::string header(18, '\0');
    header[2] = depth == 8 ? 3 : 2;
    header[12] = static_cast<char>(width & 0xff);
    header[13] = static_cast<char>((width >> 8) & 0xff);
    header[14] = static_cast<char>(height & 0xff);
    header[15] = static_cast<char>((height >> 8) & 0xff);
    header[16] = static_cast<char>(depth);
    return header;
}

void useOverlayProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1024, 768, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

std::array<float, 16> modelview() {
    std::array<float, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

void useOverlayState() {
    glViewport(0, 0, 1024, 768);
    useOverlayProjection();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

ScratchDir::ScratchDir() {
    root_ = makeTempFolder("ScratchDir", "scratch");
    if (root_.empty()) return;
    std::filesystem::create_directory(root_ / "data");
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
}

ScratchDir::~ScratchDir() {
    if (root_.empty()) return;
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(root_);
}

void ScratchDir::write(const std::string &name, const std::string &contents) const {
    std::ofstream(root_ / name, std::ios::binary) << contents;
}

void ScratchDir::remove(const std::string &name) const {
    std::filesystem::remove(root_ / name);
}

// Leaks inside the system libraries (X11, Mesa, SDL, D-Bus): tests/lsan.supp says why each
// is let pass.
extern "C" const char *__lsan_default_suppressions() {
    return lsanSuppressions;
}

// At exit, LeakSanitizer's stop-the-world pass over a process with GL and SDL
// threads now and then crashes its own tracer; the leak checks run inside the
// tests instead (expectNoLeaks).
extern "C" const char *__asan_default_options() {
    return "leak_check_at_exit=0";
}

extern "C" const char *__ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

namespace {
// The tests read the shipped data/ relative to the working directory, as the
// game does: wherever a test program is started, it runs in the source tree.
const int inSourceTree = chdir(WOBBLER_SOURCE_DIR);
// Tests never need a real sound device; a test that listens sets its own driver first.
const int quietAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);
// Many test processes run at once: llvmpipe draws on the calling thread instead of
// starting a thread per core in each of them (which also keeps the leak checker's
// stop-the-world pass short).
const int quietRenderer = setenv("LP_NUM_THREADS", "0", 0);
}  // namespace

void placeHeroAtStart(ModelPart &part) {
    Wobbleri.partCount = 1;
    Wobbleri.parts = &part;
    part.x = -3.0f;
    part.y = -3.0f;
}

double waitBeforeAFarPass() {
    static int64_t farAway = 0;
    farAway = steadyMicroseconds() + 2000000;
    // The last frame's plan (reset: a pass due at 0) seen from 2 s before it.
    paceClock = [] { return steadyMicroseconds() - farAway; };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    const int64_t start = steadyMicroseconds();
    waitForNextPass();
    paceClock = steadyMicroseconds;
    return double(steadyMicroseconds() - start) / 1e6;
}
