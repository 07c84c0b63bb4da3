// SPDX-License-Identifier: MIT
// preview.cpp -- draws a .fm1 model with the game's own drawer and lights into a PNG, with the
// camera fitted to the model's bounds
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
    // The text is checked before a window opens, so a damaged model ends here with its report and
    // nothing to tear down.
    if (checkFm1Text(in, text, textured, &report).errors > 0) {
        fprintf(stderr, "%spreviewModel: %s is damaged (see fm1tool check)\n", report.c_str(),
                in.c_str());
        return 1;
    }
    std::string texturePath = texture;
    // With no texture named, models/box.fm1 takes models/box.tga.
    if (textured && texturePath.empty())
        texturePath = std::filesystem::path(in).replace_extension(".tga").string();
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
    // A texture that fails sets the status instead of returning, so the clean-up at the end still
    // runs.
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
        // Waits until the drawing is done before the frame is read back.
        glFinish();
        if (!writePng(out, readFrame(previewSize, previewSize, false))) status = 1;
        if (status == 0) printf("%s: %dx%d\n", out.c_str(), previewSize, previewSize);
    }
    // name stays 0 without a texture. The deletion needs the GL context, so it comes before
    // SDL_Quit.
    if (name) glDeleteTextures(1, &name);
    freeObject(model);
    SDL_Quit();
    return status;
}
