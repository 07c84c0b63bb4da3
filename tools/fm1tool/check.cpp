// SPDX-License-Identifier: MIT
// check.cpp -- tells what is wrong in a .fm1 model or .crd outline, line by line, and what
// the file holds
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "fm1tool.h"
#include "walkareas.h"

namespace {

// Each line is read with a 255-byte buffer, terminating zero included.
constexpr size_t maxLineLength = 253;
constexpr size_t crdFirstLineLimit = 254;
constexpr long maxParts = 255;
constexpr double unitTolerance = 1e-3;
// Warnings of one kind past this many are counted, not listed.
constexpr int listedPerKind = 5;

struct Line {
    std::string text;  // without its line end
    int number;
};

std::vector<Line> splitLines(const std::string &text) {
    std::vector<Line> lines;
    size_t start = 0;
    int number = 1;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back({line, number++});
        start = end + 1;
    }
    return lines;
}

// Collects findings; warnings of one kind are listed up to a limit and counted beyond it.
struct Findings {
    Findings(const std::string &fileName, std::string *out) : name(fileName), report(out) {}
    std::string name;
    std::string *report;
    CheckResult result;
    std::map<std::string, int> perKind;
    std::vector<std::pair<int, std::string>> lines;  // listed in line order at the end

    void say(const char *level, int line, const std::string &what) {
        if (!report) return;
        lines.emplace_back(line, name + (line > 0 ? ":" + std::to_string(line) : "") + ": " +
                                     level + ": " + what + "\n");
    }
    void error(int line, const std::string &what) {
        ++result.errors;
        say("error", line, what);
    }
    void warning(int line, const std::string &kind, const std::string &what) {
        ++result.warnings;
        if (++perKind[kind] <= listedPerKind) say("warning", line, what);
    }
    std::string notes;
    void note(const std::string &what) { notes += name + ": " + what + "\n"; }
    void summariseKinds() {
        std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) {
            // Findings about the whole file come after those about its lines.
            return (a.first > 0 ? a.first : INT_MAX) < (b.first > 0 ? b.first : INT_MAX);
        });
        if (report)
            for (const auto &line : lines) *report += line.second;
        lines.clear();
        for (const auto &[kind, count] : perKind)
            if (count > listedPerKind && report)
                *report += name + ": " + std::to_string(count - listedPerKind) +
                           " more warnings: " + kind + "\n";
        if (report) *report += notes;
        notes.clear();
    }
};

// Reads up to `wanted` numbers the way "%f" reads them; returns how many were read and leaves
// *rest at the first character after the last one.
int scanNumbers(const char *text, int wanted, float *values, const char **rest) {
    int got = 0;
    const char *at = text;
    while (got < wanted) {
        char *end = nullptr;
        const float value = std::strtof(at, &end);
        if (end == at) break;
        values[got++] = value;
        at = end;
    }
    *rest = at;
    return got;
}

bool onlySpace(const char *text) {
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text))) return false;
    return true;
}

std::string quoted(const char *text) {
    std::string s(text);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(0, 1);
    if (s.size() > 30) s = s.substr(0, 30) + "...";
    return "\"" + s + "\"";
}

std::string fmt(double value) {
    char text[32];
    snprintf(text, sizeof text, "%.6g", value);
    return text;
}

constexpr const char *xyz[] = {"x", "y", "z"};
constexpr const char *st[] = {"s", "t"};

struct Bounds {
    std::array<double, 3> low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
    template <size_t N>
    void add(const std::array<float, N> &v) {
        for (size_t k = 0; k < N; ++k) {
            low[k] = std::min(low[k], double(v[k]));
            high[k] = std::max(high[k], double(v[k]));
        }
    }
    std::string text(int axes, const char *const *names = xyz) const {
        std::string out;
        for (int k = 0; k < axes; ++k)
            out +=
                std::string(k ? ", " : "") + names[k] + " " + fmt(low[k]) + " to " + fmt(high[k]);
        return out;
    }
};

// The .fm1 checker: walks the lines the way the game's loader does and says at each one
// what it wanted and what it found.
class Fm1Checker {
public:
    Fm1Checker(Findings &findings, const std::vector<Line> &lines, bool textured)
        : f_(findings), lines_(lines), textured_(textured) {}

