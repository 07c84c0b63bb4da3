// SPDX-License-Identifier: MIT
// startuptime.cpp -- the start-up figures: child processes of the bench, timed from the spawn to
// their first presented frame, the game against a bare window
#include "startuptime.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "frame.h"
#include "game.h"
#include "states.h"
#include "stats.h"

// Times a child process of this same program from its spawn to its first presented frame.
// spawnChild starts the child with a mode argument and a pipe whose descriptor travels in the
// environment. The child runs the game or the bare window, fills a ChildReport and writes it back
// as one line with sendReport. In the game child that happens in onFirstGamePresent, reached from
// the wrapped drawGLScene. Parent and child both read the monotonic clock, so their times can be
// subtracted directly.
extern char **environ;

// The game's entry point (src/game/main.cpp, linked in beside the bench).
int SDL_main(int, char **);

double mainEntryTime = 0;

// The order of the fields is the protocol: spawnChild scans the same five figures and then
// phaseCount phase times. Without the variable there is no one to report to, and nothing is
// written.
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

namespace {

// The high-water mark of this process's own resident set. Not getrusage's ru_maxrss: a child
// started with posix_spawn carries its parent's figure across the exec, so every child would
// report the bench's own peak.
long peakResidentKb() {
    FILE *status = fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kb = 0;
    // kb stays 0 when no line matches, the same answer as for a file that cannot be opened.
    while (fgets(line, sizeof line, status))
        if (sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    fclose(status);
    return kb;
}

}  // namespace

// Runs inside the first wrapped drawGLScene call. That wrapper has already set firstFrameDone, so
// the scenes drawn here pass straight through and do not come back. The clock and the phase times
// are taken first, because the memory frames would otherwise be counted in them.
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

// The role has to be set before SDL_main runs, since the wrapper looks at it when the first frame
// ends.
int runStartupGame() {
    swapRole = SwapRole::startupGame;
    char name[] = "wobbler";
    char *argv[] = {name, nullptr};
    return SDL_main(1, argv);
}

// When the window does not open, the child leaves without a report, and the parent's scan then
// fails at end of file. Phases this child does not go through stay 0.
int runStartupBare() {
    if (!openBareWindow()) return 1;
    Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024);
    glClearColor(0.35f, 0.35f, 0.35f, 1.0f);
    emptyFrame();
    ChildReport r;
    r.presented = now();
    r.mainEntry = mainEntryTime;
    std::copy(std::begin(phaseTime), std::end(phaseTime), r.phases);
    // With six frame states and ten frames each this is 60 empty frames, as many as the game child
    // draws for its own peak.
    for (size_t k = 0; k < std::size(frameStates) * memoryFramesPerScene; ++k) emptyFrame();
    r.peakKb = peakResidentKb();
    sendReport(r);
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}

// elapsed and r mean something only when the result is true: after a failed scan r.presented may
// still be 0.
bool spawnChild(const char *mode, double &elapsed, ChildReport &r) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fdText = "WOBBLER_BENCH_FD=" + std::to_string(fds[1]);
    // An inherited descriptor setting is dropped, so the child's getenv can find only the new one.
    // 17 is the length of the prefix with its equals sign.
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (strncmp(*e, "WOBBLER_BENCH_FD=", 17) != 0) env.emplace_back(*e);
    env.push_back(fdText);
    std::vector<char *> envp;
    // The pointers are taken once env is complete, because a growing vector could move its
    // strings.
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
    // The parent gives up its copy of the write end. Otherwise a child that died without reporting
    // would leave the scan below waiting for an end of file that never comes.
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
    // Reaps the child before returning, so two children do not overlap in a measurement.
    waitpid(pid, &status, 0);
    elapsed = r.presented - t0;
    return ok;
}

void measureStartup(int rounds, Startup &out) {
    for (int r = 0; r < rounds; ++r) {
        for (int half = 0; half < 2; ++half) {
            // Round 0 runs the game and then the bare window, round 1 the bare window and then the
            // game. A failed child is skipped, so the samples can differ in length.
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
