// SPDX-License-Identifier: MIT
// checkcrd.cpp -- reads a .crd walk-area outline the way the game does and tells what is wrong
// in it and what shape it makes
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "checkreport.h"
#include "walkareas.h"

namespace {

// The count line is read with a 255-byte buffer, terminating zero included.
constexpr size_t crdFirstLineLimit = 254;

// The vertex counts the game uses for each outline, whatever the file says.
struct OutlineCount {
    const char *file;
    int32_t count;
};
constexpr OutlineCount outlineCounts[] = {{"beach.crd", beachCrdCount},
                                          {"talo.crd", taloCrdCount},
                                          {"box.crd", boxCrdCount},
                                          {"bank.crd", bankCrdCount},
                                          {"land.crd", landCrdCount}};

bool segmentsCross(const std::array<double, 2> &a, const std::array<double, 2> &b,
                   const std::array<double, 2> &c, const std::array<double, 2> &d) {
    auto side = [](const std::array<double, 2> &p, const std::array<double, 2> &q,
                   const std::array<double, 2> &r) {
        const double cross = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
        return (cross > 0) - (cross < 0);
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// Where the outline's vertices start and how many the game reads, from the count line.
struct CrdCount {
    long written = 0;    // what the file says
    int32_t used = 0;    // what the game uses
    bool known = false;  // an outline the game reads, with its own count
    size_t at = 0;       // where the vertices start
    int line = 2;
};

CrdCount readCrdCount(Findings &f, const std::string &name, const std::string &text) {
    CrdCount c;
    // The count line is read whole, up to 254 characters; the rest of a longer one is read as
    // vertex numbers.
    size_t firstEnd = text.find('\n');
    if (firstEnd == std::string::npos) firstEnd = text.size();
    const size_t countEnd = std::min(firstEnd, crdFirstLineLimit);
    const std::string countLine = text.substr(0, countEnd);
    char *end = nullptr;
    c.written = std::strtol(countLine.c_str(), &end, 10);
    if (end == countLine.c_str())
        f.error(1, "the vertex count should be a whole number, found " + quoted(countLine.c_str()) +
                       " (the game reads 0)");
    else if (!onlySpace(end))
        f.warning(1, "ignored text", "text after the vertex count is ignored: " + quoted(end));
    if (firstEnd > crdFirstLineLimit)
        f.warning(1, "long count line",
                  "the count line is longer than 254 characters: the rest is read as vertices");

    const std::string base = std::filesystem::path(name).filename().string();
    c.used = int32_t(std::max(0L, std::min(c.written, long(INT32_MAX))));
    for (const OutlineCount &o : outlineCounts)
        if (base == o.file) {
            c.used = o.count;
            c.known = true;
            if (c.written != o.count)
                f.error(1, "the file says " + std::to_string(c.written) +
                               " vertices, the game uses " + std::to_string(o.count) + " for " +
                               o.file);
        }
    c.at = countEnd + (countEnd == firstEnd ? 1 : 0);
    c.line = countEnd < firstEnd ? 1 : 2;
    return c;
}

// The vertices: "%f %f" from there on, any white space between the numbers. Only as many as
// the file says are read, and no more than the game uses.
std::vector<std::array<double, 2>> readCrdVertices(Findings &f, const std::string &text,
                                                   const CrdCount &c) {
    const int32_t toRead = int32_t(std::min<long>(std::max(0L, c.written), c.used));
    std::vector<std::array<double, 2>> vertices;
    size_t at = c.at;
    int line = c.line;
    bool failed = false;
    auto skipSpace = [&]() {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
            if (text[at] == '\n') ++line;
            ++at;
        }
    };
    int lastVertexLine = 1;
    for (int32_t v = 0; v < toRead && !failed; ++v) {
        std::array<double, 2> vertex{};
        for (size_t k = 0; k < 2; ++k) {
            skipSpace();
            if (at >= text.size()) {
                f.error(line, "the file ends after " + std::to_string(v) + " of " +
                                  std::to_string(toRead) + " vertices: the rest stay at (0, 0)");
                failed = true;
                break;
            }
            const char *start = text.c_str() + at;
            char *stop = nullptr;
            const float value = std::strtof(start, &stop);
            if (stop == start) {
                size_t wordEnd = at;
                while (wordEnd < text.size() &&
                       !std::isspace(static_cast<unsigned char>(text[wordEnd])))
                    ++wordEnd;
                f.error(line, "vertex " + std::to_string(v) + " needs two numbers, found " +
                                  quoted(text.substr(at, wordEnd - at).c_str()) +
                                  ": it and every later vertex stay at (0, 0)");
                failed = true;
                break;
            }
            if (!std::isfinite(value))
                f.error(line, "vertex " + std::to_string(v) + " is not a finite number");
            vertex[k] = value;
            at = size_t(stop - text.c_str());
            lastVertexLine = line;
        }
        if (!failed) vertices.push_back(vertex);
    }
    if (!failed) {
        skipSpace();
        if (at < text.size())
            f.warning(line, "unread text", "the outline ends before this: the rest is not read");
        if (c.written > c.used)
            f.warning(lastVertexLine, "surplus vertices",
                      "the game reads only the first " + std::to_string(c.used) + " vertices");
    }
    return vertices;
}

// The shape the game tests against: all `used` vertices, zeros where the file had none.
void checkCrdShape(Findings &f, const std::vector<std::array<double, 2>> &vertices,
                   const CrdCount &c) {
    // An outline the game does not read is taken as the file holds it.
    const int32_t used = c.known ? c.used : int32_t(vertices.size());
    std::vector<std::array<double, 2>> shape = vertices;
    shape.resize(size_t(used), {0.0, 0.0});
    double area = 0;
    Bounds bounds;
    for (size_t i = 0; i < shape.size(); ++i) {
        const auto &a = shape[i], &b = shape[(i + 1) % shape.size()];
        area += a[0] * b[1] - b[0] * a[1];
        bounds.add(std::array<float, 2>{float(a[0]), float(a[1])});
        if (a == b)
            f.warning(0, "repeated vertices",
                      "vertices " + std::to_string(i) + " and " +
                          std::to_string((i + 1) % shape.size()) + " are the same point");
    }
    area /= 2;
    for (size_t i = 0; i < shape.size(); ++i)
        for (size_t j = i + 2; j < shape.size(); ++j) {
            if (i == 0 && j + 1 == shape.size()) continue;  // neighbours through the closing edge
            if (segmentsCross(shape[i], shape[(i + 1) % shape.size()], shape[j],
                              shape[(j + 1) % shape.size()]))
                f.warning(0, "crossing edges",
                          "edges " + std::to_string(i) + "-" +
                              std::to_string((i + 1) % shape.size()) + " and " + std::to_string(j) +
                              "-" + std::to_string((j + 1) % shape.size()) + " cross");
        }
    if (shape.size() < 3 || std::fabs(area) < 1e-9)
        f.error(0, "the outline has no area: it holds no point");
    f.note(std::to_string(vertices.size()) + " vertices read" +
           (c.known ? ", " + std::to_string(used) + " used by the game" : std::string()) +
           (shape.empty() ? "" : ", bounds " + bounds.text(2)) + ", area " + fmt(std::fabs(area)) +
           (area < 0 ? " (clockwise)" : " (counter-clockwise)"));
}

}  // namespace

CheckResult checkCrdText(const std::string &name, const std::string &text, std::string *report) {
    Findings f(name, report);
    if (text.empty()) {
        f.error(1, "the file is empty: the outline keeps its start values and holds no point");
    } else {
        const CrdCount count = readCrdCount(f, name, text);
        checkCrdShape(f, readCrdVertices(f, text, count), count);
    }
    f.summariseKinds();
    return f.result;
}