    void run() {
        long partCount = 0;
        if (!count("part count", maxParts, partCount)) return;
        if (partCount == 0)
            f_.warning(lines_[0].number, "empty model", "the model has no parts: it draws nothing");
        for (long p = 0; p < partCount; ++p)
            if (!part(p)) return;
        if (next_ < lines_.size())
            f_.warning(lines_[next_].number, "unread lines",
                       "the model ends before this line: the rest of the file is not read");
        summary(partCount);
    }

    int triangles = 0, materialLines = 0;

private:
    Findings &f_;
    const std::vector<Line> &lines_;
    bool textured_;
    size_t next_ = 0;
    Bounds vertices_, texCoords_;
    int nonUnit_ = 0, windings_ = 0, outside_ = 0, degenerate_ = 0;
    std::vector<long> partSizes_;

    // The next line, or an error naming what the file should have gone on with.
    const Line *take(const std::string &wanted) {
        if (next_ >= lines_.size()) {
            const int after = lines_.empty() ? 1 : lines_.back().number + 1;
            f_.error(after, "the file ends where " + wanted + " should follow");
            return nullptr;
        }
        const Line &line = lines_[next_++];
        if (line.text.size() > maxLineLength) {
            f_.error(line.number, "the line is " + std::to_string(line.text.size()) +
                                      " characters long; the game reads at most 253");
            return nullptr;
        }
        return &line;
    }

    bool count(const std::string &what, long limit, long &value) {
        const Line *line = take("the " + what);
        if (!line) return false;
        char *end = nullptr;
        errno = 0;
        value = std::strtol(line->text.c_str(), &end, 10);
        if (end == line->text.c_str()) {
            f_.error(line->number, "the " + what + " should be a whole number, found " +
                                       quoted(line->text.c_str()));
            return false;
        }
        if (errno == ERANGE || value < 0 || value > limit) {
            f_.error(line->number, "the " + what + " " + std::to_string(value) +
                                       " is out of range (0 to " + std::to_string(limit) + ")");
            return false;
        }
        if (!onlySpace(end))
            f_.warning(line->number, "ignored text",
                       "text after the " + what + " is ignored: " + quoted(end));
        return true;
    }

    // A line of `wanted` numbers; the message names its role.
    bool numbers(const Line &line, const char *start, const std::string &what, int wanted,
                 float *values) {
        const char *rest = nullptr;
        const int got = scanNumbers(start, wanted, values, &rest);
        if (got < wanted) {
            std::string why = what + " needs " + std::to_string(wanted) + " numbers, found " +
                              std::to_string(got);
            if (line.text[0] == 'm' && what != "a material line")
                why += ": a material line is read only as the first line of a triangle";
            else if (!textured_ && what == "a normal" && got == 2)
                why += " (a texture coordinate? try --textured)";
            else if (got == 0)
                why += " in " + quoted(line.text.c_str());
            f_.error(line.number, why);
            return false;
        }
        for (int k = 0; k < wanted; ++k)
            if (!std::isfinite(values[k])) {
                f_.error(line.number, what + " holds " + quoted(line.text.c_str()) +
                                          ", which is not a finite number");
                return false;
            }
        if (!onlySpace(rest)) {
            std::string why = "text after " + what + " is ignored: " + quoted(rest);
            if (textured_ && what == "a texture coordinate")
                why += " (a normal or vertex? try without --textured)";
            f_.warning(line.number, "ignored text", why);
        }
        return true;
    }

