// SPDX-License-Identifier: MIT
// fm1tool.h -- the model tool's commands and the model it holds between reading and writing
#pragma once

#include <string>
#include <vector>

#include "objectloader.h"

// A part as the tool holds it: the same records the game loads, in growable arrays. A
// triangle's material indexes this part's materials, or is noMaterial.
struct ToolPart {
    std::vector<ModelMaterial> materials;
    std::vector<ModelTriangle> triangles;
};

struct ToolModel {
    bool textured = false;
    std::vector<ToolPart> parts;
};

// Shortest text that reads back as the same float ("0.2", not "0.200000003").
std::string formatFloat(float value);

// Reads a .fm1 file with the game's own loader; false (with a line on standard error) when
// the checker finds an error in it, since the game's loader would read it only in part.
bool readFm1(const std::string &path, bool textured, ToolModel &model);
// Writes a .fm1 file; false with a line on standard error when it cannot be written or the
// model breaks the format's limits.
bool writeFm1(const std::string &path, const ToolModel &model);

// The commands; each returns the program's exit status. yUp: the OBJ or glTF side has +Y up,
// where the game has +Z up.
int importModel(const std::string &in, const std::string &out, bool textured, bool yUp);
int exportModel(const std::string &in, const std::string &out, bool textured, bool yUp);
int checkFile(const std::string &path, bool textured);
int checkScene(const std::string &name);

// The checker's findings on a .fm1 text, for readFm1 and the tests: the number of errors
// and warnings, with one line per finding written to report (when not null).
struct CheckResult {
    int errors = 0;
    int warnings = 0;
};
CheckResult checkFm1Text(const std::string &name, const std::string &text, bool textured,
                         std::string *report);
CheckResult checkCrdText(const std::string &name, const std::string &text, std::string *report);
