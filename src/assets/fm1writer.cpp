// SPDX-License-Identifier: MIT
// fm1writer.cpp -- .fm1 model text from parts, materials and triangles
#include "fm1writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Room for the longest number text (a sign, nine digits, a point and an exponent: 15), and a
// whole number of words, so that a number is always copied whole in one fixed move.
constexpr size_t maxNumberLength = 16;

// to_chars finds the shortest digits; they are then laid out as "%.<digits>g" would, which is
// what the model tool wrote when it searched for them with snprintf and strtof, except that a
// whole number whose zeros are shorter than an exponent is written out ("10", not "1e+01").
size_t formatNumber(char *out, float value) {
    if (value == 0.0f) {
        out[0] = '0';
        return 1;
    }
    char scientific[32];
    const char *const end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                          std::chars_format::scientific)
                                .ptr;
    const char *at = scientific;
    size_t length = 0;
    if (*at == '-') {
        out[length++] = '-';
        ++at;
    }
    char digits[16];
    size_t count = 0;
    for (; at < end && *at != 'e'; ++at)
        if (*at != '.' && count < sizeof digits) digits[count++] = *at;
    if (at == end) {  // inf or nan: written as they read back
        std::memcpy(out, scientific, size_t(end - scientific));
        return size_t(end - scientific);
    }
    // to_chars writes the exponent as e, a sign and at least two digits.
    const bool negativeExponent = at[1] == '-';
    long exponent = 0;
    for (at += 2; at < end; ++at) exponent = exponent * 10 + (*at - '0');
    if (negativeExponent) exponent = -exponent;
    const long zeros = exponent + 1 - long(count);  // written out after the digits
    const long scientificLength = long(count) + (count > 1 ? 1 : 0) + 4;
    const bool wholeIsShorter = zeros > 0 && long(count) + zeros < scientificLength;
    auto put = [&](const char *from, size_t n) {
        std::memcpy(out + length, from, n);
        length += n;
    };
    if (exponent < -4 || (exponent >= long(count) && !wholeIsShorter)) {
        out[length++] = digits[0];
        if (count > 1) {
            out[length++] = '.';
            put(digits + 1, count - 1);
        }
        const long magnitude = std::labs(exponent);
        out[length++] = 'e';
        out[length++] = exponent < 0 ? '-' : '+';
        if (magnitude >= 100) out[length++] = char('0' + magnitude / 100);
        out[length++] = char('0' + magnitude / 10 % 10);
        out[length++] = char('0' + magnitude % 10);
    } else if (exponent < 0) {
        const size_t lead = size_t(-exponent - 1);
        out[length++] = '0';
        out[length++] = '.';
        std::memset(out + length, '0', lead);
        length += lead;
        put(digits, count);
    } else {
        const size_t whole = size_t(exponent + 1);
        put(digits, std::min(whole, count));
        if (whole > count) {
            std::memset(out + length, '0', whole - count);
            length += whole - count;
        }
        if (count > whole) {
            out[length++] = '.';
            put(digits + whole, count - whole);
        }
    }
    return length;
}

// A model repeats its numbers: every corner of a mesh is shared by several triangles, whose
// lines come round again within a few thousand lines. The text last made for each of a few
// thousand bit patterns is kept, so each one costs one digit search however often it is used.
struct NumberCache {
    struct Entry {
        uint32_t bits = 0;
        uint8_t length = 0;  // 0: empty
        char text[maxNumberLength] = {};
    };
    std::vector<Entry> entries = std::vector<Entry>(size_t(1) << 12);

    size_t format(char *out, float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Entry &entry = entries[(bits * 2654435769u) >> 20];
        if (entry.length == 0 || entry.bits != bits) {
            entry.bits = bits;
            entry.length = uint8_t(formatNumber(entry.text, value));
        }
        std::memcpy(out, entry.text, maxNumberLength);  // the line has room for all of it
        return entry.length;
    }
};

void appendNumbers(std::string &text, NumberCache &cache, const float *values, size_t count) {
    char line[8 * (maxNumberLength + 1) + maxNumberLength];
    size_t length = 0;
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) line[length++] = ' ';
        length += cache.format(line + length, values[k]);
    }
    line[length++] = '\n';
    text.append(line, length);
}

}  // namespace

void appendFm1Number(std::string &text, float value) {
    char out[maxNumberLength];
    text.append(out, formatNumber(out, value));
}

std::string fm1Number(float value) {
    std::string text;
    appendFm1Number(text, value);
    return text;
}

bool fm1Text(const std::vector<Fm1Part> &parts, bool textured, std::string &text,
             std::string &why) {
    if (parts.size() > size_t(fm1MaxParts)) {
        why = std::to_string(parts.size()) + " parts, a model holds at most " +
              std::to_string(fm1MaxParts);
        return false;
    }
    NumberCache cache;
    size_t triangles = 0;
    for (const Fm1Part &part : parts) triangles += part.triangles.size();
    text.clear();
    // Room for what a triangle of numbers of nine characters or so takes, so that the text of
    // a big model is seldom moved as it grows.
    text.reserve(triangles * (textured ? 270 : 200) + 64);
    text += std::to_string(parts.size()) + "\n";
    for (size_t p = 0; p < parts.size(); ++p) {
        const Fm1Part &part = parts[p];
        if (part.materials.size() > size_t(maxMaterials)) {
            why = "part " + std::to_string(p) + " has " + std::to_string(part.materials.size()) +
                  " material lines, at most " + std::to_string(maxMaterials);
            return false;
        }
        text += std::to_string(part.triangles.size()) + "\n";
        size_t nextMaterial = 0;  // material lines fill the part's slots in file order
        for (const ModelTriangle &triangle : part.triangles) {
            if (triangle.material != noMaterial) {
                if (triangle.material != nextMaterial++ ||
                    triangle.material >= part.materials.size()) {
                    why = "part " + std::to_string(p) + " names material " +
                          std::to_string(triangle.material) + " out of order";
                    return false;
                }
                const ModelMaterial &m = part.materials[triangle.material];
                text += "m ";
                float values[8];
                std::copy(m.ambientDiffuse.begin(), m.ambientDiffuse.end(), values);
                std::copy(m.specular.begin(), m.specular.end(), values + 4);
                appendNumbers(text, cache, values, 8);
            }
            for (const ModelCorner &corner : triangle.corners) {
                appendNumbers(text, cache, corner.normal.data(), 3);
                appendNumbers(text, cache, corner.vertex.data(), 3);
                if (textured) appendNumbers(text, cache, corner.texCoord.data(), 2);
            }
        }
    }
    return true;
}
