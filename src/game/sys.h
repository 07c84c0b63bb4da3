// SPDX-License-Identifier: MIT
// sys.h -- non-portable functions: the program's own file, where its diagnostic lines go, and
// what the window system tells of the screen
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

// A size in pixels: a window's client area, a screen's work area, a frame's added width and
// height.
struct WindowSize {
    int width;
    int height;
};

// The screen's work area (less the task bar) and the frame a window of SDL's resizable style
// adds to its client area (Windows: SystemParametersInfo and AdjustWindowRectEx). False where the
// system tells neither.
bool systemWorkArea(WindowSize &work, WindowSize &frame);
// Windows' full screen without a mode change: on, the game's window loses its frame and covers
// its whole monitor, whose size goes into client; off, the window gets back the frame and the
// place it had before. False where there is no such window (other systems, or SDL names none).
bool windowOverMonitor(bool on, WindowSize &client);
