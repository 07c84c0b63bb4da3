// SPDX-License-Identifier: MIT
// check.cpp -- fm1tool check: a .fm1 model or .crd outline, by its file name
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "checkreport.h"

int checkFile(const std::string &path, bool textured) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "checkFile: %s: cannot open the file\n", path.c_str());
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string extension = std::filesystem::path(path).extension().string();
    std::string report;
    CheckResult result;
    if (extension == ".crd") {
        result = checkCrdText(path, text, &report);
    } else if (extension == ".fm1") {
        result = checkFm1Text(path, text, textured, &report);
        // A model read as the wrong kind breaks at its first texture line; say so when the
        // other reading is clean.
        if (result.errors > 0 && checkFm1Text(path, text, !textured, nullptr).errors == 0)
            report += path + ": note: the file reads without errors " +
                      (textured ? "without --textured" : "with --textured") + "\n";
    } else {
        fprintf(stderr, "checkFile: %s: not a .fm1 or .crd file\n", path.c_str());
        return 2;
    }
    printf("%s%s: %d errors, %d warnings\n", report.c_str(), path.c_str(), result.errors,
           result.warnings);
    return result.errors > 0 ? 1 : 0;
}
