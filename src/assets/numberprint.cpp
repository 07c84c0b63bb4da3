// SPDX-License-Identifier: MIT
// numberprint.cpp -- numbers printed the same by every C runtime the game is built with
#include "numberprint.h"

#include <cmath>

namespace {

void printFloat(FILE *out, double value) {
    if (std::isnan(value))
        fputs(std::signbit(value) ? "-nan" : "nan", out);
    else
        fprintf(out, "%f", value);
}

}  // namespace

void printFloatPair(FILE *out, double x, double y) {
    printFloat(out, x);
    fputc(' ', out);
    printFloat(out, y);
    fputc('\n', out);
}