    bool corner(int c, const Line *normalLine, ModelCorner &corner, std::array<int, 3> &lineOf) {
        const std::string which = "corner " + std::to_string(c + 1) + "'s ";
        if (!normalLine) normalLine = take(which + "normal");
        if (!normalLine) return false;
        if (!numbers(*normalLine, normalLine->text.c_str(), "a normal", 3, corner.normal.data()))
            return false;
        lineOf[c] = normalLine->number;
        const double length = std::sqrt(double(corner.normal[0]) * corner.normal[0] +
                                        double(corner.normal[1]) * corner.normal[1] +
                                        double(corner.normal[2]) * corner.normal[2]);
        if (std::fabs(length - 1.0) > unitTolerance) {
            ++nonUnit_;
            f_.warning(normalLine->number, "normals not of unit length",
                       "the normal's length is " + fmt(length) + ", not 1");
        }
        const Line *vertex = take(which + "vertex");
        if (!vertex || !numbers(*vertex, vertex->text.c_str(), "a vertex", 3, corner.vertex.data()))
            return false;
        vertices_.add(corner.vertex);
        if (textured_) {
            const Line *tex = take(which + "texture coordinate");
            if (!tex || !numbers(*tex, tex->text.c_str(), "a texture coordinate", 2,
                                 corner.texCoord.data()))
                return false;
            texCoords_.add(corner.texCoord);
            for (float value : corner.texCoord)
                if (value < 0.0f || value > 1.0f) {
                    ++outside_;
                    f_.warning(tex->number, "texture coordinates outside [0, 1]",
                               "texture coordinate " + fmt(corner.texCoord[0]) + " " +
                                   fmt(corner.texCoord[1]) + " lies outside [0, 1]");
                    break;
                }
        }
        return true;
    }

    // Front faces wind counter-clockwise; a normal on the other side lights the back.
    void winding(const ModelTriangle &t, int line) {
        const auto &a = t.corners[0].vertex, &b = t.corners[1].vertex, &c = t.corners[2].vertex;
        const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        const double area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
        if (!(area > 1e-12)) {
            ++degenerate_;
            f_.warning(line, "triangles without area", "the triangle has no area");
            return;
        }
        double along = 0;
        for (const ModelCorner &corner : t.corners)
            for (int k = 0; k < 3; ++k) along += n[k] * corner.normal[k];
        if (along < 0) {
            ++windings_;
            f_.warning(line, "windings that disagree with their normals",
                       "the corners wind clockwise seen from the side the normals face");
        }
    }

    bool triangle(int &materials) {
        const Line *first = take("a triangle");
        if (!first) return false;
        if (first->text[0] == 'm') {
            float values[8];
            if (!numbers(*first, first->text.c_str() + 1, "a material line", 8, values))
                return false;
            if (++materials > maxMaterials) {
                f_.error(first->number, "more than 128 material lines in one part");
                return false;
            }
            ++materialLines;
            for (float value : values)
                if (value < 0.0f || value > 1.0f) {
                    f_.warning(first->number, "colours outside [0, 1]",
                               "a colour value " + fmt(value) + " lies outside [0, 1]");
                    break;
                }
            first = nullptr;
        }
        ModelTriangle t{};
        std::array<int, 3> lineOf{};
        for (int c = 0; c < 3; ++c)
            if (!corner(c, c == 0 ? first : nullptr, t.corners[c], lineOf)) return false;
        winding(t, lineOf[0]);
        ++triangles;
        return true;
    }

    bool part(long p) {
        long count = 0;
        if (!this->count("triangle count of part " + std::to_string(p), INT32_MAX, count))
            return false;
        partSizes_.push_back(count);
        int materials = 0;
        for (long t = 0; t < count; ++t)
            if (!triangle(materials)) return false;
        return true;
    }

    void summary(long partCount) {
        std::string sizes;
        for (size_t p = 0; p < partSizes_.size() && p < 8; ++p)
            sizes += std::string(p ? ", " : "") + std::to_string(partSizes_[p]);
        if (partSizes_.size() > 8) sizes += ", ...";
        if (!sizes.empty()) sizes = " (" + sizes + " triangles)";
        f_.note(std::to_string(partCount) + " parts" + sizes + ", " + std::to_string(triangles) +
                " triangles, " + std::to_string(materialLines) + " material lines, " +
                (textured_ ? "textured" : "untextured"));
        if (triangles > 0) f_.note("bounds " + vertices_.text(3));
        if (textured_ && triangles > 0) f_.note("texture coordinates " + texCoords_.text(2, st));
        f_.note(std::to_string(nonUnit_) + " normals not of unit length, " +
                std::to_string(windings_) + " windings that disagree with their normals, " +
                std::to_string(degenerate_) + " triangles without area" +
                (textured_ ? ", " + std::to_string(outside_) + " texture coordinates outside [0, 1]"
                           : ""));
    }
};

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

}  // namespace

