// SPDX-License-Identifier: MIT
// picture.h -- RGB pictures: PNG files, frame read-back and picture comparison
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 8-bit RGB, rows top first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t *at(int x, int y) const { return &rgb[(size_t(y) * width + size_t(x)) * 3]; }
};

// Writes an 8-bit RGB PNG. Returns false (and says why on stderr) when it cannot.
bool writePng(const std::string &path, const Picture &picture);
// Reads an 8-bit RGB or RGBA PNG without interlacing, any row filter; alpha is
// dropped. Returns false and puts the reason in error otherwise.
bool readPng(const std::string &path, Picture &picture, std::string &error);

// The GL framebuffer's front (after the swap) or back buffer, as a picture.
Picture readFrame(int width, int height, bool front = true);

// Rows top to bottom - 1 of a picture.
Picture pictureRows(const Picture &picture, int top, int bottom);

// How far one picture is from another of the same size.
struct PictureDifference {
    int maxDistance = 0;    // largest per-pixel distance (largest channel difference)
    long differing = 0;     // pixels whose distance is above the threshold given
    long anyDifferent = 0;  // pixels that differ at all
};
PictureDifference comparePictures(const Picture &a, const Picture &b, int threshold);
// A picture of where a and b differ: matching pixels dimmed to grey, pixels
// above the threshold in red, smaller differences in yellow.
Picture differencePicture(const Picture &a, const Picture &b, int threshold);
