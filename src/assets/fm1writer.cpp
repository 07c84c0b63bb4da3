// SPDX-License-Identifier: MIT
// fm1writer.cpp -- .fm1 model text from parts, materials and triangles
#include "fm1writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace {

void appendNumbers(std::string &text, const float *values, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) text += ' ';
        appendFm1Number(text, values[k]);
    }
    text += '\n';
}

}  // namespace

// to_chars finds the shortest digits; they are then laid out as "%.<digits>g" would, which is
// what the model tool wrote when it searched for them with snprintf and strtof, except that a
// whole number whose zeros are shorter than an exponent is written out ("10", not "1e+01").
void appendFm1Number(std::string &text, float value) {
    if (value == 0.0f) {
        text += '0';
        return;
    }
    char scientific[32];
    char *end = std::to_chars(scientific, scientific + sizeof scientific - 1, value,
                              std::chars_format::scientific)
                    .ptr;
    *end = '\0';
    const char *at = scientific;
    if (*at == '-') {
        text += '-';
        ++at;
    }
    char digits[16];
    size_t count = 0;
    for (; *at && *at != 'e'; ++at)
        if (*at != '.' && count < sizeof digits) digits[count++] = *at;
    if (*at != 'e') {  // inf or nan: written as they read back
        text += scientific[0] == '-' ? scientific + 1 : scientific;
        return;
    }
    const long exponent = std::strtol(at + 1, nullptr, 10);
    const long zeros = exponent + 1 - long(count);  // written out after the digits
    const long scientificLength = long(count) + (count > 1 ? 1 : 0) + 4;
    const bool wholeIsShorter = zeros > 0 && long(count) + zeros < scientificLength;
    if (exponent < -4 || (exponent >= long(count) && !wholeIsShorter)) {
        text += digits[0];
        if (count > 1) {
            text += '.';
            text.append(digits + 1, count - 1);
        }
        char tail[24];
        snprintf(tail, sizeof tail, "e%c%02ld", exponent < 0 ? '-' : '+', std::labs(exponent));
        text += tail;
    } else if (exponent < 0) {
        text += "0.";
        text.append(size_t(-exponent - 1), '0');
        text.append(digits, count);
    } else {
        const size_t whole = size_t(exponent + 1);
        text.append(digits, std::min(whole, count));
        if (whole > count) text.append(whole - count, '0');
        if (count > whole) {
            text += '.';
            text.append(digits + whole, count - whole);
        }
    }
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
    text = std::to_string(parts.size()) + "\n";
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
                appendNumbers(text, values, 8);
            }
            for (const ModelCorner &corner : triangle.corners) {
                appendNumbers(text, corner.normal.data(), 3);
                appendNumbers(text, corner.vertex.data(), 3);
                if (textured) appendNumbers(text, corner.texCoord.data(), 2);
            }
        }
    }
    return true;
}
