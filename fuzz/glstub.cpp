// SPDX-License-Identifier: MIT
// glstub.cpp -- stands in for libGL and libGLU in the fuzz targets: records calls and checks their
// nesting
#include "glstub.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstdlib>

std::vector<GlCall> glTrace;
int glMisuses = 0;
const void *mipmapPixels = nullptr;
size_t mipmapBytes = 0;
int mipmapCalls = 0;

namespace {

bool insideBegin = false;

void record(GlCallKind kind, std::array<float, 4> values, GLenum face = 0, GLenum name = 0,
            const GLfloat *pointer = nullptr) {
    bool vertexCall =
        kind == GlCallKind::normal || kind == GlCallKind::texCoord || kind == GlCallKind::vertex;
    if (kind == GlCallKind::begin) {
        if (insideBegin) ++glMisuses;
        insideBegin = true;
    } else if (kind == GlCallKind::end) {
        if (!insideBegin) ++glMisuses;
        insideBegin = false;
    } else if (insideBegin ? !vertexCall : kind == GlCallKind::vertex) {
        // Transforms and materials belong outside a pair, vertices inside; a normal or a
        // texture coordinate outside one sets the current value.
        ++glMisuses;
    }
    glTrace.push_back(GlCall{kind, values, face, name, pointer});
}

// What one pixel takes in each layout the TGA loader hands out.
size_t bytesPerPixel(GLenum format) {
    switch (format) {
        case GL_BGR_EXT:
            return 3;
        case GL_BGRA_EXT:
            return 4;
        case GL_LUMINANCE:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

void glTraceReset() {
    glTrace.clear();
    glMisuses = 0;
    insideBegin = false;
    mipmapPixels = nullptr;
    mipmapBytes = 0;
    mipmapCalls = 0;
}

extern "C" {

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    record(GlCallKind::translate, {x, y, z, 0});
}
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    record(GlCallKind::rotate, {angle, x, y, z});
}
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    record(GlCallKind::color, {r, g, b, a});
}
void glMaterialfv(GLenum face, GLenum name, const GLfloat *params) {
    record(GlCallKind::material, {params[0], params[1], params[2], params[3]}, face, name, params);
}
void glBegin(GLenum mode) {
    record(GlCallKind::begin, {0, 0, 0, 0}, 0, mode);
}
void glEnd() {
    record(GlCallKind::end, {0, 0, 0, 0});
}
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    record(GlCallKind::normal, {x, y, z, 0});
}
void glTexCoord2f(GLfloat s, GLfloat t) {
    record(GlCallKind::texCoord, {s, t, 0, 0});
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    record(GlCallKind::vertex, {x, y, z, 0});
}

// The matrices and viewport a scene sets before it draws: gluPerspective(90, 4 / 3, 1, 200)
// and the eye 50 units back. Not recorded: drawObject asks nothing, the culled drawing asks
// before it draws.
void glGetFloatv(GLenum name, GLfloat *params) {
    static const GLfloat modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -50, 1};
    static const GLfloat projection[16] = {
        0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -201.0f / 199.0f, -1, 0, 0, -400.0f / 199.0f, 0};
    const GLfloat *from = name == GL_PROJECTION_MATRIX ? projection : modelview;
    for (int i = 0; i < 16; ++i) params[i] = from[i];
}
void glGetIntegerv(GLenum, GLint *params) {
    const GLint viewport[4] = {0, 0, 1024, 768};
    for (int i = 0; i < 4; ++i) params[i] = viewport[i];
}

// Reads every byte the real upload would read (rows packed tightly, as the
// renderer sets GL_UNPACK_ALIGNMENT to 1), so a short block is an
// AddressSanitizer finding.
GLint gluBuild2DMipmaps(GLenum, GLint, GLsizei width, GLsizei height, GLenum format, GLenum type,
                        const void *data) {
    ++mipmapCalls;
    mipmapPixels = data;
    if (width <= 0 || height <= 0 || type != GL_UNSIGNED_BYTE || bytesPerPixel(format) == 0)
        return GLU_INVALID_VALUE;
    size_t bytes = size_t(width) * size_t(height) * bytesPerPixel(format);
    const volatile unsigned char *pixels = static_cast<const unsigned char *>(data);
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += pixels[i];
    mipmapBytes = bytes;
    return sum == ~0u ? GLU_OUT_OF_MEMORY : 0;  // keeps the reads
}

}  // extern "C"
