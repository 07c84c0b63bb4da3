// SPDX-License-Identifier: MIT
// sys.h -- non-portable functions: the program's own file, and where its diagnostic lines go
#pragma once

#include <filesystem>

// The running program's own file: what the system says it started (Linux's /proc/self/exe,
// Windows' module file name), else programArg made absolute when it names a folder; empty
// when neither tells.
std::filesystem::path programFile(const char *programArg);

// On Windows a program started from the desktop has no standard output or error: each
// stream that has none is written to stdout.txt or stderr.txt in %LOCALAPPDATA%\Wobbler
// (a folder every user may write, unlike the program's own under Program Files), made
// new at each start. Streams the caller handed over (a console, a pipe, a file) are
// kept, as everywhere else.
void keepDiagnostics();
