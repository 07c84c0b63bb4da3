// SPDX-License-Identifier: MIT
// redrawtime.cpp -- the redraw figures: every scene with the hero standing and walking, each
// frame drawn whole (as every frame was drawn before the game kept what had not changed) and as
// the game draws it, against the empty frame and sdl12-compat's copy alone in the same window;
// then the floor with that copy removed
#include "redrawtime.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "frame.h"
#include "physics.h"
#include "redraw.h"
#include "startuptime.h"
#include "states.h"
#include "stats.h"

namespace {

enum RedrawKind { standWhole, standDrawn, walkWhole, walkDrawn, redrawKinds };
// About one frame at 160 frames a second.
constexpr int32_t walkStepsPerFrame = 6;

struct Timings {
    std::vector<double> cpu, wall;
    int swapped = 0;  // game frames that were swapped to the window
};

struct RedrawRow {
    std::array<Timings, redrawKinds> kinds;
    Timings empty;
    Timings copy;  // a swap of a frame that drew nothing: sdl12-compat's copy alone
};

// What is timed in turn, frame by frame, in the same window.
enum FrameKind { gameFrame, emptyWindowFrame, copyOnlyFrame, frameKinds };

void timedFrame(FrameKind frame, bool whole, Timings &into) {
    if (frame == gameFrame && whole) forceFullFrame();
    const double c0 = processorTime(), t0 = now();
    if (frame == gameFrame)
        drawGLScene();
    else if (frame == emptyWindowFrame)
        emptyFrame();
    else
        SDL_GL_SwapBuffers();
    const double t1 = now(), c1 = processorTime();
    into.cpu.push_back(c1 - c0);
    into.wall.push_back(t1 - t0);
    if (frame == gameFrame && lastFramePlan().present) ++into.swapped;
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
                resetPhysics();
                moveForward = walking ? walkForward : walkNone;
                rotateActor = walking ? turnLeft : turnNone;
                for (int f = -3; f < framesPerRound; ++f) {
                    if (walking) calculatePhysicsAt(lastTick + walkStepsPerFrame);
                    if (f < 0) {
                        // The first frames of a state build its shaders and take the story's steps.
                        if (whole) forceFullFrame();
                        drawGLScene();
                        continue;
                    }
                    for (int part = 0; part < frameKinds; ++part) {
                        const auto frame = FrameKind((part + f) % frameKinds);
                        Timings &into = frame == gameFrame          ? rows[k].kinds[kind]
                                        : frame == emptyWindowFrame ? rows[k].empty
                                                                    : rows[k].copy;
                        timedFrame(frame, whole, into);
                    }
                }
                moveForward = walkNone;
                rotateActor = turnNone;
            }
        }
    }
}

}  // namespace

// The cheapest window that could show a frame: clear and swap with sdl12-compat's scaling off,
// so its framebuffer object and the copy out of it at every swap are gone. In a child of its
// own, as the variable is read when the window opens.
int runFloorChild() {
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 1);
    if (!openBareWindow()) return 1;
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

namespace {

void printRedrawTable(const std::vector<std::vector<RedrawRow>> &replicates, double floorCpu,
                      double floorWall) {
    fprintf(report,
            "\nRedraw, ms of processor time per frame (all threads, median): the hero standing "
            "and walking, each frame drawn whole (as before) and as the game draws it; empty: "
            "clear + swap in the same window; copy: a swap of a frame that drew nothing, "
            "sdl12-compat's copy alone, the least any frame that changes a pixel costs. wall: "
            "the game frame's wall-clock median over the empty frame's. floor: clear + swap "
            "without sdl12-compat's copy, cpu %.2f ms, wall "
            "%.2f ms. swapped: the share of the game's frames that were swapped to the window (a "
            "frame that changed no pixel is not)\n",
            floorCpu * 1e3, floorWall * 1e3);
    fprintf(report, "%-7s %3s | %-26s | %-26s | %6s %6s | %-17s | %-17s | %-13s\n", "scene", "rep",
            "walking: whole drawn ratio", "standing: whole drawn ratio", "empty", "copy",
            "wall: walk stand", "/floor: walk stand", "swapped: w s");
    for (size_t k = 0; k < std::size(frameStates); ++k) {
        for (size_t rep = 0; rep < replicates.size(); ++rep) {
            const RedrawRow &row = replicates[rep][k];
            const auto cpu = [&](int kind) { return stats(row.kinds[kind].cpu).median; };
            const auto wall = [&](int kind) { return stats(row.kinds[kind].wall).median; };
            const double emptyCpu = stats(row.empty.cpu).median;
            const double emptyWall = stats(row.empty.wall).median;
            const double copyCpu = stats(row.copy.cpu).median;
            const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
            const auto swapped = [&](int kind) {
                const Timings &t = row.kinds[kind];
                return t.cpu.empty() ? 0.0 : 100.0 * t.swapped / double(t.cpu.size());
            };
            fprintf(report,
                    "%-7s %3zu | %7.2f %7.2f %6.2f   | %7.2f %7.2f %6.2f    | %6.2f %6.2f | "
                    "%7.2f %7.2f   | %7.2f %7.2f   | %4.0f%% %4.0f%%\n",
                    frameStates[k].name, rep + 1, cpu(walkWhole) * 1e3, cpu(walkDrawn) * 1e3,
                    ratio(cpu(walkDrawn), cpu(walkWhole)), cpu(standWhole) * 1e3,
                    cpu(standDrawn) * 1e3, ratio(cpu(standDrawn), cpu(standWhole)), emptyCpu * 1e3,
                    copyCpu * 1e3, ratio(wall(walkDrawn), emptyWall),
                    ratio(wall(standDrawn), emptyWall), ratio(cpu(walkDrawn), floorCpu),
                    ratio(cpu(standDrawn), floorCpu), swapped(walkDrawn), swapped(standDrawn));
        }
    }
}

}  // namespace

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
