// SPDX-License-Identifier: MIT
// toolrun.h -- runs one of our command-line tools from a test and keeps what it said
#pragma once

#include <string>

struct ToolRun {
    int status;          // the exit status; -1 when a signal ended it
    std::string output;  // standard output and standard error, as they came
};

// Runs a shell command line, its standard error joined to its standard output.
ToolRun runTool(const std::string &command);
