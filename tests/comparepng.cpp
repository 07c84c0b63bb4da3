// SPDX-License-Identifier: MIT
// comparepng.cpp -- a picture held against its reference with the picture test's rule, for the
// script tests: a pixel differs when a channel is more than 16 levels off; at most one pixel in
// a thousand may
//
// Usage: comparepng ACTUAL.png REFERENCE.png [DIFFERENCE.png]
// Exit status 0 when within the budget, 1 when not (DIFFERENCE.png then shows where), 2 when a
// picture cannot be read or the sizes differ.
#include <cstdio>
#include <string>

#include "picture.h"

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: comparepng ACTUAL.png REFERENCE.png [DIFFERENCE.png]\n");
        return 2;
    }
    Picture actual, reference;
    std::string error;
    if (!readPng(argv[1], actual, error) || !readPng(argv[2], reference, error)) {
        fprintf(stderr, "comparepng: %s\n", error.c_str());
        return 2;
    }
    if (actual.width != reference.width || actual.height != reference.height) {
        fprintf(stderr, "comparepng: %s is %d x %d, %s %d x %d\n", argv[1], actual.width,
                actual.height, argv[2], reference.width, reference.height);
        return 2;
    }
    constexpr int tolerance = 16;
    const long budget = long(actual.width) * actual.height / 1000;
    const PictureDifference d = comparePictures(actual, reference, tolerance);
    printf("%ld pixels more than %d levels off (budget %ld; %ld differ at all, by at most %d)\n",
           d.differing, tolerance, budget, d.anyDifferent, d.maxDistance);
    if (d.differing <= budget) return 0;
    if (argc > 3) writePng(argv[3], differencePicture(actual, reference, tolerance));
    return 1;
}
