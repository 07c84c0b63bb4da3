// SPDX-License-Identifier: MIT
// checkreport.h -- what the .fm1 and .crd checkers share: lines, findings, number reading
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fm1format.h"
#include "fm1tool.h"

// Warnings of one kind past this many are counted, not listed.
constexpr int listedPerKind = 5;

// A line of the text, without its line end, ended by a zero in the reader's own copy.
struct Line {
    const char *text;
    size_t size;  // the whole line's, though the copy keeps only what the game reads
    int number;
};

// The lines of a text one at a time, each copied with a zero after it as the game's loader
// reads them, so that a model's text is walked without a second copy of it. The last few
// lines taken stay valid while the next are read.
struct LineReader {
    explicit LineReader(const std::string &all) : text(all) {}
    // False after the last line.
    bool next(Line &line);
    bool atEnd() const { return at >= text.size(); }
    int lastNumber() const { return number; }

private:
    static constexpr size_t kept = 4, copyBlock = 16;
    static constexpr size_t copyRoom = size_t(fm1LineBufferSize) + copyBlock;
    const std::string &text;
    size_t at = 0;
    int number = 0;
    std::array<std::array<char, copyRoom>, kept> copies{};
};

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
    void summariseKinds();
};

// Reads up to `wanted` numbers the way "%f" reads them; returns how many were read and leaves
// *rest at the first character after the last one.
int scanNumbers(const char *text, int wanted, float *values, const char **rest);
bool onlySpace(const char *text);
// The text from its first non-space, cut at 30 characters, in double quotes.
std::string quoted(const char *text);
// "%.6g"
std::string fmt(double value);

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
