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

constexpr size_t maxPartCount = 255;

bool readWholeFile(const std::string &path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The game's loader says "DEBUG" on standard output after every model; the tool's own
// output stays clean of it.
Model loadQuietly(const std::string &path, bool textured) {
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    Model model = loadObject(path.c_str(), textured ? 1 : 0);
    fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    return model;
}

void appendNumbers(std::string &line, const float *values, int count) {
    for (int k = 0; k < count; ++k) {
        if (k > 0) line += ' ';
        line += formatFloat(values[k]);
    }
    line += '\n';
}

}  // namespace

std::string formatFloat(float value) {
    if (value == 0.0f) return "0";  // no "-0"
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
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
    Model loaded = loadQuietly(path, textured);
    model = ToolModel{};
    model.textured = textured;
    for (int p = 0; p < loaded.partCount; ++p) {
        const ModelPart &source = loaded.parts[p];
        ToolPart part;
        // Slots after the last material line hold nothing, so the table ends at the highest
        // slot a triangle names.
        int slots = 0;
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
    if (model.parts.size() > maxPartCount) {
        fprintf(stderr, "writeFm1: %s: %zu parts, a model holds at most 255\n", path.c_str(),
                model.parts.size());
        return false;
    }
    std::string text = std::to_string(model.parts.size()) + "\n";
    for (size_t p = 0; p < model.parts.size(); ++p) {
        const ToolPart &part = model.parts[p];
        if (part.materials.size() > size_t(maxMaterials)) {
            fprintf(stderr, "writeFm1: %s: part %zu has %zu material lines, at most 128\n",
                    path.c_str(), p, part.materials.size());
            return false;
        }
        text += std::to_string(part.triangles.size()) + "\n";
        size_t nextMaterial = 0;  // material lines fill the part's slots in file order
        for (const ModelTriangle &triangle : part.triangles) {
            if (triangle.material != noMaterial) {
                if (triangle.material != nextMaterial++ ||
                    triangle.material >= part.materials.size()) {
                    fprintf(stderr, "writeFm1: %s: part %zu names material %d out of order\n",
                            path.c_str(), p, triangle.material);
                    return false;
                }
                const ModelMaterial &m = part.materials.at(triangle.material);
                text += "m ";
                std::array<float, 8> values;
                std::copy(m.ambientDiffuse.begin(), m.ambientDiffuse.end(), values.begin());
                std::copy(m.specular.begin(), m.specular.end(), values.begin() + 4);
                appendNumbers(text, values.data(), 8);
            }
            for (const ModelCorner &corner : triangle.corners) {
                appendNumbers(text, corner.normal.data(), 3);
                appendNumbers(text, corner.vertex.data(), 3);
                if (model.textured) appendNumbers(text, corner.texCoord.data(), 2);
            }
        }
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        fprintf(stderr, "writeFm1: %s: cannot write the file\n", path.c_str());
        return false;
    }
    return true;
}
