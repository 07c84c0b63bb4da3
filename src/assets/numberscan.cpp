// SPDX-License-Identifier: MIT
// numberscan.cpp -- the numbers of a model line, read as sscanf's %f conversions read them
#include "numberscan.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int maxCount = 8;

// Powers of ten that a double holds exactly (5^22 < 2^53).
constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Any mantissa of this many digits is an exact double (10^15 < 2^53), and its fraction
// digits are fewer than the powers above.
constexpr int maxDigits = 15;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The correctly rounded float of mantissa / 10^fraction, or false where one double division
// cannot tell. Both operands are exact doubles, so the division's one rounding gives the
// double nearest the decimal. Rounding that double to float gives the float nearest the
// decimal too, unless the double landed exactly halfway between two floats: rounding keeps
// order, so any other double lies on the same side of every midpoint as the decimal itself.
bool nearestFloat(uint64_t mantissa, int fraction, float &value) {
    const double quotient = double(mantissa) / exactPowers[fraction];
    uint64_t bits;
    std::memcpy(&bits, &quotient, sizeof bits);
    // A normal double that becomes a normal float drops its low 29 mantissa bits.
    constexpr uint64_t dropped = (uint64_t(1) << 29) - 1, halfway = uint64_t(1) << 28;
    if (mantissa != 0 && (bits & dropped) == halfway) return false;
    value = float(quotient);
    return true;
}

// One number of the plain form [sign] digits [. digits] followed by white space or the end,
// read as strtof (and so sscanf) reads it: the float nearest the decimal.
bool plainNumber(const char *&p, float &value) {
    const char *s = p;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    // Fifteen digits stay below 2^53; longer numbers may wrap here, and are left to sscanf.
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    for (; isDigit(*s); ++s, ++digits) mantissa = mantissa * 10 + uint64_t(*s - '0');
    if (*s == '.')
        for (++s; isDigit(*s); ++s, ++digits, ++fraction)
            mantissa = mantissa * 10 + uint64_t(*s - '0');
    if (digits == 0 || digits > maxDigits) return false;
    // An exponent, a second point, a sign or a letter right after the digits: leave it to sscanf.
    if (*s != '\0' && !isSpace(*s)) return false;
    float v;
    if (!nearestFloat(mantissa, fraction, v)) return false;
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

bool scanPlainFloat(const char *&text, float &value) {
    const char *p = text;
    while (isSpace(*p)) ++p;
    if (!plainNumber(p, value)) return false;
    text = p;
    return true;
}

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
