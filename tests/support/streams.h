// SPDX-License-Identifier: MIT
// streams.h -- the game's standard streams while a test plays it: output muted, errors logged
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <cstdio>
#include <string>

#include "quietstream.h"

// Output muted: QuietStream (quietstream.h), while the game runs and only then, since GoogleTest
// reports on fd 1.

// Everything written to standard error while the game is played, for the
// check that it stays empty. A sanitizer's report of a crash would land here
// too, so it is handed on to the real stream when the process dies.
class StderrLog {
public:
    void begin() {
        fflush(stderr);
        log = tmpfile();
        if (!log) return;
        saved = dup(2);
        dup2(fileno(log), 2);
        active = this;
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(&StderrLog::onDeath);
#endif
    }
    std::string end() {
        if (!log) return "";
        const std::string text = contents();
        dup2(saved, 2);
        close(saved);
        fclose(log);
        log = nullptr;
        active = nullptr;
        return text;
    }

private:
    std::string contents() const {
        fflush(stderr);
        struct stat info {};
        fstat(fileno(log), &info);
        std::string text(size_t(info.st_size), '\0');
        const ssize_t got = pread(fileno(log), text.data(), text.size(), 0);
        text.resize(got > 0 ? size_t(got) : 0);
        return text;
    }
    static void onDeath() {
        if (!active) return;
        const std::string text = active->contents();
        if (write(active->saved, text.data(), text.size()) < 0) return;
    }

    FILE *log = nullptr;
    int saved = -1;
    static inline StderrLog *active = nullptr;
};
