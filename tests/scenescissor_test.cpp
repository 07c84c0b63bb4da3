// SPDX-License-Identifier: MIT
// scenescissor_test.cpp -- the scene is kept from the rows the overlay's opaque panel covers,
// at every window size, and the scissor is off again once the scene is drawn
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hud.h"
#include "renderer.h"
#include "scenes.h"
#include "testsupport.h"

namespace {

struct Size {
    int width, height;
    std::array<GLint, 4> box;
};

TEST(SceneScissor, LeavesOutTheRowsUnderThePanel) {
    ASSERT_TRUE(openGLWindow());
    // The panel runs from 618 of 768 down: 150 / 768 of the window's height.
    const Size sizes[] = {
        {1024, 768, {0, 150, 1024, 618}},   {800, 600, {0, 117, 800, 483}},
        {1024, 1536, {0, 300, 1024, 1236}}, {640, 0, {0, 0, 640, 1}},  // height 0 counts as 1
        {333, 5, {0, 1, 333, 4}},
    };
    for (const Size &s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        resizeWindow(s.width, s.height);
        EXPECT_EQ(sceneScissor, s.box);
    }
    resizeWindow(1024, 768);
}

// Every left-out row has its centre strictly inside the panel, so the panel paints it; the
// first row kept has its centre on or above the panel's top edge.
TEST(SceneScissor, NeverLeavesOutARowThePanelMightNotCover) {
    ASSERT_TRUE(openGLWindow());
    for (int height = 1; height <= 2400; ++height) {
        resizeWindow(640, height);
        const double panelEdge = 150.0 / 768.0 * height;
        const GLint hidden = sceneScissor[1];
        ASSERT_EQ(sceneScissor[3], height - hidden) << height;
        if (hidden > 0) {
            ASSERT_LT(hidden - 1 + 0.5, panelEdge) << height;
        }
        ASSERT_GE(hidden + 0.5, panelEdge - 1e-9) << height;
    }
    resizeWindow(1024, 768);
}

// The rows under the panel keep what the clear gave them while the scene draws, and nothing
// after the scene is clipped.
TEST(SceneScissor, IsOnlyOnWhileTheSceneDraws) {
    ASSERT_TRUE(openGLWindow());
    resizeWindow(1024, 768);
    map = 5;  // the ending: no models, so the frame is the clear colour alone
    showText = 2;
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    drawScene();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    // A full-window quad after the scene reaches the rows under the panel too.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    useOverlayProjection();
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(0, 768);
    glVertex2f(1024, 768);
    glVertex2f(1024, 0);
    glEnd();
    std::vector<unsigned char> rgb(1024 * 768 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    long notRed = 0;
    for (size_t p = 0; p < rgb.size(); p += 3) notRed += rgb[p] != 255 || rgb[p + 1] != 0;
    EXPECT_EQ(notRed, 0);
}

}  // namespace
