// SPDX-License-Identifier: MIT
// numberscan.cpp -- the numbers of a model line, read as sscanf's %f conversions read them
#include "numberscan.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr int maxCount = 8;

// Powers of ten that a float holds exactly (5^10 < 2^24).
constexpr float exactPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr int maxFractionDigits = 10;
// The largest whole mantissa a float holds exactly.
constexpr uint32_t exactMantissa = 1u << 24;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// One number of the plain form [sign] digits [. digits] followed by white space or the end.
// Both operands of the division are exact floats, so the one rounding IEEE division makes
// gives the correctly rounded value, which is what sscanf (through strtof) gives too.
bool plainNumber(const char *&p, float &value) {
    const char *s = p;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    uint32_t mantissa = 0;
    int digits = 0, fraction = 0;
    for (; isDigit(*s); ++s, ++digits) {
        if (mantissa >= exactMantissa) return false;
        mantissa = mantissa * 10 + uint32_t(*s - '0');
    }
    if (*s == '.') {
        for (++s; isDigit(*s); ++s, ++digits, ++fraction) {
            if (mantissa >= exactMantissa || fraction >= maxFractionDigits) return false;
            mantissa = mantissa * 10 + uint32_t(*s - '0');
        }
    }
    if (digits == 0 || mantissa > exactMantissa) return false;
    // An exponent, a second point, a sign or a letter right after the digits: leave it to sscanf.
    if (*s != '\0' && !isSpace(*s)) return false;
    float v = float(mantissa);
    if (fraction > 0) v /= exactPowers[fraction];
    value = negative ? -v : v;
    p = s;
    return true;
}

int scanWithSscanf(const char *text, int count, float *out) {
    static const char *const formats[maxCount + 1] = {"",
                                                      "%f",
                                                      "%f %f",
                                                      "%f %f %f",
                                                      "%f %f %f %f",
                                                      "%f %f %f %f %f",
                                                      "%f %f %f %f %f %f",
                                                      "%f %f %f %f %f %f %f",
                                                      "%f %f %f %f %f %f %f %f"};
    float v[maxCount] = {};
    int got = sscanf(text, formats[count], &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    for (int k = 0; k < got && k < count; ++k) out[k] = v[k];
    return got;
}

}  // namespace

int scanFloats(const char *text, int count, float *out) {
    if (count < 1 || count > maxCount) return 0;
    float v[maxCount];
    const char *p = text;
    for (int k = 0; k < count; ++k) {
        while (isSpace(*p)) ++p;
        if (!plainNumber(p, v[k])) return scanWithSscanf(text, count, out);
    }
    for (int k = 0; k < count; ++k) out[k] = v[k];
    return count;
}
