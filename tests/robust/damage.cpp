// SPDX-License-Identifier: MIT
// damage.cpp -- damages one asset file in a scratch copy of data/ the way a bad disk or download
// would
//
// Usage: damage MODE FILE [SEED]
//   missing  the file is removed
//   empty    the file is cut to nothing
//   half     the file keeps its first half
//   random   the file keeps its size, every byte random (from SEED and the file name)
//   flip     one byte of the header has every bit flipped: the byte that says how much
//            follows where the format has one, else the first
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The header byte each format flips, by file name ending.
struct FlipByte {
    const char *ending;
    size_t offset;
};
constexpr FlipByte flipBytes[] = {
    {".tga", 12},  // low byte of the image width: the pixels no longer fit the size
    {".wav", 22},  // the channel count
    {".bmp", 10},  // where the pixels start
    {".ico", 6},   // the first image's width
    {".fm1", 0},   // the first digit of the part count
    {".crd", 0},   // the first digit of the vertex count
};

// FNV-1a: the same seed gives the same bytes on every platform.
uint32_t nameHash(const std::string &name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return hash;
}

bool endsWith(const std::string &text, const char *ending) {
    size_t n = strlen(ending);
    return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

std::vector<char> readAll(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

bool writeAll(const fs::path &path, const std::vector<char> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: damage missing|empty|half|random|flip FILE [SEED]\n");
        return 2;
    }
    const std::string mode = argv[1];
    const fs::path path = argv[2];
    const unsigned long seed = argc == 4 ? strtoul(argv[3], nullptr, 0) : 1;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        fprintf(stderr, "damage: %s is not a file\n", path.c_str());
        return 1;
    }
    if (mode == "missing") return fs::remove(path, error) ? 0 : 1;

    std::vector<char> bytes = readAll(path);
    if (mode == "empty") {
        bytes.clear();
    } else if (mode == "half") {
        bytes.resize(bytes.size() / 2);
    } else if (mode == "random") {
        std::mt19937 random(uint32_t(seed) ^ nameHash(path.filename().string()));
        std::generate(bytes.begin(), bytes.end(), [&] { return char(random() & 0xff); });
    } else if (mode == "flip") {
        size_t offset = 0;
        for (const FlipByte &flip : flipBytes)
            if (endsWith(path.filename().string(), flip.ending)) offset = flip.offset;
        if (offset >= bytes.size()) offset = 0;
        if (!bytes.empty()) bytes[offset] = char(~bytes[offset]);
    } else {
        fprintf(stderr, "damage: unknown mode %s\n", mode.c_str());
        return 2;
    }
    if (!writeAll(path, bytes)) {
        fprintf(stderr, "damage: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
