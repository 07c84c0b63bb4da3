// SPDX-License-Identifier: MIT
// smoke_test.cpp -- the test harness itself: a real GL context can be had
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "testsupport.h"

TEST(Harness, OpensARealGLContext) {
    ASSERT_TRUE(openGLWindow());
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 768);
}
