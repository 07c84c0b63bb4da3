// appicon.cpp -- the program's 32 x 32, 16-colour icon (wobbler.ico, the window's wobbler.bmp)
// and the same art drawn afresh at every desktop icon size (icons/wobbler-N.png)
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "makedata.h"
#include "shapes.h"

namespace {

using namespace shapes;

constexpr int side = 32;

// Entry 0 is the background: black, and see-through in the icon's mask.
constexpr std::array<int, 16> palette = {
    0x000000,  // background
    0x0a3424,  // outline
    0x1d7a4e,  // body, shadow
    0x2fae6c,  // body
    0x62d894,  // body, lit
    0xc4fadc,  // shine
    0xffffff,  // eye white
    0x141420,  // pupil (not pure black, so it never reads as background)
    0xa81c2c,  // mouth
    0xff6c84,  // tongue
    0x4cb8ff,  // sweat drop
    0xd4f2ff,  // sweat drop shine
    0xd86c10,  // feet
    0xffaa48,  // feet, lit
    0xff94a4,  // cheeks
    0x8a98a8,  // eye shade
};

// Paints shapes laid out on the 32 x 32 grid onto a canvas of any size, so each
// size is drawn from the outlines themselves instead of stretching pixels.
struct ScaledCanvas {
    Canvas canvas;
    double k;  // canvas pixels per grid unit

    explicit ScaledCanvas(int size) : canvas(size), k(size / double(side)) {}

    Shape toCanvas(const Shape &shape) const {
        const double s = k;
        return [shape, s](Vec p) { return shape(p * (1 / s)) * s; };
    }
    Paint toCanvas(const Paint &paint) const {
        const double s = k;
        return [paint, s](Vec p) { return paint(p * (1 / s)); };
    }
    void fill(const Shape &shape, const Paint &paint) {
        canvas.fill(toCanvas(shape), toCanvas(paint));
    }
    void fillOutlined(const Shape &shape, const Paint &paint, Colour rim, double width) {
        // Below a pixel an outline blurs into what it should set apart.
        canvas.fillOutlined(toCanvas(shape), toCanvas(paint), rim, std::max(width * k, 0.8));
    }
};

// Wobbler himself, round and a little too warm: body, feet, eyes, a grin and a drop of sweat.
Canvas drawWobbler(int size) {
    ScaledCanvas c(size);
    const Colour outline = rgb(palette[1]);
    for (const double x : {10.5, 21.5})
        c.fillOutlined(ellipse({x, 27.5}, 5, 2.6),
                       gradient({x - 3, 26}, rgb(palette[13]), {x + 3, 30}, rgb(palette[12])),
                       outline, 1.0);
    const Shape body = ellipse({16, 16.5}, 13.2, 12);
    c.fillOutlined(
        body,
        [](Vec p) {
            const double d = length(p - Vec{11, 10}) / 20.0;
            return d < 0.45 ? mix(rgb(palette[4]), rgb(palette[3]), (d - 0.25) / 0.2)
                            : mix(rgb(palette[3]), rgb(palette[2]), (d - 0.7) / 0.2);
        },
        outline, 1.2);
    c.fill(ellipse({9.5, 8.5}, 3.2, 1.8, -0.6), flat(rgb(palette[5])));
    for (const double x : {11.0, 20.5}) {
        c.fillOutlined(ellipse({x, 14}, 3.6, 4.4), flat(rgb(palette[6])), outline, 0.9);
        c.fill(circle({x + 1.0, 15}, 2.0), flat(rgb(palette[7])));
        c.fill(circle({x + 0.3, 14.2}, 0.7), flat(rgb(palette[6])));
    }
    c.fill(ellipse({6.5, 19.5}, 2, 1.3), flat(rgb(palette[14])));
    c.fill(ellipse({25.5, 19.5}, 2, 1.3), flat(rgb(palette[14])));
    const Shape mouth =
        intersect(ellipse({16, 20}, 6, 4.5), polygon({{0, 20}, {32, 20}, {32, 32}, {0, 32}}));
    c.fillOutlined(mouth, flat(rgb(palette[8])), outline, 0.8);
    c.fill(intersect(mouth, ellipse({16, 24.5}, 3.2, 2)), flat(rgb(palette[9])));
    const Shape drop =
        unite(circle({27.5, 6.5}, 2.4), polygon({{25.3, 5.6}, {27.5, 1}, {29.7, 5.6}}));
    c.fillOutlined(drop, flat(rgb(palette[10])), outline, 0.8);
    c.fill(circle({26.8, 6}, 0.8), flat(rgb(palette[11])));
    return c.canvas;
}

// Each pixel takes the nearest palette colour; pixels the shapes barely touch stay background.
std::array<uint8_t, side * side> quantise(const Canvas &canvas) {
    std::array<uint8_t, side * side> indices{};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double *px = canvas.pixel(x, y);
            if (px[3] < 0.5) continue;
            double best = std::numeric_limits<double>::max();
            for (size_t i = 1; i < palette.size(); ++i) {
                const Colour p = rgb(palette[i]);
                const double dr = px[0] - p.r, dg = px[1] - p.g, db = px[2] - p.b;
                const double d = 0.3 * dr * dr + 0.59 * dg * dg + 0.11 * db * db;
                if (d < best) {
                    best = d;
                    indices[static_cast<size_t>(y * side + x)] = static_cast<uint8_t>(i);
                }
            }
        }
    }
    return indices;
}

