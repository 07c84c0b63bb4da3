// SPDX-License-Identifier: MIT
// polygonpoint_test.cpp -- outline files, the point-in-polygon test and the distance test
#include "polygonpoint.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "miscmath.h"
#include "testsupport.h"

namespace {

struct PointCase {
    float x, y;
    int32_t inside;
};

TEST(Pnpoly, UnitSquareInEitherVertexOrder) {
    const std::array<float, 4> X = {0, 1, 1, 0}, Y = {0, 0, 1, 1};
    const std::array<float, 4> reversedX = {0, 1, 1, 0}, reversedY = {1, 1, 0, 0};
    // The left and bottom sides belong to the square, the right and top do not.
    const PointCase cases[] = {
        {0.5f, 0.5f, 1}, {0.0f, 0.5f, 1}, {0.5f, 0.0f, 1},  {0.0f, 0.0f, 1},
        {1.0f, 0.5f, 0}, {0.5f, 1.0f, 0}, {1.0f, 0.0f, 0},  {0.0f, 1.0f, 0},
        {1.0f, 1.0f, 0}, {2.0f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.001f, 0},
    };
    for (const PointCase &c : cases) {
        SCOPED_TRACE("point (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        EXPECT_EQ(pnpoly(4, X.data(), Y.data(), c.x, c.y), c.inside);
        EXPECT_EQ(pnpoly(4, reversedX.data(), reversedY.data(), c.x, c.y), c.inside);
    }
}

TEST(Pnpoly, SlantedSideAndConcaveOutline) {
    // A right triangle: its hypotenuse has the interior on its -x side, so a
    // point on it is outside; a point on the vertical leg is inside.
    const std::array<float, 3> triX = {0, 2, 0}, triY = {0, 0, 2};
    EXPECT_EQ(pnpoly(3, triX.data(), triY.data(), 1.0f, 1.0f), 0);
    EXPECT_EQ(pnpoly(3, triX.data(), triY.data(), 0.0f, 1.0f), 1);
    EXPECT_EQ(pnpoly(3, triX.data(), triY.data(), 0.9f, 0.9f), 1);

    // A U shape: the gap between the arms is outside, the arms inside.
    const std::array<float, 8> uX = {0, 3, 3, 2, 2, 1, 1, 0}, uY = {0, 0, 3, 3, 1, 1, 3, 3};
    EXPECT_EQ(pnpoly(8, uX.data(), uY.data(), 1.5f, 2.0f), 0);
    EXPECT_EQ(pnpoly(8, uX.data(), uY.data(), 0.5f, 2.0f), 1);
    EXPECT_EQ(pnpoly(8, uX.data(), uY.data(), 2.5f, 2.0f), 1);
    EXPECT_EQ(pnpoly(8, uX.data(), uY.data(), 1.5f, 0.5f), 1);
}

TEST(Pnpoly, CrossingIsComputedInDoublePrecision) {
    // The test point lies less than a float step left of the edge from vertex
    // 0 to vertex 1, outside the triangle; a crossing rounded to single
    // precision lands left of the point in one of the two vertex orders.
    const std::array<float, 3> X = {-3.48000002f, 3.01000023f, 20.0f},
                               Y = {-2.44000006f, -7.19999981f, -2.44000006f};
    const float px = 2.92819405f, py = -7.14000034f;
    double crossing = (double(X[1]) - X[0]) * (double(py) - Y[0]) / (double(Y[1]) - Y[0]) + X[0];
    ASSERT_LT(double(px), crossing);
    EXPECT_EQ(pnpoly(3, X.data(), Y.data(), px, py), 0);
    const std::array<float, 3> reversedX = {X[2], X[1], X[0]}, reversedY = {Y[2], Y[1], Y[0]};
    EXPECT_EQ(pnpoly(3, reversedX.data(), reversedY.data(), px, py), 0);
}

TEST(Pnpoly, DegenerateOutlinesAndNaNContainNothing) {
    const std::array<float, 6> zeros{};
    for (const PointCase &c : {PointCase{0, 0, 0}, PointCase{0.5f, 0.5f, 0}, PointCase{-1, 0, 0}})
        EXPECT_EQ(pnpoly(6, zeros.data(), zeros.data(), c.x, c.y), 0);

    const std::array<float, 4> X = {0, 1, 1, 0}, Y = {0, 0, 1, 1};
    EXPECT_EQ(pnpoly(0, X.data(), Y.data(), 0.5f, 0.5f), 0);
    EXPECT_EQ(pnpoly(1, X.data(), Y.data(), 0.5f, 0.5f), 0);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(pnpoly(4, X.data(), Y.data(), nan, 0.5f), 0);
    EXPECT_EQ(pnpoly(4, X.data(), Y.data(), 0.5f, nan), 0);
    EXPECT_EQ(pnpoly(4, X.data(), Y.data(), nan, nan), 0);
}

TEST(ObjDist, RadiusIsInclusive) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float ax, ay, bx, by, r;
        int32_t near;
    } cases[] = {
        {0, 0, 3, 4, 5.0f, 1},   {0, 0, 3, 4, 4.99f, 0},   {3, 4, 0, 0, 5.0f, 1},
        {-1, -1, 2, 3, 5.0f, 1}, {-1, -1, 2, 3.01f, 5, 0}, {7, 7, 7, 7, 0.0f, 1},
        {nan, 0, 0, 0, 5.0f, 0}, {0, 0, 0, nan, 5.0f, 0},  {0, 0, 1, 0, nan, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.ax) + " " + std::to_string(c.ay) + " " +
                     std::to_string(c.bx) + " " + std::to_string(c.by) + " r " +
                     std::to_string(c.r));
        EXPECT_EQ(objDist(c.ax, c.ay, c.bx, c.by, c.r), c.near);
    }
}

