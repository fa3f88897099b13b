/*
 * Checks how a polygon set numbers its rings and which holes it turns away. Rings share one index
 * across polygons, in the order they were added, while AddPolygon returns a separate polygon index
 * that AddHole takes.
 */
#include <gtest/gtest.h>

#include "curve_test_support.h"
#include "kestrelle/geo_polygon.h"

namespace {

TEST(PolygonSet, KeepsRingsWithTheirRolesAndPolygons) {
    CGeoPolygonSet set;
    const int first = set.AddPolygon(MakeSquare(0, 0, 10));
    const int second = set.AddPolygon(MakeSquare(20, 0, 10));
    EXPECT_TRUE(set.AddHole(first, MakeSquare(2, 2, 2)));
    EXPECT_TRUE(set.AddHole(second, MakeSquare(22, 2, 2)));
    EXPECT_TRUE(set.AddHole(first, MakeSquare(6, 6, 2)));

    EXPECT_EQ(set.GetPolygonCount(), 2);
    EXPECT_EQ(set.GetRingCount(), 5);
    EXPECT_EQ(set.GetHoleCount(), 3);
    // Five rings of five vertices each, as a square repeats its first vertex at the end.
    EXPECT_EQ(set.GetVertexCount(), 25);
    // The outlines are rings 0 and 1; the holes then take 2, 3 and 4 in call order, whichever
    // polygon they belong to.
    EXPECT_EQ(set.GetRingsOfPolygon(first), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(set.GetRingsOfPolygon(second), (std::vector<int>{1, 3}));
    EXPECT_EQ(set.GetRing(4).role, GeoRingRole::Hole);
    EXPECT_EQ(set.GetRing(4).curve.GetPoint(2).x, 8.0);
}

TEST(PolygonSet, RefusesHolesOfPolygonsThatDoNotExist) {
    CGeoPolygonSet set;
    EXPECT_FALSE(set.AddHole(0, MakeSquare(0, 0, 1)));
    set.AddPolygon(MakeSquare(0, 0, 10));
    EXPECT_FALSE(set.AddHole(1, MakeSquare(0, 0, 1)));
    EXPECT_FALSE(set.AddHole(-1, MakeSquare(0, 0, 1)));
    EXPECT_EQ(set.GetRingCount(), 1);
    set.Clear();
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.GetPolygonCount(), 0);
}

}  // namespace
