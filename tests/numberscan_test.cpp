// SPDX-License-Identifier: MIT
// numberscan_test.cpp -- scanFloats reads every line as sscanf's %f conversions do: the same
// values bit for bit and the same count, for plain decimals and for everything else
#include "numberscan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Scan {
    int got;
    std::vector<uint32_t> bits;  // the converted values, as bit patterns
};

// A value a reader does not write keeps this pattern, in both readers.
void unwritten(float (&v)[8]) {
    for (float &f : v) std::memcpy(&f, "\x5a\x5a\x5a\x5a", 4);
}

// What a reader returned and the bits of the first count values.
Scan scanOf(int got, const float *v, int count) {
    Scan s;
    s.got = got;
    for (int k = 0; k < count; ++k) {
        uint32_t b;
        std::memcpy(&b, &v[k], 4);
        s.bits.push_back(b);
    }
    return s;
}

Scan bySscanf(const std::string &line, int count) {
    static const char *const formats[] = {"",
                                          "%f",
                                          "%f %f",
                                          "%f %f %f",
                                          "%f %f %f %f",
                                          "%f %f %f %f %f",
                                          "%f %f %f %f %f %f",
                                          "%f %f %f %f %f %f %f",
                                          "%f %f %f %f %f %f %f %f"};
    float v[8];
    unwritten(v);
    const int got = sscanf(line.c_str(), formats[count], &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                           &v[6], &v[7]);
    return scanOf(got, v, count);
}

Scan byScanFloats(const std::string &line, int count) {
    float v[8];
    unwritten(v);
    return scanOf(scanFloats(line.c_str(), count, v), v, count);
}

void expectSame(const std::string &line, int count) {
    Scan want = bySscanf(line, count), got = byScanFloats(line, count);
    EXPECT_EQ(got.got, want.got) << "\"" << line << "\" count " << count;
    // Only the values sscanf converted are defined.
    for (int k = 0; k < want.got && k < count; ++k)
        EXPECT_EQ(got.bits[size_t(k)], want.bits[size_t(k)])
            << "\"" << line << "\" count " << count << " value " << k;
}

TEST(ScanFloats, ReadsEveryKindOfLineAsSscanfDoes) {
    const char *const lines[] = {"0 0 1",
                                 "0.1722 0 -0.9851",
                                 "  -3.5\t2.25 1e-3",
                                 "1 1 1 1 0.2 0.2 0.2 1",
                                 "1.5 2.5 3.5 trailing text",
                                 "1.5 2.5",
                                 "1.5",
                                 "",
                                 "   ",
                                 "\r",
                                 "0.5 0.5\r",
                                 "-0 +0 -0.0",
                                 ".5 5. +.5",
                                 ". 1 2",
                                 "- 1 2",
                                 "+-1 2 3",
                                 "1e5 2E-3 3e",
                                 "1e+ 2 3",
                                 "0x1p3 0X1.8p1 0x",
                                 "inf -INF nan",
                                 "infinity NaN(123) 1",
                                 "1.5-2.5 3",
                                 "1..5 2 3",
                                 "1.5abc 2 3",
                                 "7,5 1 2",
                                 "16777216 16777217 16777215",
                                 "4294967296 1 2",
                                 "123456789012345678901234567890 1 2",
                                 "0.00000000001 0.0000000001 1",
                                 "0.1234567890123 3.14159265358979 2.718281828",
                                 "3.4028235e38 3.5e38 -1e39",
                                 "1e-46 1.4e-45 1.17549435e-38",
                                 "000000000000000000001.5 2 3",
                                 "1.000000000000000000001 2 3",
                                 "\v1\f2\n3",
                                 "9999999.5 99999999 0.99999999"};
    for (const char *line : lines)
        for (int count : {1, 2, 3, 8}) expectSame(line, count);
}

// Numbers written the many ways a model file may write them, with random spacing and,
// now and then, something that is not a plain decimal.
TEST(ScanFloats, AgreesWithSscanfOnRandomLines) {
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> magnitude(-8.0, 8.0);
    std::uniform_int_distribution<int> pick(0, 99);
    const char *const spaces[] = {" ", "  ", "\t", " \t ", "\r"};
    const char *const oddities[] = {"e5", "E-2", ".", "x", "-", "+1", "e", "nan"};
    for (int line = 0; line < 40000; ++line) {
        const int count = 1 + line % 8;
        std::string text = pick(random) < 20 ? " " : "";
        for (int k = 0; k < count; ++k) {
            double v = std::pow(10.0, magnitude(random)) * (pick(random) < 50 ? -1 : 1);
            char number[64];
            switch (pick(random) % 6) {
                case 0:
                    snprintf(number, sizeof number, "%.4f", v);
                    break;
                case 1:
                    snprintf(number, sizeof number, "%.9g", v);
                    break;
                case 2:
                    snprintf(number, sizeof number, "%g", v);
                    break;
                case 3:
                    snprintf(number, sizeof number, "%.0f", v);
                    break;
                case 4:
                    snprintf(number, sizeof number, "%+.7f", v);
                    break;
                default:
                    snprintf(number, sizeof number, "%.12f", v);
                    break;
            }
            text += number;
            if (pick(random) < 3) text += oddities[pick(random) % 8];
            text += spaces[pick(random) % 5];
        }
        expectSame(text, count);
        if (HasFailure()) return;
    }
}

// Long decimals take the fast path too, and one that falls exactly halfway between two
// floats, or a hair either side, must round as sscanf rounds it. Floats from 2^20 to 2^25 are
// 1/8 to 2 apart, so their midpoints have few digits.
TEST(ScanFloats, DecimalsAtAndBesideTheMidpointsBetweenFloatsRoundAsSscanfDoes) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> magnitude(1048576.0f, 33554432.0f);
    const char *const formats[] = {"%.4f", "%.1f", "%.6f", "%.12g", "%.15g"};
    for (int k = 0; k < 20000; ++k) {
        const float below = magnitude(random);
        const double midpoint = (double(below) + double(std::nextafter(below, INFINITY))) / 2;
        for (double offset : {0.0, 1e-6, -1e-6, 1e-4, -1e-4}) {
            char number[64];
            snprintf(number, sizeof number, formats[size_t(k) % 5], midpoint + offset);
            const std::string line = std::string(number) + " -" + number + " 1";
            expectSame(line, 3);
        }
        if (HasFailure()) return;
    }
}

}  // namespace
