// outlines.cpp -- the five walk-area outlines (.crd): count line, then one "x y" per line
#include <cstdio>

#include "makedata.h"
#include "world.h"

namespace {

template <size_t N>
void writeOutline(const std::string &path, const std::array<world::Point, N> &points) {
    std::string text = std::to_string(N) + "\n";
    for (const world::Point &p : points) {
        char line[64];
        std::snprintf(line, sizeof line, "%.2f %.2f\n", double(p[0]), double(p[1]));
        text += line;
    }
    writeFile(path, text);
}

}  // namespace

void makeOutlines(const std::string &dir) {
    writeOutline(dir + "/beach.crd", world::beachOutline);
    writeOutline(dir + "/talo.crd", world::houseOutline);
    writeOutline(dir + "/box.crd", world::boxOutline);
    writeOutline(dir + "/bank.crd", world::bankOutline);
    writeOutline(dir + "/land.crd", world::landOutline);
}