// Every vertex the file does not fill keeps this value.
constexpr float untouched = 99.0f;
constexpr int guard = 2;

struct CrdCase {
    const char *name;
    std::string contents;
    int32_t capacity;
    std::vector<float> xs, ys;  // expected, capacity values each
};

std::string longFirstLine() {
    // 254 characters fit the count line's read; the rest of it is vertex data.
    return "2" + std::string(300, ' ') + "5 6\n1 2\n3 4\n";
}

TEST(OpenCrd, ReadsTheCountLineAndTheVertices) {
    const float u = untouched;
    const CrdCase cases[] = {
        {"one vertex a line", "3\n1 2\n3 4\n5.5 -6.25\n", 3, {1, 3, 5.5f}, {2, 4, -6.25f}},
        {"count below capacity",
         "4\n1 2\n3 4\n5 6\n7 8\n",
         6,
         {1, 3, 5, 7, u, u},
         {2, 4, 6, 8, u, u}},
        {"two vertices a line", "4\n1 2 3 4\n5 6 7 8\n", 4, {1, 3, 5, 7}, {2, 4, 6, 8}},
        {"one number a line", "3\n1\n2\n3\n4\n5\n6\n", 3, {1, 3, 5}, {2, 4, 6}},
        {"trailing numbers on the count line", "2 9 9\n1 2\n3 4\n", 2, {1, 3}, {2, 4}},
        {"windows line ends", "2\r\n1 2\r\n3 4\r\n", 2, {1, 3}, {2, 4}},
        {"file ends inside a vertex", "3\n1 2\n3\n", 3, {1, 3, u}, {2, u, u}},
        {"file ends early", "4\n1 2\n", 4, {1, u, u, u}, {2, u, u, u}},
        {"text where a number belongs", "3\n1 2\nx 4\n5 6\n", 3, {1, u, u}, {2, u, u}},
        {"count line not a number", "vertices 2\n1 2\n3 4\n", 2, {u, u}, {u, u}},
        {"negative count", "-2\n1 2\n3 4\n", 2, {u, u}, {u, u}},
        {"empty file", "", 2, {u, u}, {u, u}},
        {"count longer than the outline",
         "9\n1 2\n3 4\n5 6\n7 8\n9 10\n11 12\n",
         4,
         {1, 3, 5, 7},
         {2, 4, 6, 8}},
        {"count line longer than its read", longFirstLine(), 2, {5, 1}, {6, 2}},
    };
    int index = 0;
    for (const CrdCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writeFixture("case" + std::to_string(index++) + ".crd", c.contents);
        // Guard values on both sides catch a write beyond the outline.
        std::vector<float> xs(c.capacity + 2 * guard, untouched),
            ys(c.capacity + 2 * guard, untouched);
        openCrd(path.c_str(), xs.data() + guard, ys.data() + guard, c.capacity);
        std::vector<float> expectX(guard, untouched), expectY(guard, untouched);
        expectX.insert(expectX.end(), c.xs.begin(), c.xs.end());
        expectY.insert(expectY.end(), c.ys.begin(), c.ys.end());
        expectX.insert(expectX.end(), guard, untouched);
        expectY.insert(expectY.end(), guard, untouched);
        EXPECT_EQ(xs, expectX);
        EXPECT_EQ(ys, expectY);
        std::remove(path.c_str());
    }
}

TEST(OpenCrd, MissingFileSaysSoOnceAndLeavesTheOutline) {
    std::array<float, 4> xs, ys;
    xs.fill(untouched);
    ys.fill(untouched);
    beginCaptureStderr();
    openCrd("data/no-such-outline.crd", xs.data(), ys.data(), 4);
    std::string err = endCaptureStderr();
    EXPECT_EQ(err, "openCrd: cannot open data/no-such-outline.crd\n");
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(xs[i], untouched);
        EXPECT_EQ(ys[i], untouched);
    }
}

TEST(OpenCrd, ReadFileSaysNothing) {
    std::string path = writeFixture("quiet.crd", "1\n1 2\n");
    std::array<float, 1> x{}, y{};
    beginCaptureStderr();
    beginCaptureStdout();
    openCrd(path.c_str(), x.data(), y.data(), 1);
    EXPECT_EQ(endCaptureStdout(), "");
    EXPECT_EQ(endCaptureStderr(), "");
    EXPECT_EQ(x[0], 1.0f);
    EXPECT_EQ(y[0], 2.0f);
    std::remove(path.c_str());
}

}  // namespace
