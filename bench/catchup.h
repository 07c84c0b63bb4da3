// SPDX-License-Identifier: MIT
// catchup.h -- the catch-up figures: a minute away with the up arrow held, in one update
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t catchUpSteps = 60000;

struct CatchUp {
    std::vector<double> update, printing;
    double worstStep = 0;
    int slowSteps = 0;
    size_t lines = 0;
};

// Rounds of the update against printing the same lines, standard output to a file in folder.
void measureCatchUp(int rounds, const std::string &folder, CatchUp &out);
