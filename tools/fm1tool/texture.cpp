// SPDX-License-Identifier: MIT
// texture.cpp -- textures in files or embedded, read by stb_image and written as the TGA the game
// uploads
#include "texture.h"

#include <assimp/scene.h>
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// An empty file counts as read and gives empty bytes; the decoders then turn it down.
bool readBytes(const std::string &path, std::string &bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Where a texture the model names may be: the path beside the model, or as it stands when it
// is absolute; then its file name beside the model, which is where a texture named by a path
// on the modeller's machine (C:\\models\\skin.jpg, /home/someone/skin.jpg) has come to be.
// Files from Windows use backslashes.
std::vector<std::filesystem::path> placesOf(const std::string &modelPath, std::string texturePath) {
    std::replace(texturePath.begin(), texturePath.end(), '\\', '/');
    const std::filesystem::path folder = std::filesystem::path(modelPath).parent_path();
    const bool driveLetter = texturePath.size() >= 2 && texturePath[1] == ':' &&
                             std::isalpha(static_cast<unsigned char>(texturePath[0]));
    const std::filesystem::path named(texturePath);
    std::vector<std::filesystem::path> places;
    if (named.is_absolute())
        places.push_back(named);
    else if (!driveLetter)
        places.push_back(folder / named);
    const std::filesystem::path alone = folder / named.filename();
    if (!named.filename().empty() && (places.empty() || places.front() != alone))
        places.push_back(alone);
    return places;
}

}  // namespace

bool decodeImage(const std::string &bytes, TextureImage &image, std::string &why) {
    if (bytes.size() > size_t(INT_MAX)) {
        why = "the file is too large";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc *pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc *>(bytes.data()),
                                            int(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        why = std::string(
                  "stb_image cannot read it (it reads PNG, JPEG, BMP, TGA, GIF, PSD, HDR, "
                  "PIC and PNM): ") +
              stbi_failure_reason();
        return false;
    }
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}

bool writeTextureTga(const aiScene *scene, const std::string &modelPath,
                     const std::string &texturePath, const std::string &tgaPath, std::string &why) {
    TextureImage image;
    const aiTexture *embedded = scene->GetEmbeddedTexture(texturePath.c_str());
    if (embedded && embedded->mHeight == 0) {
        // Compressed, as the file it was: mWidth counts its bytes.
        const std::string bytes(reinterpret_cast<const char *>(embedded->pcData), embedded->mWidth);
        if (!decodeImage(bytes, image, why)) {
            why = "embedded in the file: " + why;
            return false;
        }
    } else if (embedded) {
        image.width = int(embedded->mWidth);
        image.height = int(embedded->mHeight);
        for (size_t p = 0; p < size_t(embedded->mWidth) * embedded->mHeight; ++p) {
            const aiTexel &t = embedded->pcData[p];
            image.rgba.insert(image.rgba.end(), {t.r, t.g, t.b, t.a});
        }
    } else {
        std::string bytes, tried;
        bool found = false;
        for (const std::filesystem::path &path : placesOf(modelPath, texturePath)) {
            found = readBytes(path.string(), bytes);
            if (found) break;
            tried += (tried.empty() ? "" : " nor ") + path.string();
        }
        if (!found) {
            why = tried.empty() ? "names no file" : "cannot read " + tried;
            return false;
        }
        if (!decodeImage(bytes, image, why)) return false;
    }
    const bool opaque = std::all_of(image.rgba.begin(), image.rgba.end(), [&](const uint8_t &v) {
        return (&v - image.rgba.data()) % 4 != 3 || v == 255;
    });
    // The game uploads with GL's default row alignment of 4 bytes: 24-bit rows of another
    // length would be read askew, so such an image is written with 32 bits.
    const size_t depth = opaque && (size_t(image.width) * 3) % 4 == 0 ? 3 : 4;
    std::string tga(18, '\0');
    tga[2] = 2;  // uncompressed true colour
    tga[12] = char(image.width & 0xff);
    tga[13] = char(image.width >> 8);
    tga[14] = char(image.height & 0xff);
    tga[15] = char(image.height >> 8);
    tga[16] = char(depth * 8);
    tga[17] = char(depth == 4 ? 8 : 0);  // alpha bits; origin bottom left
    // Bottom row first: texture coordinate t counts from the bottom, as the scene's do.
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t *p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            tga += char(p[2]);
            tga += char(p[1]);
            tga += char(p[0]);
            if (depth == 4) tga += char(p[3]);
        }
    std::ofstream out(tgaPath, std::ios::binary);
    out.write(tga.data(), std::streamsize(tga.size()));
    out.close();
    if (!out) {
        why = "cannot write " + tgaPath;
        return false;
    }
    return true;
}
