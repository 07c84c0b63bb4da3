// SPDX-License-Identifier: MIT
// fm1tool.h -- the model tool's commands and the model it holds between reading and writing
#pragma once

#include <string>
#include <vector>

#include "fm1writer.h"
#include "objectloader.h"

// A part as the tool holds it: the writer's own records.
using ToolPart = Fm1Part;

struct ToolModel {
    bool textured = false;
    std::vector<ToolPart> parts;
};

// Reads a .fm1 file with the game's own loader; false (with a line on standard error) when
// the checker finds an error in it, since the game's loader would read it only in part.
bool readFm1(const std::string &path, bool textured, ToolModel &model);
// The game's loadObject without its "DEBUG" line on standard output.
Model loadModelQuietly(const std::string &path, bool textured);
// Writes a .fm1 file after the checker has passed its text; false with the findings on
// standard error when the model breaks the format's limits, the checker finds an error or
// the file cannot be written. Nothing is left behind on failure.
bool writeFm1(const std::string &path, const ToolModel &model);

// One step of placing a model for the game, taken in the order given on the command line.
struct PlacementStep {
    enum Kind { rotate, scale, fit, ground, centre } kind;
    int axis = 0;        // rotate: 0, 1, 2 for x, y, z
    float value = 0.0f;  // rotate: degrees; scale: factor; fit: height
};
enum class MergeMode { none, one, perMaterial };
enum class UpAxis { byFormat, z, y };  // byFormat: glTF's Y, anything else's Z

struct ImportOptions {
    bool textured = false;
    UpAxis up = UpAxis::byFormat;
    MergeMode merge = MergeMode::none;
    std::vector<PlacementStep> steps;
};

// The placement steps, on every corner of the model.
void placeModel(ToolModel &model, const std::vector<PlacementStep> &steps);

// The commands; each returns the program's exit status. yUp: the OBJ side has +Y up, where
// the game has +Z up.
int importModel(const std::string &in, const std::string &out, const ImportOptions &options);
int exportModel(const std::string &in, const std::string &out, bool textured, bool yUp);
int checkFile(const std::string &path, bool textured);
int checkScene(const std::string &name);
// Draws the model as the game does into a PNG; texture empty: the .tga beside the model.
int previewModel(const std::string &in, const std::string &out, bool textured,
                 const std::string &texture);

// The checker's findings on a .fm1 text, for readFm1 and the tests: the number of errors
// and warnings, with one line per finding written to report (when not null).
struct CheckResult {
    int errors = 0;
    int warnings = 0;
};
CheckResult checkFm1Text(const std::string &name, const std::string &text, bool textured,
                         std::string *report);
CheckResult checkCrdText(const std::string &name, const std::string &text, std::string *report);
