// SPDX-License-Identifier: MIT
// numberio.cpp -- the game's number reading and printing on each line of standard input, as
// text: built for Linux and for Windows, the two outputs must be the same line for line (the C
// runtimes' scanf and printf families differ where nobody looks: hex, inf, nan, exponents).
//
// Each input line is read as a model line (scanFloats, 1 to 3 numbers), a walk-area outline
// (openCrd: its count and its vertex), a count line (strtoll) and printed back in the formats of
// the game's diagnostic lines. Usage: numberio SCRATCH-FILE < lines
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numberprint.h"
#include "numberscan.h"
#include "polygonpoint.h"

namespace {

// Every bit of a float, and the float as the walk-area test prints it.
void show(const char *what, int got, const float *values, int count) {
    printf("  %s -> %d:", what, got);
    for (int k = 0; k < count; ++k) {
        uint32_t bits;
        std::memcpy(&bits, &values[k], sizeof bits);
        // NaNs print without their sign here: the bits say it, and the game's own NaN
        // printing (printFloatPair) is checked below.
        const double v = std::isnan(values[k]) ? std::fabs(double(values[k])) : double(values[k]);
        printf(" %08x (%g %.9g %a %e %f)", unsigned(bits), v, v, v, v, std::isnan(v) ? v : -v);
    }
    printf("\n");
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: numberio SCRATCH-FILE < lines\n");
        return 2;
    }
    char line[512];
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\r\n")] = '\0';
        printf("[%s]\n", line);
        for (int count = 1; count <= 3; ++count) {
            float values[3] = {-7.0f, -7.0f, -7.0f};
            const int got = scanFloats(line, count, values);
            char what[32];
            snprintf(what, sizeof what, "scanFloats %d", count);
            show(what, got, values, count);
        }
        const char *text = line;
        float plain = -7.0f;
        const bool isPlain = scanPlainFloat(text, plain);
        show(isPlain ? "scanPlainFloat" : "scanPlainFloat (not plain)", isPlain, &plain, 1);

        // A one-vertex outline whose vertex line is this line.
        FILE *crd = fopen(argv[1], "w");
        if (!crd) {
            fprintf(stderr, "numberio: cannot write %s\n", argv[1]);
            return 1;
        }
        fprintf(crd, "%s\n%s\n", line, line);
        fclose(crd);
        float x[2] = {-7.0f, -7.0f}, y[2] = {-7.0f, -7.0f};
        openCrd(argv[1], x, y, 2);
        show("openCrd x", 0, x, 2);
        show("openCrd y", 0, y, 2);

        // A model's count line.
        char *end = nullptr;
        errno = 0;
        const long long count = strtoll(line, &end, 10);
        printf("  strtoll -> %lld, %d characters, %s\n", count, int(end - line),
               errno == ERANGE ? "out of range" : "in range");

        // The diagnostic lines that carry numbers.
        const float seconds = plain / 1000.0f, fps = seconds != 0.0f ? 1000.0f / seconds : 0.0f;
        printf("%d frames in %g seconds = %g FPS\n", int(count), double(seconds), double(fps));
        printf("%i\n", int(count));
        printFloatPair(stdout, -double(x[0]), -double(y[0]));
        printFloatPair(stdout, -double(plain), double(plain));
    }
    remove(argv[1]);
    return 0;
}
