// The fill's store of holes: whatever order it keeps them in, each hole's copied
// vertices and reach are that hole's own, bit for bit.
#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <cstring>
#include <random>
#include <string>

#include "curve_test_support.h"
#include "fill_reach.h"

namespace {

using kestrelle::detail::fill::HoleStore;
using kestrelle::detail::fill::Reach;
using kestrelle::detail::fill::ReachOf;

bool SameReach(const Reach& a, const Reach& b) {
    return a.wild == b.wild && std::memcmp(&a.minX, &b.minX, sizeof(double)) == 0 &&
           std::memcmp(&a.maxX, &b.maxX, sizeof(double)) == 0 &&
           std::memcmp(&a.minY, &b.minY, sizeof(double)) == 0 &&
           std::memcmp(&a.maxY, &b.maxY, sizeof(double)) == 0;
}

// Random squares over a wide range, among curves that are empty, of one vertex, not
// finite, of huge coordinates (whose range overflows) and repeated.
TEST(HoleStore, EachHoleKeepsItsOwnVerticesAndReach) {
    std::mt19937 random(61);
    std::uniform_real_distribution<double> place(-1e4, 1e4);
    std::uniform_real_distribution<double> size(0.1, 50.0);
    CCurveArray list;
    for (int k = 0; k < 3000; ++k) {
        const double x = place(random);
        const double y = place(random);
        const double s = size(random);
        list.Add(MakeClosedCurve({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}));
        if (k % 500 == 0) list.Add(list.GetAt(list.GetSize() - 1));
    }
    list.InsertAt(7, CGeoCurve());
    list.InsertAt(100, MakeClosedCurve({{kNaN, 1.0}, {2.0, 3.0}, {4.0, 1.0}}));
    list.InsertAt(200, MakeClosedCurve({{-1e308, -1e308}, {1e308, -1e308}, {0.0, 1e308}}));
    list.InsertAt(300, MakeClosedCurve({{kInf, 0.0}, {1.0, 1.0}, {0.0, 1.0}}));
    CGeoCurve single;
    single.AddPoint(CGeoPoint(5.0, 5.0));
    list.Add(single);
    const HoleStore store(list);
    ASSERT_EQ(store.Count(), list.GetSize());
    for (int hole = 0; hole < list.GetSize(); ++hole) {
        SCOPED_TRACE("hole " + std::to_string(hole));
        const CGeoCurve& curve = list.ElementAt(hole);
        EXPECT_EQ(&store.Curve(hole), &curve);
        ASSERT_EQ(store.VertexCount(hole), curve.GetPointCount());
        if (curve.GetPointCount() > 0) {
            EXPECT_EQ(std::memcmp(store.VerticesAt(hole), curve.GetData(),
                                  sizeof(CGeoPoint) * static_cast<size_t>(curve.GetPointCount())),
                      0);
        }
        EXPECT_TRUE(SameReach(store.ReachAt(hole), ReachOf(curve)));
    }
    const CCurveArray none;
    EXPECT_EQ(HoleStore(none).Count(), 0);
}

}  // namespace
