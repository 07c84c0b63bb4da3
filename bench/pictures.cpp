// SPDX-License-Identifier: MIT
// pictures.cpp -- every picture state drawn and written as PPM, and two such dumps compared
#include "pictures.h"

#include <GL/gl.h>

#include <cstdio>
#include <iterator>
#include <vector>

#include "frame.h"
#include "states.h"
#include "stats.h"
#include "wrapped.h"

namespace {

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

}  // namespace

int dumpPictures(const std::string &folder) {
    if (!startGameInProcess()) return 1;
    std::vector<unsigned char> rgb;
    for (const State &s : pictureStates) {
        enterState(s);
        // The story scenes take their text on the first frame; take the third.
        drawGLScene();
        drawGLScene();
        drawGLScene();
        // Read from the buffer the game draws into: the third frame changes nothing, so it is
        // not swapped, and the window shows what that buffer holds.
        rgb.resize(size_t(windowWidth) * size_t(windowHeight) * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, windowWidth, windowHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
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
