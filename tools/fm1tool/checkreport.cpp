// SPDX-License-Identifier: MIT
// checkreport.cpp -- the checkers' lines, findings and number reading
#include "checkreport.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numberscan.h"

bool LineReader::next(Line &line) {
    if (atEnd()) return false;
    const char *start = text.data() + at;
    const size_t left = text.size() - at;
    const char *found = static_cast<const char *>(memchr(start, '\n', left));
    size_t size = found ? size_t(found - start) : left;
    at += found ? size + 1 : size;
    if (size > 0 && start[size - 1] == '\r') --size;
    std::array<char, copyRoom> &copy = copies[size_t(number) % kept];
    const size_t copied = std::min(size, size_t(fm1LineBufferSize) - 1);
    // In whole blocks wherever the text goes on far enough: a copy of a short length not known
    // in advance is the slowest part of the walk otherwise.
    const size_t blocks = (copied + copyBlock - 1) / copyBlock * copyBlock;
    if (blocks <= left)
        for (size_t k = 0; k < blocks; k += copyBlock)
            std::memcpy(copy.data() + k, start + k, copyBlock);
    else
        std::memcpy(copy.data(), start, copied);
    copy[copied] = '\0';
    line = {copy.data(), size, ++number};
    return true;
}

void Findings::summariseKinds() {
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

// Reads up to `wanted` numbers the way "%f" reads them; returns how many were read and leaves
// *rest at the first character after the last one.
int scanNumbers(const char *text, int wanted, float *values, const char **rest) {
    int got = 0;
    const char *at = text;
    while (got < wanted) {
        if (scanPlainFloat(at, values[got])) {
            ++got;
            continue;
        }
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
