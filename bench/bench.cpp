// SPDX-License-Identifier: MIT
// bench.cpp -- what a frame, the start-up, a catch-up and the heap cost in the game's own code,
// each measured interleaved with a bare SDL + GL window doing the least it can
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "actions.h"
#include "frame.h"
#include "game.h"
#include "hud.h"
#include "inventory.h"
#include "physics.h"
#include "redraw.h"
#include "renderer.h"
#include "scenes.h"
#include "sound.h"
#include "speech.h"

extern char **environ;

// The game's entry point (src/game/main.cpp, linked in beside this file).
int SDL_main(int, char **);

// ---------------------------------------------------------------------------------------------
// Heap calls, counted for every thread: the GL driver allocates too.

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

namespace {
std::atomic<uint64_t> heapCalls{0};

// While tracing, the callers of the heap calls are kept here (nothing may allocate in the hook).
constexpr size_t callerRoom = 1 << 16;
void *heapCallers[callerRoom];
std::atomic<size_t> heapCallerCount{0};
std::atomic<bool> tracingCallers{false};

inline void countHeapCall(void *caller) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    if (!tracingCallers.load(std::memory_order_relaxed)) return;
    size_t slot = heapCallerCount.fetch_add(1, std::memory_order_relaxed);
    if (slot < callerRoom) heapCallers[slot] = caller;
}
}  // namespace

