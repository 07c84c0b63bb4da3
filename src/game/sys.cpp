// SPDX-License-Identifier: MIT
// sys.cpp -- non-portable functions: the program's own file, where its diagnostic lines go, and
// what the window system tells of the screen
#include "sys.h"

#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <windows.h>

#include <cwchar>
#include <string>
#endif

namespace fs = std::filesystem;

fs::path programFile(const char *programArg) {
    std::error_code error;
    fs::path program;
#ifdef _WIN32
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
        if (length == 0) break;
        if (length < name.size()) {
            name.resize(length);
            program = name;
            break;
        }
        // Cut short: the path is longer than the buffer.
        name.resize(name.size() * 2);
    }
#else
    program = fs::read_symlink("/proc/self/exe", error);
#endif
    if (program.empty() && programArg && fs::path(programArg).has_parent_path())
        program = fs::absolute(programArg, error);
    return program;
}

#ifdef _WIN32
namespace {

bool hasStream(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Points stream at a new file. freopen does that, except where the C runtime opened the stream
// with no descriptor at all (Wine's msvcrt refuses those): the stream then takes over a stream
// opened on the file (msvcrt's FILE is a plain record), which is never used by itself again.
void sendStreamTo(FILE *stream, const fs::path &file) {
    if (_wfreopen(file.c_str(), L"w", stream)) return;
    if (FILE *opened = _wfopen(file.c_str(), L"w")) *stream = *opened;
}

}  // namespace

void keepDiagnostics() {
    const bool haveOut = hasStream(STD_OUTPUT_HANDLE), haveErr = hasStream(STD_ERROR_HANDLE);
    if (haveOut && haveErr) return;
    const wchar_t *local = _wgetenv(L"LOCALAPPDATA");
    if (!local || !*local) return;
    std::error_code error;
    const fs::path folder = fs::path(local) / L"Wobbler";
    fs::create_directories(folder, error);
    if (!haveOut) sendStreamTo(stdout, folder / L"stdout.txt");
    if (!haveErr) {
        sendStreamTo(stderr, folder / L"stderr.txt");
        // A line that says why the game ended must be there even if it ends abruptly.
        setvbuf(stderr, nullptr, _IONBF, 0);
    }
}
#else
void keepDiagnostics() {}
#endif

#ifdef _WIN32
namespace {

// SDL 1.2's own style for a resizable window (its windib driver), and what full screen takes off.
constexpr LONG resizableStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZEBOX;
// The window's style and place from before full screen.
LONG styleBeforeCover = 0;
RECT placeBeforeCover = {};

HWND gameWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWMInfo(&info) > 0 ? info.window : nullptr;
}

}  // namespace

bool systemWorkArea(WindowSize &work, WindowSize &frame) {
    RECT area;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return false;
    RECT framed = {0, 0, 0, 0};
    if (!AdjustWindowRectEx(&framed, resizableStyle, FALSE, 0)) return false;
    work = {int(area.right - area.left), int(area.bottom - area.top)};
    frame = {int(framed.right - framed.left), int(framed.bottom - framed.top)};
    return true;
}

bool windowOverMonitor(bool on, WindowSize &client) {
    const HWND window = gameWindow();
    if (!window) return false;
    constexpr UINT placeFlags = SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_SHOWWINDOW;
    if (!on) {
        SetWindowLongW(window, GWL_STYLE, styleBeforeCover);
        const RECT &was = placeBeforeCover;
        SetWindowPos(window, HWND_NOTOPMOST, was.left, was.top, was.right - was.left,
                     was.bottom - was.top, placeFlags);
        RECT inside;
        GetClientRect(window, &inside);
        client = {int(inside.right), int(inside.bottom)};
        return true;
    }
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return false;
    styleBeforeCover = GetWindowLongW(window, GWL_STYLE);
    GetWindowRect(window, &placeBeforeCover);
    SetWindowLongW(window, GWL_STYLE, (styleBeforeCover & ~resizableStyle) | WS_POPUP);
    const RECT &whole = monitor.rcMonitor;
    client = {int(whole.right - whole.left), int(whole.bottom - whole.top)};
    SetWindowPos(window, HWND_TOP, whole.left, whole.top, client.width, client.height, placeFlags);
    return true;
}
#else
bool systemWorkArea(WindowSize &, WindowSize &) {
    return false;
}

bool windowOverMonitor(bool, WindowSize &) {
    return false;
}
#endif
