// SPDX-License-Identifier: MIT
// fuzzinput.h -- hands each fuzz input to the loaders through a real file, as the game reads its
// data
#pragma once

#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// One anonymous in-memory file per process, rewritten for every input: the
// loaders open it by name with fopen, exactly as they open data/, and a
// crashed or killed run leaves nothing behind on disk.
inline const char *writeInput(const uint8_t *data, size_t size) {
    static int fd = -1;
    static std::string path;
    if (fd < 0) {
        fd = memfd_create("wobbler-fuzz-input", 0);
        if (fd < 0) {
            perror("writeInput: memfd_create");
            abort();
        }
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size))) {
        perror("writeInput: cannot write the input file");
        abort();
    }
    return path.c_str();
}

// A broken promise of the code under test: say which, and end the run so
// libFuzzer keeps the input that caused it. The line goes where the
// sanitizers report, the one stream left open under -close_fd_mask.
#define fuzzCheck(condition, ...)                                                               \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            char detail[512];                                                                   \
            snprintf(detail, sizeof detail, __VA_ARGS__);                                       \
            char summary[700];                                                                  \
            snprintf(summary, sizeof summary, "fuzz check failed: %s: %s", #condition, detail); \
            __sanitizer_report_error_summary(summary);                                          \
            abort();                                                                            \
        }                                                                                       \
    } while (0)
