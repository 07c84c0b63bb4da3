// SPDX-License-Identifier: MIT
// writers.h -- the generator's file formats: each writer turns a picture, a sound, a model or a
// walk area into the bytes of its file and writes them; the generator stops with a message
// naming the file when it cannot
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh.h"
#include "painter.h"

// An uncompressed TGA with the usual bottom-left origin. Depth 32 keeps the canvas's
// premultiplied colour and its alpha (BGRA), 24 the colour (BGR), 8 a grey canvas's level.
void writeTga(const std::string &path, const painter::Canvas &canvas, int depth);
// A straight-alpha RGBA PNG: edge pixels keep their true colour, which the canvas holds
// premultiplied over black.
void writePng(const std::string &path, const painter::Canvas &canvas);

// A 16-colour picture: one palette index per pixel, rows top-down; index 0 is the background,
// see-through in an icon. The side is a multiple of 32, so that no row needs padding.
struct IndexedImage {
    int side;
    std::array<int, 16> palette;  // 0xrrggbb
    std::vector<uint8_t> indices;
};
// A Windows icon of the one image, with its see-through mask.
void writeIco(const std::string &path, const IndexedImage &image);
// A 4-bit Windows bitmap at 72 dpi.
void writeBmp(const std::string &path, const IndexedImage &image);

// A mono 16-bit PCM WAV; samples run from -1 to 1.
void writeWav(const std::string &path, const std::vector<double> &samples, int sampleRate);

// The model file (.fm1): one part, triangles grouped by material, a material line only where
// the material changes.
std::string fm1Text(const Mesh &mesh);
void writeModel(const std::string &path, const Mesh &mesh);

// A walk area (.crd): the count line, then one "x y" line per corner.
void writeOutline(const std::string &path, const std::vector<std::array<float, 2>> &points);

// Writes bytes to a file as they are.
void writeFile(const std::string &path, const std::string &bytes);
