#include <gtest/gtest.h>

#include "kestrelle/geo_polygon.h"

namespace {

CGeoCurve Square(double x, double y, double side) {
    CGeoCurve square;
    for (CGeoPoint p : {CGeoPoint(x, y), CGeoPoint(x + side, y), CGeoPoint(x + side, y + side),
                        CGeoPoint(x, y + side), CGeoPoint(x, y)})
        square.AddPoint(p);
    return square;
}

TEST(PolygonSet, KeepsRingsWithTheirRolesAndPolygons) {
    CGeoPolygonSet set;
    const int first = set.AddPolygon(Square(0, 0, 10));
    const int second = set.AddPolygon(Square(20, 0, 10));
    EXPECT_TRUE(set.AddHole(first, Square(2, 2, 2)));
    EXPECT_TRUE(set.AddHole(second, Square(22, 2, 2)));
    EXPECT_TRUE(set.AddHole(first, Square(6, 6, 2)));

    EXPECT_EQ(set.GetPolygonCount(), 2);
    EXPECT_EQ(set.GetRingCount(), 5);
    EXPECT_EQ(set.GetHoleCount(), 3);
    EXPECT_EQ(set.GetVertexCount(), 25);
    EXPECT_EQ(set.GetRingsOfPolygon(first), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(set.GetRingsOfPolygon(second), (std::vector<int>{1, 3}));
    EXPECT_EQ(set.GetRing(4).role, GeoRingRole::Hole);
    EXPECT_EQ(set.GetRing(4).curve.GetPoint(2).x, 8.0);
}

TEST(PolygonSet, RefusesHolesOfPolygonsThatDoNotExist) {
    CGeoPolygonSet set;
    EXPECT_FALSE(set.AddHole(0, Square(0, 0, 1)));
    set.AddPolygon(Square(0, 0, 10));
    EXPECT_FALSE(set.AddHole(1, Square(0, 0, 1)));
    EXPECT_FALSE(set.AddHole(-1, Square(0, 0, 1)));
    EXPECT_EQ(set.GetRingCount(), 1);
    set.Clear();
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.GetPolygonCount(), 0);
}

}  // namespace
