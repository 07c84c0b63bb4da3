// SPDX-License-Identifier: MIT
// objectloader.cpp -- reads .fm1 model files into parts, materials and triangles
#include "objectloader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numberscan.h"

namespace {

// Triangle arrays grow in steps of at least this many records, so a count
// that promises more than the file holds costs no more than what is there.
constexpr int32_t firstTriangleBlock = 64;

// The file being read, for the one line that tells why a file is damaged.
struct Reader {
    FILE *file;
    const char *fileName;
    int lineNumber;
    char line[fm1LineBufferSize];
};

void reportDamage(Reader &reader, const char *why) {
    fprintf(stderr, "loadObject: %s line %d: %s\n", reader.fileName, reader.lineNumber, why);
}

// Reads a line as fgets does, up to and including the line end and at most
// size - 1 bytes, and returns how many bytes it stored. The count, not the
// first zero, says where the line stops: a NUL byte in a short line would
// otherwise look like a buffer that filled up. fgets leaves the bytes after
// its terminating zero alone, so in a buffer filled with line ends first the
// last zero is the terminator, whatever the line holds. A line that ends within the buffer
// ends at its first line end, which fgets follows with its zero; in a line that does not,
// the first line end is one of the fill's, which follows a zero or another line end.
size_t readLineBytes(FILE *file, char *buffer, size_t size) {
    memset(buffer, '\n', size);
    if (!fgets(buffer, int(size), file)) {
        buffer[0] = '\0';
        return 0;
    }
    const char *lineEnd = static_cast<const char *>(memchr(buffer, '\n', size - 1));
    if (lineEnd && lineEnd[1] == '\0') return size_t(lineEnd - buffer) + 1;
    size_t count = size - 1;
    while (buffer[count] != '\0') --count;
    return count;
}

// Reads the next line into reader.line without its line end; a CR LF pair
// ends a line exactly as a lone LF does. A NUL byte ends what the scans see,
// so such a line reads as the text before it.
bool readLine(Reader &reader) {
    ++reader.lineNumber;
    size_t length = readLineBytes(reader.file, reader.line, fm1LineBufferSize);
    if (length == 0) {
        reportDamage(reader, "the file ends early");
        return false;
    }
    bool ended = length > 0 && reader.line[length - 1] == '\n';
    if (ended) {
        reader.line[--length] = '\0';
    } else {
        // The buffer filled up before the line end: the end may still follow
        // right away (a full-length line ending in CR LF), or the file may end.
        int next = fgetc(reader.file);
        if (next != '\n' && next != EOF) {
            reportDamage(reader, "the line is longer than 253 characters");
            return false;
        }
    }
    if (length > 0 && reader.line[length - 1] == '\r') reader.line[--length] = '\0';
    if (length > fm1MaxLineLength) {
        reportDamage(reader, "the line is longer than 253 characters");
        return false;
    }
    return true;
}

// Reads a count line: its leading integer, the rest of the line ignored.
bool readCount(Reader &reader, long limit, const char *what, long *count) {
    if (!readLine(reader)) return false;
    char *end = nullptr;
    errno = 0;
    // 64 bits on every system (a long has 32 on Windows): the same counts are out of range.
    long long value = strtoll(reader.line, &end, 10);
    char why[96];
    if (end == reader.line) {
        snprintf(why, sizeof why, "cannot read the %s", what);
        reportDamage(reader, why);
        return false;
    }
    if (errno == ERANGE || value < 0 || value > limit) {
        int digits = int(end - reader.line) < 40 ? int(end - reader.line) : 40;
        snprintf(why, sizeof why, "the %s %.*s is out of range", what, digits, reader.line);
        reportDamage(reader, why);
        return false;
    }
    *count = long(value);
    return true;
}

bool readFloats(Reader &reader, const char *what, int wanted, float *values) {
    if (!readLine(reader)) return false;
    if (scanFloats(reader.line, wanted, values) != wanted) {
        char why[64];
        snprintf(why, sizeof why, "cannot read a %s", what);
        reportDamage(reader, why);
        return false;
    }
    return true;
}

// Reads one corner: its normal line, its vertex line and, in textured
// models, its texture line. The normal line is read here only when
// readNormal is set (the first corner's is already in hand).
bool readCorner(Reader &reader, bool textured, bool readNormal, ModelCorner &corner) {
    if (readNormal && !readLine(reader)) return false;
    const int numbers = scanFloats(reader.line, 3, corner.normal.data());
    if (numbers != 3) {
        // Two numbers where a normal should be: most likely a texture coordinate, the model
        // being textured and its slot not.
        char why[224];
        snprintf(why, sizeof why, "cannot read a normal from \"%.40s\"%s", reader.line,
                 numbers == 2 && !textured
                     ? " (a texture coordinate? the model is textured and is read as "
                       "untextured: import it without --textured)"
                     : "");
        reportDamage(reader, why);
        return false;
    }
    if (!readFloats(reader, "vertex", 3, corner.vertex.data())) return false;
    if (textured && !readFloats(reader, "texture coordinate", 2, corner.texCoord.data()))
        return false;
    return true;
}

// Reads one triangle, with the material line that may open it.
bool readTriangle(Reader &reader, bool textured, ModelPart &part, int &materialCount,
                  ModelTriangle &triangle) {
    triangle = ModelTriangle{};
    if (!readLine(reader)) return false;
    if (reader.line[0] == 'm') {
        if (materialCount >= maxMaterials) {
            reportDamage(reader, "more than 128 material lines in one part");
            return false;
        }
        ModelMaterial &material = part.materials[materialCount];
        // The m is the line's first character; the eight numbers follow it.
        std::array<float, 8> values{};
        if (scanFloats(reader.line + 1, 8, values.data()) != 8) {
            material = ModelMaterial{};
            reportDamage(reader, "cannot read a material");
            return false;
        }
        std::copy(values.begin(), values.begin() + 4, material.ambientDiffuse.begin());
        std::copy(values.begin() + 4, values.end(), material.specular.begin());
        triangle.material = uint8_t(materialCount++);
        if (!readLine(reader)) return false;
    } else {
        triangle.material = noMaterial;
    }
    for (size_t c = 0; c < triangle.corners.size(); ++c)
        if (!readCorner(reader, textured, c > 0, triangle.corners[c])) return false;
    return true;
}

// Reads one part's head and triangles. On damage the part keeps the
// triangles read whole so far, and its count says so; headRead tells whether
// the part got as far as its triangles.
bool readPart(Reader &reader, bool textured, ModelPart &part, bool &headRead) {
    long count = 0;
    headRead = readCount(reader, INT32_MAX, "triangle count", &count);
    if (!headRead) return false;
    int32_t wanted = int32_t(count);
    int32_t capacity = 0;
    int materialCount = 0;
    for (int32_t t = 0; t < wanted; ++t) {
        if (t == capacity) {
            // The count is not trusted: room is made as the triangles arrive.
            int32_t grown = capacity < firstTriangleBlock ? firstTriangleBlock
                            : capacity > INT32_MAX / 2    ? INT32_MAX
                                                          : capacity * 2;
            if (grown > wanted) grown = wanted;
            void *room = nullptr;
            if (size_t(grown) <= SIZE_MAX / sizeof(ModelTriangle))
                room = part.triangles
                           ? realloc(part.triangles, size_t(grown) * sizeof(ModelTriangle))
                           : calloc(size_t(grown), sizeof(ModelTriangle));
            if (!room) {
                reportDamage(reader, "not enough memory for the triangles");
                return false;
            }
            part.triangles = static_cast<ModelTriangle *>(room);
            capacity = grown;
        }
        if (!readTriangle(reader, textured, part, materialCount, part.triangles[t])) return false;
        part.triangleCount = t + 1;
    }
    return true;
}

}  // namespace