extern "C" {
void *malloc(size_t size) {
    countHeapCall(__builtin_return_address(0));
    return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) {
    countHeapCall(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
void *realloc(void *old, size_t size) {
    countHeapCall(__builtin_return_address(0));
    return __libc_realloc(old, size);
}
void *memalign(size_t alignment, size_t size) {
    countHeapCall(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size) {
    void *p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void *valloc(size_t size) {
    return memalign(size_t(sysconf(_SC_PAGESIZE)), size);
}
void free(void *p) {
    __libc_free(p);
}
}

// ---------------------------------------------------------------------------------------------
// Clock and statistics

namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Processor time of every thread of the process: the GL driver rasterises on threads of its own,
// and this is less at the mercy of a busy machine than the wall clock.
double processorTime() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Stats {
    double median = 0, p95 = 0, min = 0, max = 0;
    size_t n = 0;
};

Stats stats(std::vector<double> v) {
    Stats s;
    s.n = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    // Nearest rank.
    size_t rank = size_t(std::ceil(0.95 * double(v.size())));
    s.p95 = v[std::max<size_t>(rank, 1) - 1];
    s.min = v.front();
    s.max = v.back();
    return s;
}

// The table goes to the standard output the bench was started with; the game's own chatter
// (DEBUG lines, frame-rate lines, walk-area lines) goes to /dev/null or to the catch-up file.
FILE *report = stdout;

void detachStdout() {
    int copy = dup(fileno(stdout));
    report = fdopen(copy, "w");
    if (!freopen("/dev/null", "w", stdout)) report = stderr;
}

std::string cell(const Stats &s, double unit, const char *fmt) {
    char text[160];
    char a[32], b[32], c[32], d[32];
    snprintf(a, sizeof a, fmt, s.median * unit);
    snprintf(b, sizeof b, fmt, s.p95 * unit);
    snprintf(c, sizeof c, fmt, s.min * unit);
    snprintf(d, sizeof d, fmt, s.max * unit);
    snprintf(text, sizeof text, "%8s %8s %8s-%-8s %5zu", a, b, c, d, s.n);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Wrapped calls: pass-throughs that time where the start-up goes and let the bench see each
// presented frame.

enum Phase {
    phaseSdlInit,
    phaseWindow,
    phaseMixer,
    phaseTga,
    phaseMipmaps,
    phaseFont,
    phaseModels,
    phaseFirstFrame,
    phaseCount
};
const char *const phaseNames[phaseCount] = {
    "SDL_Init (audio+video)",       "window + GL context (SDL_SetVideoMode)",
    "mixer device (Mix_OpenAudio)", "TGA reading (9 files)",
    "mipmaps (gluBuild2DMipmaps)",  "font lists (BuildFont)",
    "model parsing (10 .fm1)",      "first frame (drawGLScene, swap included)"};
double phaseTime[phaseCount] = {};

// What the wrapped swap does besides presenting.
enum class SwapRole { present, startupGame };
SwapRole swapRole = SwapRole::present;
// When set, the back buffer is read into it just before it is presented.
std::vector<unsigned char> *capture = nullptr;
int windowWidth = 1024, windowHeight = 768;
bool firstFrameDone = false;

void onFirstGamePresent();

}  // namespace

extern "C" {
int __real_SDL_Init(Uint32);
SDL_Surface *__real_SDL_SetVideoMode(int, int, int, Uint32);
int __real_Mix_OpenAudio(int, Uint16, int, int);
void __real_SDL_GL_SwapBuffers();
GLint __real_gluBuild2DMipmaps(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void *);
unsigned char *__real__Z10gltLoadTGAPKcPiS1_S1_Pj(const char *, GLint *, GLint *, GLint *,
                                                  GLenum *);
Model __real__Z10loadObjectPKch(const char *, uint8_t);
void __real__Z9BuildFontj(GLuint);
int __real__Z11drawGLScenev();

int __wrap_SDL_Init(Uint32 flags) {
    double t = now();
    int r = __real_SDL_Init(flags);
    phaseTime[phaseSdlInit] += now() - t;
    return r;
}
SDL_Surface *__wrap_SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags) {
    double t = now();
    SDL_Surface *r = __real_SDL_SetVideoMode(w, h, bpp, flags);
    phaseTime[phaseWindow] += now() - t;
    return r;
}
int __wrap_Mix_OpenAudio(int rate, Uint16 format, int channels, int chunk) {
    double t = now();
    int r = __real_Mix_OpenAudio(rate, format, channels, chunk);
    phaseTime[phaseMixer] += now() - t;
    return r;
}
GLint __wrap_gluBuild2DMipmaps(GLenum target, GLint components, GLsizei w, GLsizei h, GLenum format,
                               GLenum type, const void *pixels) {
    double t = now();
    GLint r = __real_gluBuild2DMipmaps(target, components, w, h, format, type, pixels);
    phaseTime[phaseMipmaps] += now() - t;
    return r;
}
unsigned char *__wrap__Z10gltLoadTGAPKcPiS1_S1_Pj(const char *name, GLint *w, GLint *h,
                                                  GLint *components, GLenum *format) {
    double t = now();
    unsigned char *r = __real__Z10gltLoadTGAPKcPiS1_S1_Pj(name, w, h, components, format);
    phaseTime[phaseTga] += now() - t;
    return r;
}
Model __wrap__Z10loadObjectPKch(const char *name, uint8_t textured) {
    double t = now();
    Model r = __real__Z10loadObjectPKch(name, textured);
    phaseTime[phaseModels] += now() - t;
    return r;
}
void __wrap__Z9BuildFontj(GLuint texture) {
    double t = now();
    __real__Z9BuildFontj(texture);
    phaseTime[phaseFont] += now() - t;
}
int __wrap__Z11drawGLScenev() {
    if (firstFrameDone) return __real__Z11drawGLScenev();
    double t = now();
    int r = __real__Z11drawGLScenev();
    phaseTime[phaseFirstFrame] += now() - t;
    firstFrameDone = true;
    if (swapRole == SwapRole::startupGame) onFirstGamePresent();
    return r;
}
void __wrap_SDL_GL_SwapBuffers() {
    if (capture) {
        capture->resize(size_t(windowWidth) * size_t(windowHeight) * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, windowWidth, windowHeight, GL_RGB, GL_UNSIGNED_BYTE, capture->data());
    }
    __real_SDL_GL_SwapBuffers();
    // Software GL presents at the swap, but make sure the frame is really out.
    glFinish();
}
}

namespace {

// ---------------------------------------------------------------------------------------------
// The scene states: every scene, the hero standing in it, the overlay drawn.

struct State {
    const char *name;
    int32_t scene;
    float x, y, heading;
    bool allItems;    // carry all five items
    int inventoryOn;  // inventory mode, with the fourth item selected
    bool intro;       // the speech box with the intro text instead of the verb panel
};

// One state per scene for the frame figures: where the hero arrives (the island: where he
// lands), the verb panel or, in the two story scenes, their text.
const State frameStates[] = {
    {"house", sceneHouse, -3.0f, -3.0f, 0.0f, false, 0, false},
    {"beach", sceneBeach, -3.0f, 7.4f, 0.0f, false, 0, false},
    {"bank", sceneBank, 5.7f, -4.7f, 0.0f, false, 0, false},
    {"voyage", sceneVoyage, -3.0f, 7.4f, 0.0f, false, 0, false},
    {"island", sceneIsland, 0.0f, -2.0f, 0.0f, false, 0, false},
    {"ending", sceneEnding, 0.0f, -2.0f, 0.0f, false, 0, false},
};

// The pictures that prove a change leaves the frame alone: the frame states, plus every
// scene with a hotspot's name (scale 1.2), the full strip in inventory mode, and the speech box.
const State pictureStates[] = {
    {"house", sceneHouse, -3.0f, -3.0f, 0.0f, false, 0, false},
    {"house-box", sceneHouse, -11.0f, -12.5f, 135.0f, true, 1, false},
    {"house-speech", sceneHouse, -5.0f, -6.0f, 250.0f, false, 0, true},
    {"beach", sceneBeach, -3.0f, 7.4f, 0.0f, false, 0, false},
    {"beach-charter", sceneBeach, 1.5f, -3.0f, 45.0f, true, 1, false},
    {"beach-speech", sceneBeach, 0.0f, 4.0f, 300.0f, true, 0, true},
    {"bank", sceneBank, 5.7f, -4.7f, 0.0f, false, 0, false},
    {"bank-officer", sceneBank, 0.5f, -1.5f, 200.0f, true, 1, false},
    {"bank-speech", sceneBank, 2.0f, -3.0f, 90.0f, false, 0, true},
    {"voyage", sceneVoyage, -3.0f, 7.4f, 0.0f, false, 0, false},
    {"island", sceneIsland, 0.0f, -2.0f, 0.0f, false, 0, false},
    {"island-button", sceneIsland, 0.5f, 3.0f, 170.0f, true, 1, false},
    {"island-speech", sceneIsland, -4.0f, 1.0f, 30.0f, false, 0, true},
    {"ending", sceneEnding, 0.0f, -2.0f, 0.0f, false, 0, false},
};

void resetStory() {
    clearTimers();
    timerCount = 0;
    drawSpeechStatus = 0;
    action = -1;
    inventory.fill(0);
    itemCount = 0;
    selectedItem = 0;
    inventoryMode = 0;
}

// Puts the game where the state says, the way play gets there: the house, beach and bank are
// arrived at (sky colour, sound), the voyage, island and ending follow the beach.
void enterState(const State &s) {
    resetStory();
    addInventoryItem(itemSausage);
    if (s.allItems)
        for (int32_t item : {itemWand, itemHat, itemCar, itemWC}) addInventoryItem(item);
    inventoryMode = s.inventoryOn;
    if (s.inventoryOn) selectedItem = 3;
    switchMap(s.scene <= sceneBank ? s.scene : sceneBeach);
    map = s.scene;
    // The intro has been read; the voyage shows its text on its first frame, the ending
    // needs the voyage behind it.
    showText = s.scene == sceneEnding || s.scene == sceneIsland ? 1 : 0;
    if (Wobbleri.partCount > 0) {
        ModelPart &hero = Wobbleri.parts[0];
        hero.x = s.x;
        hero.y = s.y;
        hero.rotZ = s.heading;
        hero.rotY = 0.0f;
    }
    if (s.intro) addSpeech(introText, 5000);
}

bool openWindow() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "wobblerbench: SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    surface = SDL_SetVideoMode(
        windowWidth, windowHeight, 32,
        SDL_OPENGL | SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_RESIZABLE | SDL_HWPALETTE);
    if (!surface) {
        fprintf(stderr, "wobblerbench: SDL_SetVideoMode failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

// The game as SDL_main sets it up, in one window that the bare frames share.
bool startGameInProcess() {
    if (!openWindow()) return false;
    openAudio();
    SDL_WM_SetCaption("Wobbler adventure", "");
    startGame(windowWidth, windowHeight);
    return true;
}

void emptyFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapBuffers();
}

// ---------------------------------------------------------------------------------------------
// Frame figures

struct FrameRow {
    std::vector<double> game, empty, gameCpu, emptyCpu;
    uint64_t gameHeap = 0, emptyHeap = 0;
    size_t gameFrames = 0, emptyFrames = 0;
};

// onlyScene, when not empty, names the one scene to measure (for a profile of it alone).
void measureFrames(int rounds, int framesPerRound, const std::string &onlyScene,
                   std::vector<FrameRow> &rows) {
    const size_t count = std::size(frameStates);
    rows.assign(count, FrameRow{});
    for (int r = 0; r < rounds; ++r) {
        for (size_t k = 0; k < count; ++k) {
            if (!onlyScene.empty() && onlyScene != frameStates[k].name) continue;
            FrameRow &row = rows[k];
            enterState(frameStates[k]);
            // The first frames of a state build its shaders and take the story's steps.
            for (int w = 0; w < 3; ++w) {
                drawGLScene();
                emptyFrame();
            }
            for (int f = 0; f < framesPerRound; ++f) {
                // Alternate which goes first, so neither always follows the other.
                for (int half = 0; half < 2; ++half) {
                    bool game = (half == 0) == (f % 2 == 0);
                    uint64_t h0 = heapCalls.load();
                    double c0 = processorTime();
                    double t0 = now();
                    if (game)
                        drawGLScene();
                    else
                        emptyFrame();
                    double t1 = now();
                    double c1 = processorTime();
                    uint64_t h1 = heapCalls.load();
                    (game ? row.gameCpu : row.emptyCpu).push_back(c1 - c0);
                    if (game) {
                        row.game.push_back(t1 - t0);
                        row.gameHeap += h1 - h0;
                        ++row.gameFrames;
                    } else {
                        row.empty.push_back(t1 - t0);
                        row.emptyHeap += h1 - h0;
                        ++row.emptyFrames;
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Catch-up: a minute away with the up arrow held, in one update.

constexpr int32_t catchUpSteps = 60000;

void placeWalker() {
    enterState(frameStates[0]);
    rotateActor = 0;
    moveForward = 1;
    backwardMoving = 0;
    walkingDirection = 1;
    lastTick = 0;
}

struct CatchUp {
    std::vector<double> update, printing;
    double worstStep = 0;
    int slowSteps = 0;
    size_t lines = 0;
};

bool toFile(const std::string &path) {
    fflush(stdout);
    return freopen(path.c_str(), "w", stdout) != nullptr;
}

void measureCatchUp(int rounds, const std::string &folder, CatchUp &out) {
    const std::string path = folder + "/catchup.txt";
    // A first run, not counted, gives the lines the printing runs print.
    if (!toFile(path)) return;
    placeWalker();
    calculatePhysicsAt(catchUpSteps);
    fflush(stdout);
    std::vector<std::pair<double, double>> lines;
    FILE *in = fopen(path.c_str(), "r");
    double a = 0, b = 0;
    while (in && fscanf(in, "%lf %lf", &a, &b) == 2) lines.emplace_back(a, b);
    if (in) fclose(in);
    out.lines = lines.size();
    for (int r = 0; r < rounds; ++r) {
        for (int half = 0; half < 2; ++half) {
            bool game = (half == 0) == (r % 2 == 0);
            if (!toFile(path)) return;
            if (game) placeWalker();
            double t0 = now();
            if (game)
                calculatePhysicsAt(catchUpSteps);
            else
                for (const auto &line : lines) printf("%f %f\n", line.first, line.second);
            fflush(stdout);
            (game ? out.update : out.printing).push_back(now() - t0);
        }
    }
    // The same minute once more, one step at a time, to find the dearest step.
    if (!toFile(path)) return;
    placeWalker();
    for (int32_t t = 1; t <= catchUpSteps; ++t) {
        double t0 = now();
        calculatePhysicsAt(t);
        double cost = now() - t0;
        out.worstStep = std::max(out.worstStep, cost);
        if (cost > 1e-3) ++out.slowSteps;
    }
    fflush(stdout);
    if (!freopen("/dev/null", "w", stdout)) return;
    remove(path.c_str());
    moveForward = 0;
}

// ---------------------------------------------------------------------------------------------
// Start-up: child processes of this program, timed from the spawn to their first present.

// Reported by a start-up child on the pipe named by WOBBLER_BENCH_FD.
struct ChildReport {
    double presented = 0;  // CLOCK_MONOTONIC at the first present
    double phases[phaseCount] = {};
    double mainEntry = 0;                // CLOCK_MONOTONIC when main() began
    long peakKb = 0;                     // peak resident set after the memory frames
    double floorCpu = 0, floorWall = 0;  // the floor child: median empty frame
};

double mainEntryTime = 0;

void sendReport(const ChildReport &r) {
    const char *fd = getenv("WOBBLER_BENCH_FD");
    if (!fd) return;
    FILE *out = fdopen(atoi(fd), "w");
    if (!out) return;
    fprintf(out, "%.9f %.9f %ld %.9f %.9f", r.presented, r.mainEntry, r.peakKb, r.floorCpu,
            r.floorWall);
    for (double p : r.phases) fprintf(out, " %.9f", p);
    fprintf(out, "\n");
    fclose(out);
}

// The high-water mark of this process's own resident set. Not getrusage's ru_maxrss: a child
// started with posix_spawn carries its parent's figure across the exec, so every child would
// report the bench's own peak.
long peakResidentKb() {
    FILE *status = fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kb = 0;
    while (fgets(line, sizeof line, status))
        if (sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    fclose(status);
    return kb;
}

// The memory frames: each scene state for a while, as a player would see them all.
constexpr int memoryFramesPerScene = 10;

void onFirstGamePresent() {
    ChildReport r;
    r.presented = now();
    r.mainEntry = mainEntryTime;
    std::copy(std::begin(phaseTime), std::end(phaseTime), r.phases);
    // Without the memory frames a profile of the child shows the start-up alone.
    const bool memoryFrames = getenv("WOBBLER_BENCH_STARTUP_ONLY") == nullptr;
    for (const State &s : frameStates) {
        if (!memoryFrames) break;
        enterState(s);
        for (int f = 0; f < memoryFramesPerScene; ++f) drawGLScene();
    }
    r.peakKb = peakResidentKb();
    sendReport(r);
    // Leave through the game's own shutdown.
    done = 1;
    swapRole = SwapRole::present;
}

int runStartupGame() {
    swapRole = SwapRole::startupGame;
    char name[] = "wobbler";
    char *argv[] = {name, nullptr};
    return SDL_main(1, argv);
}

int runStartupBare() {
    if (!openWindow()) return 1;
    Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024);
    glClearColor(0.35f, 0.35f, 0.35f, 1.0f);
    emptyFrame();
    ChildReport r;
    r.presented = now();
    r.mainEntry = mainEntryTime;
    std::copy(std::begin(phaseTime), std::end(phaseTime), r.phases);
    for (size_t k = 0; k < std::size(frameStates) * memoryFramesPerScene; ++k) emptyFrame();
    r.peakKb = peakResidentKb();
    sendReport(r);
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}

bool spawnChild(const char *mode, double &elapsed, ChildReport &r) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fdText = "WOBBLER_BENCH_FD=" + std::to_string(fds[1]);
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (strncmp(*e, "WOBBLER_BENCH_FD=", 17) != 0) env.emplace_back(*e);
    env.push_back(fdText);
    std::vector<char *> envp;
    for (std::string &e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::vector<char *> argv = {&self[0], const_cast<char *>(mode), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    double t0 = now();
    int failed = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed) {
        close(fds[0]);
        return false;
    }
    FILE *in = fdopen(fds[0], "r");
    bool ok = in && fscanf(in, "%lf %lf %ld %lf %lf", &r.presented, &r.mainEntry, &r.peakKb,
                           &r.floorCpu, &r.floorWall) == 5;
    for (double &p : r.phases) ok = ok && in && fscanf(in, "%lf", &p) == 1;
    if (in) fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    elapsed = r.presented - t0;
    return ok;
}

struct Startup {
    std::vector<double> game, bare, gameMain, bareMain;
    std::vector<double> phases[phaseCount];
    std::vector<double> gameKb, bareKb;
};

void measureStartup(int rounds, Startup &out) {
    for (int r = 0; r < rounds; ++r) {
        for (int half = 0; half < 2; ++half) {
            bool game = (half == 0) == (r % 2 == 0);
            double elapsed = 0;
            ChildReport rep;
            if (!spawnChild(game ? "--child-startup-game" : "--child-startup-bare", elapsed, rep)) {
                fprintf(stderr, "wobblerbench: a start-up child failed\n");
                continue;
            }
            if (game) {
                out.game.push_back(elapsed);
                out.gameMain.push_back(rep.presented - rep.mainEntry);
                for (int p = 0; p < phaseCount; ++p) out.phases[p].push_back(rep.phases[p]);
                out.gameKb.push_back(double(rep.peakKb));
            } else {
                out.bare.push_back(elapsed);
                out.bareMain.push_back(rep.presented - rep.mainEntry);
                out.bareKb.push_back(double(rep.peakKb));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Redrawing what changed: every scene with the hero standing and walking, each frame drawn whole
// (as every frame was drawn before the game kept what had not changed) and as the game draws it,
// against the empty frame in the same window; then the floor with sdl12-compat's copy removed.

enum RedrawKind { standWhole, standDrawn, walkWhole, walkDrawn, redrawKinds };
// About one frame at 160 frames a second.
constexpr int32_t walkStepsPerFrame = 6;

struct Timings {
    std::vector<double> cpu, wall;
};

struct RedrawRow {
    std::array<Timings, redrawKinds> kinds;
    Timings empty;
};

void timedFrame(bool game, bool whole, Timings &into) {
    if (game && whole) forceFullFrame();
    const double c0 = processorTime(), t0 = now();
    if (game)
        drawGLScene();
    else
        emptyFrame();
    const double t1 = now(), c1 = processorTime();
    into.cpu.push_back(c1 - c0);
    into.wall.push_back(t1 - t0);
}

// Walking holds Up and Left: he walks a circle, turning and waddling, and walls turn him.
void measureRedraw(int rounds, int framesPerRound, std::vector<RedrawRow> &rows) {
    rows.assign(std::size(frameStates), RedrawRow{});
    for (int r = 0; r < rounds; ++r) {
        for (size_t k = 0; k < std::size(frameStates); ++k) {
            for (int j = 0; j < redrawKinds; ++j) {
                const int kind = (j + r) % redrawKinds;
                const bool walking = kind == walkWhole || kind == walkDrawn;
                const bool whole = kind == standWhole || kind == walkWhole;
                enterState(frameStates[k]);
                lastTick = 0;
                moveForward = walking ? walkForward : walkNone;
                rotateActor = walking ? turnLeft : turnNone;
                backwardMoving = 0;
                walkingDirection = 1;
                for (int f = -3; f < framesPerRound; ++f) {
                    if (walking) calculatePhysicsAt(lastTick + walkStepsPerFrame);
                    if (f < 0) {
                        // The first frames of a state build its shaders and take the story's steps.
                        if (whole) forceFullFrame();
                        drawGLScene();
                        continue;
                    }
                    for (int half = 0; half < 2; ++half) {
                        const bool game = (half == 0) == (f % 2 == 0);
                        timedFrame(game, whole, game ? rows[k].kinds[kind] : rows[k].empty);
                    }
                }
                moveForward = walkNone;
                rotateActor = turnNone;
            }
        }
    }
}

// The cheapest window that could show a frame: clear and swap with sdl12-compat's scaling off,
// so its framebuffer object and the copy out of it at every swap are gone. In a child of its
// own, as the variable is read when the window opens.
int runFloorChild() {
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 1);
    if (!openWindow()) return 1;
    glClearColor(0.35f, 0.35f, 0.35f, 1.0f);
    Timings t;
    for (int f = 0; f < 210; ++f) {
        const double c0 = processorTime(), t0 = now();
        emptyFrame();
        const double t1 = now(), c1 = processorTime();
        if (f < 10) continue;
        t.cpu.push_back(c1 - c0);
        t.wall.push_back(t1 - t0);
    }
    ChildReport r;
    r.floorCpu = stats(t.cpu).median;
    r.floorWall = stats(t.wall).median;
    sendReport(r);
    SDL_Quit();
    return 0;
}

void printRedrawTable(const std::vector<std::vector<RedrawRow>> &replicates, double floorCpu,
                      double floorWall) {
    fprintf(report,
            "\nRedraw, ms of processor time per frame (all threads, median): the hero standing "
            "and walking, each frame drawn whole (as before) and as the game draws it; empty: "
            "clear + swap in the same window. wall: the game frame's wall-clock median over the "
            "empty frame's. floor: clear + swap without sdl12-compat's copy, cpu %.2f ms, wall "
            "%.2f ms\n",
            floorCpu * 1e3, floorWall * 1e3);
    fprintf(report, "%-7s %3s | %-26s | %-26s | %6s | %-17s | %-17s\n", "scene", "rep",
            "walking: whole drawn ratio", "standing: whole drawn ratio", "empty",
            "wall: walk stand", "/floor: walk stand");
    for (size_t k = 0; k < std::size(frameStates); ++k) {
        for (size_t rep = 0; rep < replicates.size(); ++rep) {
            const RedrawRow &row = replicates[rep][k];
            const auto cpu = [&](int kind) { return stats(row.kinds[kind].cpu).median; };
            const auto wall = [&](int kind) { return stats(row.kinds[kind].wall).median; };
            const double emptyCpu = stats(row.empty.cpu).median;
            const double emptyWall = stats(row.empty.wall).median;
            const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
            fprintf(report,
                    "%-7s %3zu | %7.2f %7.2f %6.2f   | %7.2f %7.2f %6.2f    | %6.2f | %7.2f %7.2f "
                    "  | %7.2f %7.2f\n",
                    frameStates[k].name, rep + 1, cpu(walkWhole) * 1e3, cpu(walkDrawn) * 1e3,
                    ratio(cpu(walkDrawn), cpu(walkWhole)), cpu(standWhole) * 1e3,
                    cpu(standDrawn) * 1e3, ratio(cpu(standDrawn), cpu(standWhole)), emptyCpu * 1e3,
                    ratio(wall(walkDrawn), emptyWall), ratio(wall(standDrawn), emptyWall),
                    ratio(cpu(walkDrawn), floorCpu), ratio(cpu(standDrawn), floorCpu));
        }
    }
}

void measureAndPrintRedraw(int rounds, int frames) {
    constexpr int replicateCount = 3;
    std::vector<std::vector<RedrawRow>> replicates(replicateCount);
    std::vector<double> floorCpu, floorWall;
    for (auto &rows : replicates) {
        measureRedraw(rounds, frames, rows);
        double elapsed = 0;
        ChildReport rep;
        if (spawnChild("--child-floor", elapsed, rep)) {
            floorCpu.push_back(rep.floorCpu);
            floorWall.push_back(rep.floorWall);
        } else {
            fprintf(stderr, "wobblerbench: the floor child failed\n");
        }
    }
    printRedrawTable(replicates, stats(floorCpu).median, stats(floorWall).median);
}

// ---------------------------------------------------------------------------------------------
// Pictures

bool writePpm(const std::string &path, const std::vector<unsigned char> &rgb) {
    FILE *out = fopen(path.c_str(), "wb");
    if (!out) return false;
    fprintf(out, "P6\n%d %d\n255\n", windowWidth, windowHeight);
    // GL's rows run bottom to top.
    for (int row = windowHeight - 1; row >= 0; --row)
        fwrite(&rgb[size_t(row) * size_t(windowWidth) * 3], 1, size_t(windowWidth) * 3, out);
    return fclose(out) == 0;
}

bool readPpm(const std::string &path, std::vector<unsigned char> &rgb, int &w, int &h) {
    FILE *in = fopen(path.c_str(), "rb");
    if (!in) return false;
    int maxValue = 0;
    bool ok = fscanf(in, "P6 %d %d %d", &w, &h, &maxValue) == 3 && fgetc(in) != EOF && w > 0 &&
              h > 0 && maxValue == 255;
    if (ok) {
        rgb.resize(size_t(w) * size_t(h) * 3);
        ok = fread(rgb.data(), 1, rgb.size(), in) == rgb.size();
    }
    fclose(in);
    return ok;
}

int dumpPictures(const std::string &folder) {
    if (!startGameInProcess()) return 1;
    std::vector<unsigned char> rgb;
    for (const State &s : pictureStates) {
        enterState(s);
        // The story scenes take their text on the first frame; take the third.
        drawGLScene();
        drawGLScene();
        capture = &rgb;
        drawGLScene();
        capture = nullptr;
        const std::string path = folder + "/" + s.name + ".ppm";
        if (!writePpm(path, rgb)) {
            fprintf(stderr, "wobblerbench: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    fprintf(report, "wrote %zu pictures to %s\n", std::size(pictureStates), folder.c_str());
    return 0;
}

int comparePictures(const std::string &a, const std::string &b) {
    long total = 0;
    bool ok = true;
    for (const State &s : pictureStates) {
        std::vector<unsigned char> pa, pb;
        int wa = 0, ha = 0, wb = 0, hb = 0;
        const std::string name = std::string(s.name) + ".ppm";
        if (!readPpm(a + "/" + name, pa, wa, ha) || !readPpm(b + "/" + name, pb, wb, hb) ||
            wa != wb || ha != hb) {
            fprintf(report, "%-16s cannot compare\n", s.name);
            ok = false;
            continue;
        }
        long differing = 0;
        for (size_t p = 0; p < pa.size(); p += 3)
            if (pa[p] != pb[p] || pa[p + 1] != pb[p + 1] || pa[p + 2] != pb[p + 2]) ++differing;
        total += differing;
        fprintf(report, "%-16s %8ld differing pixels\n", s.name, differing);
    }
    fprintf(report, "%-16s %8ld differing pixels\n", "all", total);
    return ok && total == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------

int usage();

int shutDown() {
    freeGLResources();
    freeSounds();
    closeAudio();
    SDL_Quit();
    return 0;
}

// Which libraries (and, where they export one, which functions) make the heap calls of a
// scene's frames in steady state.
int traceHeapCallers(const std::string &scene, int frames) {
    if (!startGameInProcess()) return 1;
    const State *state = nullptr;
    for (const State &s : frameStates)
        if (scene == s.name) state = &s;
    if (!state) return usage();
    enterState(*state);
    for (int w = 0; w < 5; ++w) drawGLScene();
    heapCallerCount = 0;
    tracingCallers = true;
    for (int f = 0; f < frames; ++f) drawGLScene();
    tracingCallers = false;
    const size_t seen = std::min(heapCallerCount.load(), callerRoom);
    std::vector<std::pair<std::string, int>> places;
    for (size_t k = 0; k < seen; ++k) {
        Dl_info info{};
        std::string place = "?";
        if (dladdr(heapCallers[k], &info) && info.dli_fname) {
            place = info.dli_fname;
            place = place.substr(place.rfind('/') + 1);
            place += " ";
            place += info.dli_sname ? info.dli_sname : "(no exported symbol)";
        }
        auto it = std::find_if(places.begin(), places.end(),
                               [&](const auto &p) { return p.first == place; });
        if (it == places.end())
            places.emplace_back(place, 1);
        else
            ++it->second;
    }
    std::sort(places.begin(), places.end(),
              [](const auto &a, const auto &b) { return a.second > b.second; });
    fprintf(report, "heap calls in %d frames of %s: %zu\n", frames, scene.c_str(), seen);
    for (const auto &p : places)
        fprintf(report, "%8.1f per frame  %s\n", double(p.second) / frames, p.first.c_str());
    return shutDown();
}

// Where the first frame's time goes: the scene, the overlay, the swap, each finished before the
// next starts, against the same parts of the second frame.
int timeFirstFrames() {
    double t0 = now();
    if (!startGameInProcess()) return 1;
    double t1 = now();
    fprintf(report, "start-up in process: %.1f ms\n", (t1 - t0) * 1e3);
    for (int frame = 1; frame <= 3; ++frame) {
        double a = now();
        drawScene();
        glFinish();
        double b = now();
        drawHud();
        glFinish();
        double c = now();
        SDL_GL_SwapBuffers();
        double d = now();
        fprintf(report, "frame %d: scene %.1f ms, overlay %.1f ms, swap %.1f ms\n", frame,
                (b - a) * 1e3, (c - b) * 1e3, (d - c) * 1e3);
    }
    return shutDown();
}

int usage() {
    fprintf(stderr,
            "usage: wobblerbench [--rounds N] [--frames N]   the whole table\n"
            "       wobblerbench --frames-only [--rounds N] [--frames N]\n"
            "       wobblerbench --redraw-only [--rounds N] [--frames N]   standing and walking\n"
            "       wobblerbench --scene NAME [--rounds N] [--frames N]   one scene's frames\n"
            "       wobblerbench --first-frames      where the first frames' time goes\n"
            "       wobblerbench --heap-callers SCENE  who makes the heap calls of its frames\n"
            "       wobblerbench --dump FOLDER       every scene and overlay state as PPM\n"
            "       wobblerbench --compare A B       differing pixels between two dumps\n"
            "run from the folder that holds data/, under X (xvfb-run)\n");
    return 2;
}

void printFrameTable(const std::vector<FrameRow> &rows) {
    fprintf(report,
            "\nFrame cost at %dx%d, ms (game frame: drawGLScene with its swap; empty: clear + "
            "swap, same window, interleaved)\n",
            windowWidth, windowHeight);
    fprintf(report, "%-7s | %-40s | %-40s | %5s | %s\n", "scene",
            "game: median      p95  min-max          n", "empty: median     p95  min-max      n",
            "ratio", "heap calls/frame game (empty)");
    fprintf(report, "%-7s | %-40s | %-40s | %5s\n", "", "processor time, all threads: game",
            "empty", "ratio");
    for (size_t k = 0; k < rows.size(); ++k) {
        const FrameRow &row = rows[k];
        if (row.game.empty()) continue;
        Stats g = stats(row.game), e = stats(row.empty);
        fprintf(report, "%-7s | %s | %s | %5.2f | %.1f (%.1f)\n", frameStates[k].name,
                cell(g, 1e3, "%.2f").c_str(), cell(e, 1e3, "%.2f").c_str(),
                e.median > 0 ? g.median / e.median : 0.0,
                row.gameFrames ? double(row.gameHeap) / double(row.gameFrames) : 0.0,
                row.emptyFrames ? double(row.emptyHeap) / double(row.emptyFrames) : 0.0);
        Stats gc = stats(row.gameCpu), ec = stats(row.emptyCpu);
        fprintf(report, "%-7s | %s | %s | %5.2f\n", "  cpu", cell(gc, 1e3, "%.2f").c_str(),
                cell(ec, 1e3, "%.2f").c_str(), ec.median > 0 ? gc.median / ec.median : 0.0);
    }
}

void printHeader() {
    const char *threads = getenv("LP_NUM_THREADS");
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    fprintf(report, "wobblerbench: %ld cores online, renderer %s, LP_NUM_THREADS %s\n",
            sysconf(_SC_NPROCESSORS_ONLN), renderer ? renderer : "?", threads ? threads : "unset");
}

}  // namespace

int main(int argc, char **argv) {
    mainEntryTime = now();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--child-startup-game") return runStartupGame();
    if (args.size() == 1 && args[0] == "--child-startup-bare") return runStartupBare();
    if (args.size() == 1 && args[0] == "--child-floor") return runFloorChild();

    detachStdout();
    if (args.size() == 2 && args[0] == "--dump") return dumpPictures(args[1]);
    if (args.size() == 3 && args[0] == "--compare") return comparePictures(args[1], args[2]);
    if (args.size() == 1 && args[0] == "--first-frames") return timeFirstFrames();
    if (args.size() == 2 && args[0] == "--heap-callers") return traceHeapCallers(args[1], 50);

    int rounds = 7, frames = 20;
    bool framesOnly = false, redrawOnly = false;
    std::string onlyScene;
    for (size_t k = 0; k < args.size(); ++k) {
        if (args[k] == "--rounds" && k + 1 < args.size())
            rounds = std::max(1, atoi(args[++k].c_str()));
        else if (args[k] == "--frames" && k + 1 < args.size())
            frames = std::max(1, atoi(args[++k].c_str()));
        else if (args[k] == "--frames-only")
            framesOnly = true;
        else if (args[k] == "--redraw-only")
            redrawOnly = true;
        else if (args[k] == "--scene" && k + 1 < args.size())
            onlyScene = args[++k], framesOnly = true;
        else
            return usage();
    }

    if (!startGameInProcess()) return 1;
    printHeader();
    fprintf(report, "%d rounds, %d frames of each kind per scene and round\n", rounds, frames);
    fflush(report);

    std::vector<FrameRow> rows;
    if (!redrawOnly) {
        measureFrames(rounds, frames, onlyScene, rows);
        printFrameTable(rows);
        fflush(report);
    }
    if (redrawOnly || !framesOnly) {
        measureAndPrintRedraw(redrawOnly ? rounds : std::max(1, rounds / 2), frames);
        fflush(report);
    }
    if (framesOnly || redrawOnly) return shutDown();

    char folderTemplate[] = "/tmp/wobblerbench.XXXXXX";
    const char *folder = mkdtemp(folderTemplate);
    CatchUp catchUp;
    if (folder) {
        measureCatchUp(rounds, folder, catchUp);
        rmdir(folder);
    }
    Stats u = stats(catchUp.update), p = stats(catchUp.printing);
    fprintf(report,
            "\nCatch-up, ms: %d walking steps in one update, standard output to a file, against "
            "printing the same %zu lines\n",
            catchUpSteps, catchUp.lines);
    fprintf(report, "%-12s | median      p95  min-max          n\n", "");
    fprintf(report, "%-12s | %s\n", "update", cell(u, 1e3, "%.1f").c_str());
    fprintf(report, "%-12s | %s\n", "printing", cell(p, 1e3, "%.1f").c_str());
    fprintf(report, "ratio %.2f; dearest single step %.3f ms; steps over 1 ms: %d of %d\n",
            p.median > 0 ? u.median / p.median : 0.0, catchUp.worstStep * 1e3, catchUp.slowSteps,
            catchUpSteps);
    fflush(report);

    Startup startup;
    measureStartup(rounds, startup);
    Stats g = stats(startup.game), b = stats(startup.bare);
    fprintf(report,
            "\nStart-up, ms: spawn to first presented frame; bare = SDL + GL + mixer, one clear "
            "frame\n");
    fprintf(report, "%-40s | median      p95  min-max          n\n", "");
    fprintf(report, "%-40s | %s\n", "game", cell(g, 1e3, "%.1f").c_str());
    fprintf(report, "%-40s | %s\n", "bare", cell(b, 1e3, "%.1f").c_str());
    fprintf(report, "ratio %.2f\n", b.median > 0 ? g.median / b.median : 0.0);
    fprintf(report, "%-40s | %s\n", "game: main() to first frame",
            cell(stats(startup.gameMain), 1e3, "%.1f").c_str());
    fprintf(report, "%-40s | %s\n", "bare: main() to first frame",
            cell(stats(startup.bareMain), 1e3, "%.1f").c_str());
    for (int ph = 0; ph < phaseCount; ++ph)
        fprintf(report, "%-40s | %s\n", phaseNames[ph],
                cell(stats(startup.phases[ph]), 1e3, "%.1f").c_str());

    Stats gk = stats(startup.gameKb), bk = stats(startup.bareKb);
    fprintf(report,
            "\nPeak resident memory, MiB, after %d frames of every scene (game) or as many empty "
            "frames (bare): game %.1f, bare %.1f, ratio %.2f (n %zu)\n",
            memoryFramesPerScene, gk.median / 1024.0, bk.median / 1024.0,
            bk.median > 0 ? gk.median / bk.median : 0.0, gk.n);
    fflush(report);
    return shutDown();
}
