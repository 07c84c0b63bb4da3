// SPDX-License-Identifier: MIT
// posixcompat.h -- the few POSIX calls the test programs make, in Windows' own terms (put in
// front of every test source of a Windows build)
#pragma once

#ifdef _WIN32
// windows.h names "near" and "far" (16-bit pointers): the tests use them as plain words.
#include <windows.h>
#undef near
#undef far
// Windows' gl.h stops at GL 1.1.
#include <GL/gl.h>
#include <GL/glext.h>
#include <direct.h>
#include <io.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

inline int setenv(const char *name, const char *value, int overwrite) {
    if (!overwrite && getenv(name)) return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char *name) {
    return _putenv_s(name, "") == 0 ? 0 : -1;
}

inline ssize_t pread(int fd, void *buffer, size_t count, long long offset) {
    const long long was = _lseeki64(fd, 0, SEEK_CUR);
    if (was < 0 || _lseeki64(fd, offset, SEEK_SET) < 0) return -1;
    const int got = _read(fd, buffer, unsigned(count));
    _lseeki64(fd, was, SEEK_SET);
    return got;
}

inline size_t malloc_usable_size(void *block) {
    return _msize(block);
}

inline char *mkdtemp(char *pattern) {
    if (_mktemp_s(pattern, strlen(pattern) + 1) != 0) return nullptr;
    return _mkdir(pattern) == 0 ? pattern : nullptr;
}
#endif
