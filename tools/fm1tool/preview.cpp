// SPDX-License-Identifier: MIT
// preview.cpp -- draws a .fm1 model with the game's own drawer and lights into a PNG, with the
// camera fitted to the model's bounds, on a background no face can match, and its faces seen
// from behind marked
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fm1tool.h"
#include "objectdrawer.h"
#include "picture.h"
#include "renderer.h"
#include "startup.h"

namespace {

// The view: a square picture, seen from the front (-Y), a little to the right and above, with
// the bounding sphere filling the 40-degree field of view.
constexpr int previewSize = 512;
constexpr double fieldOfView = 40.0;
// Only the direction counts: fitCamera divides the length out.
constexpr double viewFrom[3] = {0.5, -1.0, 0.6};

void fitCamera(const Model &model) {
    double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int p = 0; p < model.partCount; ++p)
        for (int t = 0; t < model.parts[p].triangleCount; ++t)
            for (const ModelCorner &c : model.parts[p].triangles[t].corners)
                for (size_t k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], double(c.vertex[k]));
                    high[k] = std::max(high[k], double(c.vertex[k]));
                }
    double centre[3], radius = 0, along = 0;
    for (size_t k = 0; k < 3; ++k) {
        centre[k] = (low[k] + high[k]) / 2;
        // Adds up the squared half-extents, so the root is the radius of the sphere through the
        // box's corners: a box of 2 by 4 by 4 gives 1 + 4 + 4 = 9, hence 3.
        radius += (high[k] - low[k]) * (high[k] - low[k]) / 4;
        along += viewFrom[k] * viewFrom[k];
    }
    // A model shrunk to a single point would otherwise have distance 0 and no depth between the
    // clipping planes.
    radius = std::max(std::sqrt(radius), 1e-3);
    // A sight line at half the angle, 20 degrees, touches the sphere where distance times sine
    // equals the radius; the 1.05 leaves a margin. Radius 3 gives about 9.21.
    const double distance = radius / std::sin(fieldOfView * std::acos(-1.0) / 360.0) * 1.05;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, 1.0, std::max(distance - radius * 1.1, distance * 0.01),
                   distance + radius * 1.1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double scale = distance / std::sqrt(along);
    // This has to come before the light is set, since GL transforms a light position by the
    // modelview matrix current at that call.
    gluLookAt(centre[0] + viewFrom[0] * scale, centre[1] + viewFrom[1] * scale,
              centre[2] + viewFrom[2] * scale, centre[0], centre[1], centre[2], 0, 0, 1);
    // The light stands where the game's does, in the model's own units.
    glLightfv(GL_LIGHT0, GL_POSITION, fLightPos);
}

// The game leaves a face that looks away from its light in the ambient light alone, which on
// a light face is the clear colour: the background is a checkerboard of a dark and a light
// grey, which no face of one colour matches on both, and the faces the game culls because
// they are seen from behind are striped in magenta and green.
constexpr int checkerSquare = 16, stripeWidth = 4;
constexpr uint8_t checkerDark[3] = {40, 40, 40}, checkerLight[3] = {215, 215, 215};
constexpr uint8_t stripeA[3] = {255, 0, 255}, stripeB[3] = {0, 200, 0};

// The depth buffer, rows top first as the picture's: 1 where nothing was drawn.
std::vector<float> readDepth() {
    std::vector<float> gl(size_t(previewSize) * previewSize), out(gl.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, previewSize, previewSize, GL_DEPTH_COMPONENT, GL_FLOAT, gl.data());
    for (int row = 0; row < previewSize; ++row)
        std::copy_n(&gl[size_t(previewSize - 1 - row) * previewSize], previewSize,
                    &out[size_t(row) * previewSize]);
    return out;
}

