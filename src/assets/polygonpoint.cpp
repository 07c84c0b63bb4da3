// SPDX-License-Identifier: MIT
// polygonpoint.cpp -- walk-area outline files and the point-in-polygon test
#include "polygonpoint.h"

#include <cstdio>
#include <cstdlib>

void openCrd(const char *fileName, float *xCrd, float *yCrd, int32_t capacity) {
    FILE *file = fopen(fileName, "r");
    if (!file) {
        fprintf(stderr, "openCrd: cannot open %s\n", fileName);
        return;
    }
    // An empty file leaves the line empty, which counts as no vertices.
    char line[255] = "";
    if (!fgets(line, sizeof line, file)) line[0] = '\0';
    // atoi as glibc has it, on Windows too: the number saturated at 64 bits, then cut to its low
    // 32 (Windows' own atoi saturates at 32 bits, which reads other counts from long lines).
    int32_t count = int32_t(strtoll(line, nullptr, 10));
    // The arrays hold exactly the outline's own vertex count; surplus vertices
    // in the file are left unread.
    if (count > capacity) count = capacity;
    // A failed read converts nothing, so the vertices it misses keep their
    // values; once the file has ended no later read can convert anything.
    for (int32_t i = 0; i < count; i++) {
        if (fscanf(file, "%f %f", &xCrd[i], &yCrd[i]) == EOF) break;
    }
    fclose(file);
}

int32_t pnpoly(int32_t n, const float *X, const float *Y, float px, float py) {
    int32_t inside = 0;
    for (int32_t i = 0, j = n - 1; i < n; j = i++) {
        if ((Y[i] <= py && py < Y[j]) || (Y[j] <= py && py < Y[i])) {
            // The straddle test above rules out a horizontal edge, so the
            // division is never by zero.
            double crossing = (double(X[j]) - double(X[i])) * (double(py) - double(Y[i])) /
                                  (double(Y[j]) - double(Y[i])) +
                              double(X[i]);
            if (double(px) < crossing) inside = !inside;
        }
    }
    return inside;
}