constexpr uint32_t infoHeaderBytes = 40;
constexpr uint32_t paletteBytes = 16 * 4;
constexpr uint32_t pixelBytes = side * side / 2;  // rows of 16 bytes need no padding
constexpr uint32_t maskBytes = side * side / 8;   // rows of 4 bytes need no padding

// BITMAPINFOHEADER, palette and the 4-bit rows, bottom row first; an icon's
// header counts its mask in the height.
std::string bitmap(const std::array<uint8_t, side * side> &indices, bool withMask) {
    std::string out;
    put32(out, infoHeaderBytes);
    put32(out, side);
    put32(out, withMask ? 2 * side : side);
    put16(out, 1);  // planes
    put16(out, 4);  // bits per pixel
    put32(out, 0);  // no compression
    put32(out, withMask ? pixelBytes + maskBytes : pixelBytes);
    // 72 dpi for the BMP; an icon's resolution fields must stay zero.
    const uint32_t pelsPerMetre = withMask ? 0 : 2835;
    put32(out, pelsPerMetre);
    put32(out, pelsPerMetre);
    put32(out, 16);
    put32(out, 0);
    for (const int colour : palette) {
        out += static_cast<char>(colour & 0xff);
        out += static_cast<char>((colour >> 8) & 0xff);
        out += static_cast<char>((colour >> 16) & 0xff);
        out += '\0';
    }
    for (int y = side - 1; y >= 0; --y)
        for (int x = 0; x < side; x += 2)
            out += static_cast<char>(indices[static_cast<size_t>(y * side + x)] << 4 |
                                     indices[static_cast<size_t>(y * side + x + 1)]);
    if (withMask) {
        // Set bits are see-through.
        for (int y = side - 1; y >= 0; --y) {
            for (int x = 0; x < side; x += 8) {
                uint8_t bits = 0;
                for (int b = 0; b < 8; ++b)
                    if (indices[static_cast<size_t>(y * side + x + b)] == 0) bits |= 0x80 >> b;
                out += static_cast<char>(bits);
            }
        }
    }
    return out;
}

// The PNG chunk's length, type, data and the CRC over type and data.
void appendChunk(std::string &png, const char *type, const std::string &data) {
    auto be32 = [&png](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
    };
    be32(static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    be32(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef *>(body.data()), static_cast<uInt>(body.size()))));
}

// A straight-alpha RGBA PNG of the canvas. Edge pixels keep their true colour:
// the canvas holds it premultiplied over black.
void writePng(const std::string &path, const Canvas &canvas) {
    const int size = canvas.size;
    std::string raw;
    for (int y = 0; y < size; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < size; ++x) {
            const double *px = canvas.pixel(x, y);
            const double a = std::clamp(px[3], 0.0, 1.0);
            for (int i = 0; i < 3; ++i) {
                const double c = a > 0 ? std::clamp(px[i] / a, 0.0, 1.0) : 0.0;
                raw += static_cast<char>(std::lround(c * 255));
            }
            raw += static_cast<char>(std::lround(a * 255));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef *>(&packed[0]), &packedSize,
                  reinterpret_cast<const Bytef *>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        std::fprintf(stderr, "writePng: cannot compress %s\n", path.c_str());
        std::exit(1);
    }
    packed.resize(packedSize);

    std::string header;
    for (int i = 0; i < 2; ++i)
        for (int shift = 24; shift >= 0; shift -= 8)
            header += static_cast<char>((size >> shift) & 0xff);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits per channel, RGBA
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    writeFile(path, png);
}

// The desktop's icon theme sizes.
constexpr std::array<int, 6> pngSizes = {16, 32, 48, 64, 128, 256};

}  // namespace

void makeAppIcon(const std::string &dir) {
    const auto indices = quantise(drawWobbler(side));

    const std::string image = bitmap(indices, true);
    std::string ico;
    put16(ico, 0);
    put16(ico, 1);  // an icon, not a cursor
    put16(ico, 1);  // one image
    ico += static_cast<char>(side);
    ico += static_cast<char>(side);
    ico += static_cast<char>(16);  // colours
    ico += '\0';
    put16(ico, 1);  // planes
    put16(ico, 4);  // bits per pixel
    put32(ico, static_cast<uint32_t>(image.size()));
    put32(ico, 6 + 16);  // the image follows the one directory entry
    writeFile(dir + "/wobbler.ico", ico + image);

    const std::string dib = bitmap(indices, false);
    std::string bmp = "BM";
    put32(bmp, static_cast<uint32_t>(14 + dib.size()));
    put32(bmp, 0);
    put32(bmp, 14 + infoHeaderBytes + paletteBytes);
    writeFile(dir + "/wobbler.bmp", bmp + dib);

    // Anti-aliased and in full colour: a desktop draws these beside other programs' icons.
    mkdir((dir + "/icons").c_str(), 0755);
    for (const int size : pngSizes)
        writePng(dir + "/icons/wobbler-" + std::to_string(size) + ".png", drawWobbler(size));
}