// Draws every triangle flat in a colour that numbers it (1 up), only where it is seen from
// behind in front of everything drawn so far; returns each pixel's number, 0 for none.
std::vector<uint32_t> backFaceNumbers(const Model &model) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_MULTISAMPLE);
    glDisable(GL_DITHER);
    glDisable(GL_BLEND);
    glCullFace(GL_FRONT);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LESS);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    uint32_t number = 0;
    glBegin(GL_TRIANGLES);
    for (int p = 0; p < model.partCount; ++p)
        for (int t = 0; t < model.parts[p].triangleCount; ++t) {
            ++number;
            glColor3ub(GLubyte(number >> 16), GLubyte(number >> 8), GLubyte(number));
            for (const ModelCorner &c : model.parts[p].triangles[t].corners)
                glVertex3fv(c.vertex.data());
        }
    glEnd();
    glFinish();
    glPopAttrib();
    const Picture numbers = readFrame(previewSize, previewSize, false);
    std::vector<uint32_t> out(size_t(previewSize) * previewSize);
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = uint32_t(numbers.rgb[k * 3]) << 16 | uint32_t(numbers.rgb[k * 3 + 1]) << 8 |
                 numbers.rgb[k * 3 + 2];
    return out;
}

// The checkerboard where nothing was drawn, the stripes where a face is seen from behind;
// returns how many faces show from behind.
size_t markBackgroundAndBackFaces(Picture &picture, const std::vector<float> &depth,
                                  const std::vector<uint32_t> &backFaces) {
    std::vector<uint32_t> seen;
    for (int y = 0; y < previewSize; ++y)
        for (int x = 0; x < previewSize; ++x) {
            const size_t k = size_t(y) * previewSize + size_t(x);
            const uint8_t *colour = nullptr;
            if (backFaces[k] != 0) {
                seen.push_back(backFaces[k]);
                colour = (x + y) / stripeWidth % 2 ? stripeA : stripeB;
            } else if (depth[k] >= 1.0f) {
                colour = (x / checkerSquare + y / checkerSquare) % 2 ? checkerLight : checkerDark;
            }
            if (colour) std::copy_n(colour, 3, &picture.rgb[k * 3]);
        }
    std::sort(seen.begin(), seen.end());
    return size_t(std::unique(seen.begin(), seen.end()) - seen.begin());
}

}  // namespace

int previewModel(const std::string &in, const std::string &out, bool textured,
                 const std::string &texture) {
    std::string text;
    {
        std::ifstream file(in, std::ios::binary);
        if (!file) {
            fprintf(stderr, "previewModel: %s: cannot read the file\n", in.c_str());
            return 1;
        }
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::string report;
    if (checkFm1Text(in, text, textured, &report).errors > 0) {
        fprintf(stderr, "%spreviewModel: %s is damaged (see fm1tool check)\n", report.c_str(),
                in.c_str());
        return 1;
    }
    std::string texturePath = texture;
    if (textured && texturePath.empty())
        texturePath = std::filesystem::path(in).replace_extension(".tga").string();
    std::error_code error;
    if (textured && !std::filesystem::is_regular_file(texturePath, error)) {
        fprintf(stderr,
                "previewModel: %s: no such file%s: preview without --textured, or name a "
                "texture with --texture T.tga\n",
                texturePath.c_str(),
                texture.empty() ? " (import writes it only where the model names a texture it "
                                  "can read)"
                                : "");
        return 1;
    }
    if (!openGameWindow(previewSize, previewSize)) return 1;
    Model model = loadModelQuietly(in, textured);
    setFixedState();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    GLuint name = 0;
    int status = 0;
    if (textured) {
        glGenTextures(1, &name);
        glEnable(GL_TEXTURE_2D);
    }
    if (textured && !uploadTextureFile(name, texturePath.c_str(), "previewModel")) {
        fprintf(stderr, "previewModel: %s: cannot read the texture (a TGA of 8, 24 or 32 bits)\n",
                texturePath.c_str());
        status = 1;
    } else {
        if (!textured) glDisable(GL_TEXTURE_2D);
        fitCamera(model);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        drawObject(model);
        glFinish();
        Picture picture = readFrame(previewSize, previewSize, false);
        const std::vector<float> depth = readDepth();
        const size_t behind = markBackgroundAndBackFaces(picture, depth, backFaceNumbers(model));
        if (!writePng(out, picture)) status = 1;
        if (status == 0) printf("%s: %dx%d\n", out.c_str(), previewSize, previewSize);
        if (status == 0 && behind > 0)
            printf(
                "  %zu triangles show from behind, striped magenta and green: the game does not "
                "draw them (it culls faces whose corners run clockwise as seen)\n",
                behind);
    }
    if (name) glDeleteTextures(1, &name);
    freeObject(model);
    SDL_Quit();
    return status;
}
