/*
 * Pins how a box orders its corners, grows by points and tests containment. A fresh box is invalid
 * with both corners at the origin, and Set, the two-point constructor or the first AddPoint makes
 * it valid. ExpectCorners reads the corners back and compares them exactly, without a tolerance.
 */
#include <gtest/gtest.h>
#include <kestrelle/geo_box.h>

namespace {

void ExpectCorners(const CGeoBox& box, CGeoPoint min, CGeoPoint max) {
    EXPECT_EQ(box.GetMinPoint().x, min.x);
    EXPECT_EQ(box.GetMinPoint().y, min.y);
    EXPECT_EQ(box.GetMaxPoint().x, max.x);
    EXPECT_EQ(box.GetMaxPoint().y, max.y);
}

TEST(BoxTest, NewBoxIsInvalidWithCornersAtOrigin) {
    const CGeoBox box;
    EXPECT_FALSE(box.IsValid());
    ExpectCorners(box, {0, 0}, {0, 0});
}

TEST(BoxTest, SetOrdersValues) {
    CGeoBox box;
    // The arguments pair up as x, y, x, y: 3 and 0 trade places on the x axis, while 1 and 2 are
    // already in order.
    box.Set(3, 1, 0, 2);
    EXPECT_TRUE(box.IsValid());
    ExpectCorners(box, {0, 1}, {3, 2});
}

TEST(BoxTest, TwoPointConstructorTakesAnyOppositeCorners) {
    const CGeoBox box(CGeoPoint(2, 5), CGeoPoint(-1, 7));
    EXPECT_TRUE(box.IsValid());
    ExpectCorners(box, {-1, 5}, {2, 7});
}

TEST(BoxTest, AddPointStartsAtFirstPointThenWidens) {
    CGeoBox box;
    // The first point has to replace the origin corners; widening from them would leave the
    // minimum at (0, 0).
    box.AddPoint(CGeoPoint(1, 2));
    EXPECT_TRUE(box.IsValid());
    ExpectCorners(box, {1, 2}, {1, 2});
    box.AddPoint(CGeoPoint(-1, 5));
    ExpectCorners(box, {-1, 2}, {1, 5});
    box.AddPoint(CGeoPoint(0, 3));
    ExpectCorners(box, {-1, 2}, {1, 5});
}

TEST(BoxTest, AddPointWidensASetBoxWithoutResetting) {
    CGeoBox box;
    box.Set(0, 0, 1, 1);
    // Set already made the box valid, so this point only moves the right side from 1 to 2; its y
    // of 0.5 lies inside.
    box.AddPoint(CGeoPoint(2, 0.5));
    ExpectCorners(box, {0, 0}, {2, 1});
}

TEST(BoxTest, ContainsIncludesBorderWithoutTolerance) {
    const CGeoBox box(CGeoPoint(0, 0), CGeoPoint(1, 1));
    EXPECT_TRUE(box.Contains(CGeoPoint(1, 1)));
    EXPECT_TRUE(box.Contains(CGeoPoint(0, 0.5)));
    EXPECT_TRUE(box.Contains(CGeoPoint(0.5, 0.5)));
    EXPECT_FALSE(box.Contains(CGeoPoint(1.5, 0.5)));
    EXPECT_FALSE(box.Contains(CGeoPoint(1 + 1e-6, 0.5)));
    // Even 1e-300 below the border is outside, so a comparison with a tolerance would fail here.
    EXPECT_FALSE(box.Contains(CGeoPoint(0.5, -1e-300)));
}

// Corners given with the larger y first: the box still orders each axis.
TEST(BoxCornersTest, CornersWithDescendingHeights) {
    const CGeoBox box(CGeoPoint(0, 5), CGeoPoint(3, 1));
    EXPECT_EQ(box.GetMinPoint().x, 0.0);
    EXPECT_EQ(box.GetMinPoint().y, 1.0);
    EXPECT_EQ(box.GetMaxPoint().x, 3.0);
    EXPECT_EQ(box.GetMaxPoint().y, 5.0);
    EXPECT_TRUE(box.Contains(CGeoPoint(1, 3)));
    EXPECT_FALSE(box.Contains(CGeoPoint(1, 0.5)));
    EXPECT_FALSE(box.Contains(CGeoPoint(1, 5.5)));
    const CGeoBox both(CGeoPoint(3, 5), CGeoPoint(0, 1));
    EXPECT_EQ(both.GetMinPoint().y, 1.0);
    EXPECT_EQ(both.GetMaxPoint().x, 3.0);
}
}  // namespace
