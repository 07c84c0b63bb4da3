// SPDX-License-Identifier: MIT
// nostreams.c -- starts a program as the desktop does, with no standard streams at all, waits
// for it and ends with its exit status (wine_test: where the game's lines go then)
// Usage: nostreams PROGRAM
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: nostreams PROGRAM\n");
        return 2;
    }
    STARTUPINFOW start = {0};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = NULL;
    start.hStdOutput = NULL;
    start.hStdError = NULL;
    PROCESS_INFORMATION process = {0};
    if (!CreateProcessW(argv[1], NULL, NULL, NULL, TRUE, DETACHED_PROCESS, NULL, NULL, &start,
                        &process)) {
        fprintf(stderr, "nostreams: cannot start %ls (error %lu)\n", argv[1], GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)status;
}
