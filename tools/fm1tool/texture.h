// SPDX-License-Identifier: MIT
// texture.h -- a model's texture, from its file or from inside the scene, as the game's TGA
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct aiScene;

// 8-bit RGBA, rows top first.
struct TextureImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes an image file's bytes (PNG, JPEG, BMP, TGA, GIF, PSD and the others stb_image reads)
// to RGBA; false with stb_image's reason in why.
bool decodeImage(const std::string &bytes, TextureImage &image, std::string &why);

// Writes the texture a material names (a path beside the model, or "*N" for one embedded in
// the scene) as an uncompressed TGA with its origin at the bottom left, as the game's loader
// reads it: 24 bits, or 32 when any pixel is not opaque or a 24-bit row would not fill whole
// 4-byte words. False with the reason in why.
bool writeTextureTga(const aiScene *scene, const std::string &modelPath,
                     const std::string &texturePath, const std::string &tgaPath, std::string &why);
