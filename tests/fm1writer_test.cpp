// SPDX-License-Identifier: MIT
// fm1writer_test.cpp -- the writer's numbers read back as the same float and are the text the
// model tool's shortest "%g" search wrote, wherever that search found the shortest digits
#include "fm1writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

float fromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The search the tool made before: the fewest "%g" digits that read back, then a whole
// number written out, its digits and then zeros, where that is shorter than the exponent form.
std::string searched(float value) {
    if (value == 0.0f) return "0";
    char text[64];
    for (int digits = 1; digits <= 9; ++digits) {
        snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    std::string result = text;
    const size_t e = result.find('e');
    if (e != std::string::npos) {
        std::string digits;
        for (size_t k = 0; k < e; ++k)
            if (result[k] >= '0' && result[k] <= '9') digits += result[k];
        const long exponent = std::strtol(result.c_str() + e + 1, nullptr, 10);
        const long zeros = exponent + 1 - long(digits.size());
        const std::string whole =
            (value < 0 ? "-" : "") + digits + std::string(size_t(std::max(zeros, 0L)), '0');
        if (zeros >= 0 && whole.size() < result.size()) result = whole;
    }
    return result;
}

size_t significantDigits(const std::string &text) {
    size_t count = 0;
    bool leading = true;
    for (char c : text) {
        if (c == 'e') break;
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++count;
    }
    return count;
}

void expectWritten(float value) {
    const std::string written = fm1Number(value), before = searched(value);
    SCOPED_TRACE(before);
    if (value == 0.0f) {
        EXPECT_EQ(written, "0");
        return;
    }
    EXPECT_EQ(bitsOf(std::strtof(written.c_str(), nullptr)), bitsOf(value)) << written;
    // The search stops at the first "%g" precision that reads back; a shorter digit string it
    // could not find (where the nearest decimal of that length falls outside) may be shorter.
    if (significantDigits(before) <= significantDigits(written))
        EXPECT_EQ(written, before);
    else
        EXPECT_LE(written.size(), before.size()) << written;
}

TEST(Fm1Number, WritesWhatTheShortestSearchWrote) {
    const float values[] = {0.2f,     -0.2f,     1.0f,    -1.0f,    10.0f,     100.0f,        1e5f,
                            123456.f, 1e6f,      1e7f,    1e10f,    16777216., 16777218.f,    0.5f,
                            1e-4f,    1e-5f,     1.5e-5f, -1e-45f,  1e-38f,    3.4028235e38f, 0.8f,
                            0.001f,   0.000123f, 99999.f, 123.456f, -0.0f};
    for (float value : values) expectWritten(value);
    EXPECT_EQ(fm1Number(0.2f), "0.2");
    EXPECT_EQ(fm1Number(1e-5f), "1e-05");
    EXPECT_EQ(fm1Number(100.0f), "100");
    EXPECT_EQ(fm1Number(1e10f), "1e+10");
    EXPECT_EQ(fm1Number(-0.0f), "0");
}

TEST(Fm1Number, ReadsBackOnRandomFloatsOfEveryMagnitude) {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<uint32_t> bits;
    for (int k = 0; k < 200000; ++k) {
        const float value = fromBits(bits(random));
        if (!std::isfinite(value)) continue;
        expectWritten(value);
        if (HasFailure()) return;
    }
}

TEST(Fm1Number, ReadsBackOnTheCoordinatesModelsHold) {
    // Decimals of a few places, as sources write them, and their unit-length neighbours.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> thousandths(-100000, 100000);
    for (int k = 0; k < 100000; ++k) {
        const float value = float(thousandths(random)) / 1000.0f;
        expectWritten(value);
        expectWritten(std::nextafter(value, 2e5f));
        if (HasFailure()) return;
    }
}

TEST(Fm1Number, NonFiniteNumbersAreWrittenAsTheyReadBack) {
    EXPECT_EQ(fm1Number(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(fm1Number(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_TRUE(std::isnan(std::strtof(fm1Number(std::nanf("")).c_str(), nullptr)));
}

}  // namespace
