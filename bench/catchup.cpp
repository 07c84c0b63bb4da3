// SPDX-License-Identifier: MIT
// catchup.cpp -- the catch-up figures: a minute away with the up arrow held, in one update
#include "catchup.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "physics.h"
#include "states.h"
#include "stats.h"

namespace {

void placeWalker() {
    enterState(frameStates[0]);
    resetPhysics();
    moveForward = walkForward;
}

bool toFile(const std::string &path) {
    fflush(stdout);
    return freopen(path.c_str(), "w", stdout) != nullptr;
}

}  // namespace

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
