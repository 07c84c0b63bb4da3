// SPDX-License-Identifier: MIT
// glstub.h -- the GL calls the model drawer and the texture upload make, recorded instead of drawn
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <vector>

enum class GlCallKind { translate, rotate, color, material, begin, end, normal, texCoord, vertex };

struct GlCall {
    GlCallKind kind;
    std::array<float, 4> values;  // the float arguments, in order
    GLenum face, name;            // glMaterialfv's face and parameter, glBegin's mode in name
    const GLfloat *pointer;       // glMaterialfv's parameter block
};

// Every call since the last glTraceReset, in order.
extern std::vector<GlCall> glTrace;
// glBegin without glEnd, glEnd without glBegin, a begin inside a pair,
// anything but a normal, texture coordinate or vertex between them, or a vertex outside one.
extern int glMisuses;
// The block gluBuild2DMipmaps was handed, and the bytes it read from it.
extern const void *mipmapPixels;
extern size_t mipmapBytes;
extern int mipmapCalls;
void glTraceReset();