Model loadObject(const char *fileName, uint8_t textured) {
    Model model{uint8_t(textured ? 1 : 0), 0, nullptr};
    Reader reader{nullptr, fileName ? fileName : "(null)", 0, {}};
    reader.file = fileName ? fopen(fileName, "r") : nullptr;
    if (!reader.file) {
        fprintf(stderr, "loadObject: %s: cannot open the file\n", reader.fileName);
    } else {
        long partCount = 0;
        if (readCount(reader, fm1MaxParts, "part count", &partCount) && partCount > 0) {
            // calloc leaves every placement at zero.
            model.parts = static_cast<ModelPart *>(calloc(size_t(partCount), sizeof(ModelPart)));
            if (!model.parts) reportDamage(reader, "not enough memory for the parts");
            for (long p = 0; model.parts && p < partCount; ++p) {
                // A part whose head was read stays, with the triangles read so far.
                bool headRead = false;
                bool whole = readPart(reader, model.textured, model.parts[p], headRead);
                if (headRead) model.partCount = uint8_t(p + 1);
                if (!whole) break;
            }
        }
        fclose(reader.file);
    }
    if (model.partCount == 0) {
        free(model.parts);
        model.parts = nullptr;
    }
    printf("DEBUG\n");
    return model;
}

void freeObject(Model model) {
    for (int p = 0; p < model.partCount; ++p) free(model.parts[p].triangles);
    free(model.parts);
}
