// SPDX-License-Identifier: MIT
// pictures.h -- every picture state drawn and written as PPM, and two such dumps compared
#pragma once

#include <string>

// Writes every picture state to folder/NAME.ppm. Returns the exit status.
int dumpPictures(const std::string &folder);
// Counts the differing pixels of each picture between two dumps. Returns 0 when none differ.
int comparePictures(const std::string &a, const std::string &b);
