// main.cpp -- makedata: writes every asset file of the game into a folder (data/ by default)
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "makedata.h"

void put16(std::string &out, uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void put32(std::string &out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void writeFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "writeFile: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void writeTga(const std::string &path, int width, int height, int depth,
              const std::vector<uint8_t> &pixels) {
    std::string bytes(18, '\0');
    bytes[2] = depth == 8 ? 3 : 2;  // uncompressed greyscale or true colour
    bytes[12] = static_cast<char>(width & 0xff);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xff);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = static_cast<char>(depth);
    bytes[17] = depth == 32 ? 8 : 0;  // alpha bits; origin bottom-left
    const size_t expected = static_cast<size_t>(width) * height * (depth / 8);
    if (pixels.size() != expected) {
        std::fprintf(stderr, "writeTga: %s has %zu bytes of pixels, expected %zu\n", path.c_str(),
                     pixels.size(), expected);
        std::exit(1);
    }
    bytes.append(reinterpret_cast<const char *>(pixels.data()), pixels.size());
    writeFile(path, bytes);
}

int main(int argc, char **argv) {
    const std::string dir = argc > 1 ? argv[1] : "data";
    mkdir(dir.c_str(), 0755);
    makeIcons(dir);
    makeFont(dir);
    makeSounds(dir);
    makeAppIcon(dir);
    makeModels(dir);
    makeOutlines(dir);
    makeSceneTextures(dir);
    return 0;
}
