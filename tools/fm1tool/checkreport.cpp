// SPDX-License-Identifier: MIT
// checkreport.cpp -- the checkers' lines, findings and number reading
#include "checkreport.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void splitLines(const std::string &text, Lines &lines) {
    lines.storage = text;
    lines.storage += '\0';
    lines.list.clear();
    char *all = &lines.storage[0];
    size_t start = 0;
    int number = 1;
    while (start < text.size()) {
        const char *found =
            static_cast<const char *>(memchr(all + start, '\n', text.size() - start));
        size_t end = found ? size_t(found - all) : text.size();
        all[end] = '\0';
        size_t size = end - start;
        if (size > 0 && all[start + size - 1] == '\r') all[start + --size] = '\0';
        lines.list.push_back({all + start, size, number++});
        start = end + 1;
    }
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