CheckResult checkFm1Text(const std::string &name, const std::string &text, bool textured,
                         std::string *report) {
    Findings findings(name, report);
    const std::vector<Line> lines = splitLines(text);
    Fm1Checker checker(findings, lines, textured);
    checker.run();
    findings.summariseKinds();
    return findings.result;
}

CheckResult checkCrdText(const std::string &name, const std::string &text, std::string *report) {
    Findings f(name, report);
    // The count line is read whole, up to 254 characters; the rest of a longer one is read as
    // vertex numbers.
    size_t firstEnd = text.find('\n');
    if (firstEnd == std::string::npos) firstEnd = text.size();
    size_t countEnd = std::min(firstEnd, crdFirstLineLimit);
    const std::string countLine = text.substr(0, countEnd);
    if (text.empty()) {
        f.error(1, "the file is empty: the outline keeps its start values and holds no point");
        f.summariseKinds();
        return f.result;
    }
    char *end = nullptr;
    const long written = std::strtol(countLine.c_str(), &end, 10);
    if (end == countLine.c_str())
        f.error(1, "the vertex count should be a whole number, found " + quoted(countLine.c_str()) +
                       " (the game reads 0)");
    else if (!onlySpace(end))
        f.warning(1, "ignored text", "text after the vertex count is ignored: " + quoted(end));
    if (firstEnd > crdFirstLineLimit)
        f.warning(1, "long count line",
                  "the count line is longer than 254 characters: the rest is read as vertices");

    const std::string base = std::filesystem::path(name).filename().string();
    int32_t used = int32_t(std::max(0L, std::min(written, long(INT32_MAX))));
    bool known = false;
    for (const OutlineCount &o : outlineCounts)
        if (base == o.file) {
            used = o.count;
            known = true;
            if (written != o.count)
                f.error(1, "the file says " + std::to_string(written) +
                               " vertices, the game uses " + std::to_string(o.count) + " for " +
                               o.file);
        }

    // The vertices: "%f %f" from there on, any white space between the numbers. Only as many
    // as the file says are read, and no more than the game uses.
    const int32_t toRead = int32_t(std::min<long>(std::max(0L, written), used));
    std::vector<std::array<double, 2>> vertices;
    size_t at = countEnd + (countEnd == firstEnd ? 1 : 0);
    int line = 2;
    if (countEnd < firstEnd) line = 1;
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
        for (int k = 0; k < 2; ++k) {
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
        if (written > used)
            f.warning(lastVertexLine, "surplus vertices",
                      "the game reads only the first " + std::to_string(used) + " vertices");
    }

    // An outline the game does not read is taken as the file holds it.
    if (!known) used = int32_t(vertices.size());
    // The shape: the game tests against all `used` vertices, zeros where the file had none.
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
           (known ? ", " + std::to_string(used) + " used by the game" : std::string()) +
           (shape.empty() ? "" : ", bounds " + bounds.text(2)) + ", area " + fmt(std::fabs(area)) +
           (area < 0 ? " (clockwise)" : " (counter-clockwise)"));
    f.summariseKinds();
    return f.result;
}

int checkFile(const std::string &path, bool textured) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "checkFile: %s: cannot open the file\n", path.c_str());
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string extension = std::filesystem::path(path).extension().string();
    std::string report;
    CheckResult result;
    if (extension == ".crd") {
        result = checkCrdText(path, text, &report);
    } else if (extension == ".fm1") {
        result = checkFm1Text(path, text, textured, &report);
        // A model read as the wrong kind breaks at its first texture line; say so when the
        // other reading is clean.
        if (result.errors > 0 && checkFm1Text(path, text, !textured, nullptr).errors == 0)
            report += path + ": note: the file reads without errors " +
                      (textured ? "without --textured" : "with --textured") + "\n";
    } else {
        fprintf(stderr, "checkFile: %s: not a .fm1 or .crd file\n", path.c_str());
        return 2;
    }
    printf("%s%s: %d errors, %d warnings\n", report.c_str(), path.c_str(), result.errors,
           result.warnings);
    return result.errors > 0 ? 1 : 0;
}
