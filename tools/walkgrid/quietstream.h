// SPDX-License-Identifier: MIT
// quietstream.h -- a standard stream sent to /dev/null while the game prints what no one reads
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// mapPnpoly prints the hero's position on every call and the update on every walking step; a
// search that asks many thousands of times, or a test whose own output must stay readable,
// sends the stream (fd 1 unless told) to /dev/null for as long as this lives, and only then.
class QuietStream {
public:
    explicit QuietStream(int fd = STDOUT_FILENO) : fd_(fd) {
        std::fflush(stdout);
        std::fflush(stderr);
        saved_ = dup(fd_);
        const int sink = open("/dev/null", O_WRONLY);
        if (sink >= 0) {
            dup2(sink, fd_);
            close(sink);
        }
    }
    ~QuietStream() {
        std::fflush(stdout);
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, fd_);
        close(saved_);
    }
    QuietStream(const QuietStream &) = delete;
    QuietStream &operator=(const QuietStream &) = delete;

private:
    int fd_;
    int saved_ = -1;
};
