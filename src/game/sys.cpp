// SPDX-License-Identifier: MIT
// sys.cpp -- non-portable functions: the program's own file, and where its diagnostic lines go
#include "sys.h"

#include <cstdio>
#include <system_error>

#ifdef _WIN32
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
