#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <ostream>
#include <vector>

#include "curve_test_support.h"

namespace {

// The other curve's copy of a junction point sits 1e-9 above this curve's copy:
// equal within GEO_EPS, but it shows which copy survives.
constexpr double kLift = 1e-9;

struct JoinCase {
    const char* name;
    std::vector<CGeoPoint> receiver;
    std::vector<CGeoPoint> other;
    std::vector<CGeoPoint> joined;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class JoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinTest, ExtendsByTheFirstCaseThatApplies) {
    const JoinCase& c = GetParam();
    CGeoCurve receiver = MakeCurve(c.receiver);
    const CGeoCurve other = MakeCurve(c.other);
    EXPECT_TRUE(receiver.Join(other));
    ExpectSameVertices(receiver, MakeCurve(c.joined));
    ExpectSameVertices(other, MakeCurve(c.other));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinTest,
    ::testing::Values(
        // a: last meets last; the other curve follows backwards, its junction survives.
        JoinCase{
            "LastMeetsLast", {{0, 0}, {1, 0}}, {{2, 0}, {1, kLift}}, {{0, 0}, {1, kLift}, {2, 0}}},
        // b: first meets the other's last; the other curve goes in front, our junction survives.
        JoinCase{
            "FirstMeetsLast", {{1, 0}, {2, 0}}, {{0, 0}, {1, kLift}}, {{0, 0}, {1, 0}, {2, 0}}},
        // c: first meets first; the other curve goes in front backwards.
        JoinCase{
            "FirstMeetsFirst", {{1, 0}, {2, 0}}, {{1, kLift}, {0, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
        // d: last meets the other's first; the other curve follows, its junction survives.
        JoinCase{
            "LastMeetsFirst", {{0, 0}, {1, 0}}, {{1, kLift}, {2, 0}}, {{0, 0}, {1, kLift}, {2, 0}}},
        // Both ends meet, the other curve running the same way: closed by case a.
        JoinCase{"SameDirectionCloses",
                 {{0, 0}, {1, 0}, {1, 1}},
                 {{0, 0}, {0, 1}, {1, 1}},
                 {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        // Both ends meet, the other curve running the opposite way: closed by case b.
        JoinCase{"OppositeDirectionCloses",
                 {{0, 0}, {1, 0}, {1, 1}},
                 {{1, 1}, {0, 1}, {0, 0}},
                 {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}}},
        // Last meets first exactly, but the short other curve's last end is near too: case a.
        JoinCase{"ShortOtherCurveGoesBackwards",
                 {{0, 0}, {1, 0}},
                 {{1, 0}, {1.00005, 0}},
                 {{0, 0}, {1.00005, 0}, {1, 0}}},
        // A single shared vertex replaces the last vertex.
        JoinCase{
            "SingleVertexReplacesTheEnd", {{0, 0}, {1, 0}}, {{1, kLift}}, {{0, 0}, {1, kLift}}},
        JoinCase{"EmptyReceiverCopies", {}, {{3, 3}, {4, 4}}, {{3, 3}, {4, 4}}}),
    [](const ::testing::TestParamInfo<JoinCase>& param_info) { return param_info.param.name; });

TEST(JoinTest, NoSharedEndpointLeavesTheCurveAlone) {
    CGeoCurve receiver = MakeCurve({{0, 0}, {1, 0}});
    // 1e-6 apart: nearer than the merge tolerance, but not equal.
    const CGeoCurve near = MakeCurve({{1, 1e-6}, {2, 0}});
    EXPECT_FALSE(receiver.SharesEndpoint(near));
    EXPECT_FALSE(receiver.Join(near));
    ExpectVertices(receiver, {{0, 0}, {1, 0}});
}

TEST(JoinTest, EmptyOtherCurveChangesNothing) {
    CGeoCurve receiver = MakeCurve({{0, 0}, {1, 0}});
    const CGeoCurve empty;
    EXPECT_FALSE(receiver.SharesEndpoint(empty));
    EXPECT_FALSE(receiver.HasSameEndpoints(empty));
    EXPECT_FALSE(receiver.Join(empty));
    ExpectVertices(receiver, {{0, 0}, {1, 0}});

    // The empty other curve's missing end points are not the origin.
    CGeoCurve atOrigin = MakeCurve({{0, 0}});
    EXPECT_FALSE(atOrigin.SharesEndpoint(empty));
    EXPECT_FALSE(empty.SharesEndpoint(atOrigin));
    EXPECT_FALSE(empty.HasSameEndpoints(atOrigin));
    EXPECT_FALSE(atOrigin.Join(empty));
    ExpectVertices(atOrigin, {{0, 0}});

    CGeoCurve alsoEmpty;
    EXPECT_TRUE(alsoEmpty.Join(empty));
    EXPECT_EQ(alsoEmpty.GetPointCount(), 0);
}

TEST(JoinTest, JoiningACurveToItselfReadsTheOriginal) {
    CGeoCurve curve = MakeCurve({{0, 0}, {1, 0}, {2, 1}});
    EXPECT_TRUE(curve.Join(curve));
    ExpectVertices(curve, {{0, 0}, {1, 0}, {2, 1}, {1, 0}, {0, 0}});
}

struct EndpointCase {
    const char* name;
    std::vector<CGeoPoint> other;
    bool shares;
    bool same;
};

void PrintTo(const EndpointCase& c, std::ostream* os) { *os << c.name; }

class EndpointTest : public ::testing::TestWithParam<EndpointCase> {};

// This curve runs from P = (0, 0) to Q = (1, 0).
TEST_P(EndpointTest, ComparesEndPointsWithinTolerance) {
    const EndpointCase& c = GetParam();
    const CGeoCurve curve = MakeCurve({{0, 0}, {0.5, 1}, {1, 0}});
    const CGeoCurve other = MakeCurve(c.other);
    EXPECT_EQ(curve.SharesEndpoint(other), c.shares);
    EXPECT_EQ(curve.HasSameEndpoints(other), c.same);
    EXPECT_EQ(other.SharesEndpoint(curve), c.shares);
    EXPECT_EQ(other.HasSameEndpoints(curve), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndpointTest,
    ::testing::Values(EndpointCase{"FirstFirst", {{0, 1e-8}, {5, 5}}, true, false},
                      EndpointCase{"FirstLast", {{5, 5}, {-1e-8, 0}}, true, false},
                      EndpointCase{"LastFirst", {{1, 0}, {5, 5}}, true, false},
                      EndpointCase{"LastLast", {{5, 5}, {1, 0}}, true, false},
                      EndpointCase{"SameDirection", {{0, 0}, {0.5, -1}, {1, 0}}, true, true},
                      EndpointCase{"OppositeDirection", {{1, 0}, {0, 0}}, true, true},
                      EndpointCase{"BeyondTolerance", {{1, 2e-8}, {0, 1e-6}}, false, false},
                      EndpointCase{"OneEndOnly", {{0, 0}, {2, 0}}, true, false}),
    [](const ::testing::TestParamInfo<EndpointCase>& param_info) { return param_info.param.name; });

}  // namespace
