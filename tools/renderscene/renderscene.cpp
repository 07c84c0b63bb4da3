// renderscene.cpp -- draws one frame of a scene through the game's own start-up and frame code,
// with the hero at a given spot, and saves it as a PNG
#include <SDL/SDL.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game.h"
#include "hud.h"
#include "inventory.h"
#include "renderer.h"
#include "scenes.h"
#include "speech.h"
#include "walkoverlay.h"

namespace {

constexpr int width = 1024, height = 768;

struct SceneName {
    const char *name;
    int32_t id;
};
constexpr SceneName sceneNames[] = {
    {"house", sceneHouse}, {"beach", sceneBeach}, {"bank", sceneBank}, {"island", sceneIsland}};

int usage() {
    std::fprintf(stderr,
                 "usage: renderscene [--items] [--inventory] SCENE X Y HEADING OUT.png\n"
                 "  SCENE: house, beach, bank, island (or 0, 1, 2, 4)\n"
                 "  --items: carry all five items; --inventory: inventory mode on\n"
                 "  --walkarea: paint where the hero's centre may stand (white edge) and\n"
                 "    where each hotspot is named, in its colour (red square: the hotspot)\n"
                 "  run from the folder that holds data/\n");
    return 2;
}

bool parseScene(const std::string &text, int32_t &id) {
    for (const SceneName &s : sceneNames) {
        if (text == s.name || text == std::to_string(s.id)) {
            id = s.id;
            return true;
        }
    }
    return false;
}

void appendChunk(std::string &png, const char *type, const std::string &data) {
    auto be32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(char((v >> shift) & 0xff));
    };
    be32(uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    be32(uint32_t(crc32(0, reinterpret_cast<const Bytef *>(body.data()), uInt(body.size()))));
}

// RGB rows, top row first.
bool writePng(const char *path, const std::vector<unsigned char> &rgb) {
    std::string raw;
    raw.reserve(size_t(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');  // no filter
        raw.append(reinterpret_cast<const char *>(&rgb[size_t(y) * width * 3]), width * 3);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef *>(&packed[0]), &packedSize,
                  reinterpret_cast<const Bytef *>(raw.data()), uLong(raw.size()), 9) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    for (uint32_t v : {uint32_t(width), uint32_t(height)})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(char((v >> shift) & 0xff));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    FILE *out = std::fopen(path, "wb");
    if (!out) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args;
    bool allItems = false, inventoryOn = false, walkArea = false;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--items")
            allItems = true;
        else if (arg == "--inventory")
            inventoryOn = true;
        else if (arg == "--walkarea")
            walkArea = true;
        else
            args.push_back(arg);
    }
    int32_t scene = 0;
    if (args.size() != 5 || !parseScene(args[0], scene)) return usage();
    const float x = std::strtof(args[1].c_str(), nullptr),
                y = std::strtof(args[2].c_str(), nullptr);
    const float heading = std::strtof(args[3].c_str(), nullptr);
    const std::string outPath = args[4];

    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "renderscene: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    surface = SDL_SetVideoMode(width, height, 32, SDL_OPENGL);
    if (!surface) {
        std::fprintf(stderr, "renderscene: SDL_SetVideoMode failed: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    // The game's own start-up, without the sound device: the beach's arrival sound only
    // reports that it cannot play.
    initGame();
    initGL();
    resizeWindow(width, height);
    clearTimers();
    if (allItems)
        for (int32_t item : {itemWand, itemHat, itemCar, itemWC}) addInventoryItem(item);
    inventoryMode = inventoryOn ? 1 : 0;

    // Arrive the way the game does; the island is reached from the beach by the voyage, which
    // keeps the beach's sky.
    switchMap(scene == sceneIsland ? sceneBeach : scene);
    if (scene == sceneIsland) map = sceneIsland;
    if (Wobbleri.partCount > 0) {
        Wobbleri.parts[0].x = x;
        Wobbleri.parts[0].y = y;
        Wobbleri.parts[0].rotZ = heading;
    }

    // The first frame starts the intro text; once its countdown has run out, the next frame
    // takes it down and the one after shows the verb panel.
    drawGLScene();
    for (int tick = 0; tick <= 5000; ++tick) runTimers();
    drawGLScene();
    drawGLScene();

    std::vector<unsigned char> pixels(size_t(width) * height * 3);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom to top.
    std::vector<unsigned char> rows(pixels.size());
    for (int row = 0; row < height; ++row)
        std::memcpy(&rows[size_t(row) * width * 3], &pixels[size_t(height - 1 - row) * width * 3],
                    size_t(width) * 3);
    if (walkArea) {
        // The depth buffer still holds the frame just shown.
        std::vector<float> depth(size_t(width) * height), depthRows(depth.size());
        glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        for (int row = 0; row < height; ++row)
            std::memcpy(&depthRows[size_t(row) * width], &depth[size_t(height - 1 - row) * width],
                        size_t(width) * sizeof(float));
        paintWalkOverlay(scene, rows, depthRows);
    }
    const bool ok = writePng(outPath.c_str(), rows);
    if (!ok) std::fprintf(stderr, "renderscene: cannot write %s\n", outPath.c_str());
    freeGLResources();
    SDL_Quit();
    return ok ? 0 : 1;
}
