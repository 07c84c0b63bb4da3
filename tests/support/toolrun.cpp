// SPDX-License-Identifier: MIT
// toolrun.cpp -- runs one of our command-line tools from a test and keeps what it said
#include "toolrun.h"

#include <sys/wait.h>

#include <cstdio>

ToolRun runTool(const std::string &command) {
    ToolRun result{-1, {}};
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
