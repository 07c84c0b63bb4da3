// SPDX-License-Identifier: MIT
// bench.cpp -- what a frame, the start-up, a catch-up and the heap cost in the game's own code,
// each measured interleaved with a bare SDL + GL window doing the least it can
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "catchup.h"
#include "frame.h"
#include "frames.h"
#include "heapcount.h"
#include "hud.h"
#include "pictures.h"
#include "redrawtime.h"
#include "scenes.h"
#include "startuptime.h"
#include "states.h"
#include "stats.h"

namespace {

// Picks one job from the arguments and returns its exit status. A child role, a picture dump or
// comparison, the first-frame timing and the heap trace each return early. Otherwise the game is
// started once in this process, and the frame, redraw and catch-up measurements share its window
// and state, followed by start-up and memory. Results go to report, because standard output is
// detached before these measurements and the catch-up redirects it to a file. Each stage prints
// its table before the next begins.
int usage();

// Which libraries (and, where they export one, which functions) make the heap calls of a
// scene's frames in steady state.
int traceHeapCallers(const std::string &scene, int frames) {
    if (!startGameInProcess()) return 1;
    const State *state = nullptr;
    for (const State &s : frameStates)
        if (scene == s.name) state = &s;
    if (!state) return usage();
    enterState(*state);
    // Five uncounted frames let the state build its shaders and take the story's steps, so the
    // trace sees just the steady state.
    for (int w = 0; w < 5; ++w) drawGLScene();
    // The count goes back to zero before the flag is raised, so the first traced call takes slot
    // 0.
    heapCallerCount = 0;
    tracingCallers = true;
    for (int f = 0; f < frames; ++f) drawGLScene();
    // Lowered before the strings and the vector below allocate, or their own calls would be
    // recorded among those of the frames.
    tracingCallers = false;
    // The hook raises the count even when the array is full, so it can pass callerRoom: 70,000
    // calls leave 65,536 addresses to read.
    const size_t seen = std::min(heapCallerCount.load(), callerRoom);
    std::vector<std::pair<std::string, int>> places;
    for (size_t k = 0; k < seen; ++k) {
        Dl_info info{};
        std::string place = "?";
        // dladdr finds the loaded object that holds the address and its nearest exported symbol.
        // An address in no object stays "?", and one without such a symbol still gets its
        // library's name.
        if (dladdr(heapCallers[k], &info) && info.dli_fname) {
            place = info.dli_fname;
            // Keeps what follows the last slash. With no slash rfind gives npos, and npos + 1
            // wraps to 0, which keeps the whole name.
            place = place.substr(place.rfind('/') + 1);
            place += " ";
            place += info.dli_sname ? info.dli_sname : "(no exported symbol)";
        }
        // Addresses are merged by printed name, so several call sites in one function add up to a
        // single row.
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
        // GL may queue work and return at once. Waiting here charges the scene's drawing to the
        // scene and not to the overlay or the swap.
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

// Returns 2, so that a caller can end with "return usage()" and a bad command line differs from
// the 1 of a failed start.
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

// Needs a current GL context, as glGetString has no renderer to name without one, so it runs after
// startGameInProcess. LP_NUM_THREADS sets the thread count of Mesa's software renderer, which the
// processor times depend on.
void printHeader() {
    const char *threads = getenv("LP_NUM_THREADS");
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    fprintf(report, "wobblerbench: %ld cores online, renderer %s, LP_NUM_THREADS %s\n",
            sysconf(_SC_NPROCESSORS_ONLN), renderer ? renderer : "?", threads ? threads : "unset");
}

}  // namespace

int main(int argc, char **argv) {
    // Read before anything else, so that times counted from the entry of main leave out none of
    // its work.
    mainEntryTime = now();
    std::vector<std::string> args(argv + 1, argv + argc);
    // The child roles are tested ahead of the detachStdout call below and each must be the sole
    // argument.
    if (args.size() == 1 && args[0] == "--child-startup-game") return runStartupGame();
    if (args.size() == 1 && args[0] == "--child-startup-bare") return runStartupBare();
    if (args.size() == 1 && args[0] == "--child-floor") return runFloorChild();

    detachStdout();
    if (args.size() == 2 && args[0] == "--dump") return dumpPictures(args[1]);
    // Comparing just reads two folders of files, so this mode opens no window.
    if (args.size() == 3 && args[0] == "--compare") return comparePictures(args[1], args[2]);
    if (args.size() == 1 && args[0] == "--first-frames") return timeFirstFrames();
    if (args.size() == 2 && args[0] == "--heap-callers") return traceHeapCallers(args[1], 50);

    int rounds = 7, frames = 20;
    bool framesOnly = false, redrawOnly = false;
    std::string onlyScene;
    for (size_t k = 0; k < args.size(); ++k) {
        // An option that lacks its value falls through to the usage text. atoi gives 0 for text
        // that is no number, and max lifts that to 1, so "--rounds x" runs one round.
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
    // Flushed here and after each table, so finished results are visible while the next long stage
    // runs.
    fflush(report);

    std::vector<FrameRow> rows;
    if (!redrawOnly) {
        measureFrames(rounds, frames, onlyScene, rows);
        printFrameTable(rows);
        fflush(report);
    }
    // With neither flag both tables are made. If both flags are given, redrawOnly wins and just
    // the redraw table is printed.
    if (redrawOnly || !framesOnly) {
        // The redraw measurement repeats itself in three replicates, so the full run gives it half
        // the rounds: 7 become 3, and 1 stays 1.
        measureAndPrintRedraw(redrawOnly ? rounds : std::max(1, rounds / 2), frames);
        fflush(report);
    }
    if (framesOnly || redrawOnly) return shutDown();

    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char folderTemplate[] = "/tmp/wobblerbench.XXXXXX";
    const char *folder = mkdtemp(folderTemplate);
    CatchUp catchUp;
    if (folder) {
        measureCatchUp(rounds, folder, catchUp);
        // rmdir takes only an empty folder, which is why measureCatchUp removes its text file when
        // it finishes.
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
    // A printing median of 0 gives a ratio of 0.00 in place of a division by zero. An update of 30
    // ms against 20 ms of printing shows 1.50.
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
    // The phase samples and phaseNames share one index, so their orders must match.
    for (int ph = 0; ph < phaseCount; ++ph)
        fprintf(report, "%-40s | %s\n", phaseNames[ph],
                cell(stats(startup.phases[ph]), 1e3, "%.1f").c_str());

    // The samples are in KiB, and dividing by 1024 prints MiB: 51,200 becomes 50.0.
    Stats gk = stats(startup.gameKb), bk = stats(startup.bareKb);
    fprintf(report,
            "\nPeak resident memory, MiB, after %d frames of every scene (game) or as many empty "
            "frames (bare): game %.1f, bare %.1f, ratio %.2f (n %zu)\n",
            memoryFramesPerScene, gk.median / 1024.0, bk.median / 1024.0,
            bk.median > 0 ? gk.median / bk.median : 0.0, gk.n);
    fflush(report);
    return shutDown();
}
