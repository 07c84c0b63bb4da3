// SPDX-License-Identifier: MIT
// fm1io.cpp -- the model tool's .fm1 reading (through the game's loader) and writing
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fm1tool.h"

namespace {

// Moves models between disk and the ToolModel the commands work on, with checkFm1Text as the gate
// both ways: readFm1 checks the text before the loader opens the same path, and writeFm1 checks
// the generated text before it opens the output. During the load, standard output is redirected at
// descriptor level, so anything else the process prints then is dropped too.
bool readWholeFile(const std::string &path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

// The game's loader says "DEBUG" on standard output after every model; the tool's own
// output stays clean of it.
Model loadModelQuietly(const std::string &path, bool textured) {
    // Text still buffered from earlier printf calls has to go out first, or the flush after the
    // load would send it to /dev/null.
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    Model model = loadObject(path.c_str(), textured ? 1 : 0);
    // The loader's line may still sit in stdio's buffer; unless flushed while the redirection
    // holds, it would appear after the restore.
    fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    return model;
}

bool readFm1(const std::string &path, bool textured, ToolModel &model) {
    std::string text;
    if (!readWholeFile(path, text)) {
        fprintf(stderr, "readFm1: %s: cannot read the file\n", path.c_str());
        return false;
    }
    std::string report;
    if (checkFm1Text(path, text, textured, &report).errors > 0) {
        fprintf(stderr, "%sreadFm1: %s is damaged (see fm1tool check)\n", report.c_str(),
                path.c_str());
        return false;
    }
    Model loaded = loadModelQuietly(path, textured);
    model = ToolModel{};
    model.textured = textured;
    for (int p = 0; p < loaded.partCount; ++p) {
        const ModelPart &source = loaded.parts[p];
        ToolPart part;
        // Slots after the last material line hold nothing, so the table ends at the highest
        // slot a triangle names.
        int slots = 0;
        // With slots 0 and 2 named, slots ends at 3: the unnamed slot 1 is kept, so the triangles'
        // indices still fit.
        for (int t = 0; t < source.triangleCount; ++t)
            if (source.triangles[t].material != noMaterial)
                slots = std::max(slots, source.triangles[t].material + 1);
        part.materials.assign(source.materials.begin(), source.materials.begin() + slots);
        part.triangles.assign(source.triangles, source.triangles + source.triangleCount);
        model.parts.push_back(std::move(part));
    }
    freeObject(loaded);
    return true;
}

bool writeFm1(const std::string &path, const ToolModel &model) {
    std::string text, why;
    if (!fm1Text(model.parts, model.textured, text, why)) {
        fprintf(stderr, "writeFm1: %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    std::string report;
    if (checkFm1Text(path, text, model.textured, &report).errors > 0) {
        fprintf(stderr, "%swriteFm1: %s not written: the checker finds errors in it\n",
                report.c_str(), path.c_str());
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
    // Buffered bytes may reach the disk only here, so the stream is tested after closing; a full
    // disk would otherwise pass as success.
    out.close();
    if (!out) {
        fprintf(stderr, "writeFm1: %s: cannot write the file\n", path.c_str());
        std::remove(path.c_str());
        return false;
    }
    return true;
}
