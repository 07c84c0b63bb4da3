// testsupport.h -- shared test fixtures: a real GL window, fixture files, captured output
#pragma once

#include <cstdio>
#include <string>

// Opens (once per process) a real 1024 x 768 OpenGL window through SDL, as the
// game does; fails the calling test when no context can be had.
bool openGLWindow(int width = 1024, int height = 768);

// Writes contents to a fresh file under the test's temporary folder and returns its path.
std::string writeFixture(const std::string &name, const std::string &contents);

// The repository root, where data/ lives.
std::string sourceDir();
// The wobbler program of this build.
std::string gameBinary();

// Captures what is printed to standard output (the C stream and fd 1) between
// begin and end.
void beginCaptureStdout();
std::string endCaptureStdout();
void beginCaptureStderr();
std::string endCaptureStderr();
