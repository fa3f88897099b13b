/*
 * Pins the arithmetic of CGeoPoint and CGeoSegment: equality within GEO_EPS, line coefficients,
 * the x of a segment at a given height, and the intersection of two segments. Most of the
 * behaviour is held in tables of named cases, each run by one parameterised test. Output arguments
 * start from marker values, so a case also shows whether a call wrote its result or left it alone.
 * Coordinates are mostly compared with exact equality, which means that a change in the order of
 * operations can fail a test even when the formula stays mathematically the same.
 */
#include <gtest/gtest.h>
#include <kestrelle/geo_point.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

// The tolerance applies to each axis by itself, so a point that is off by 1e-8 on both x and y is
// still equal, while 2e-8 on one axis is enough to differ.
TEST(PointTest, EqualityUsesInclusiveToleranceOnEachAxis) {
    const CGeoPoint origin(0, 0);
    EXPECT_TRUE(origin.IsEqual(CGeoPoint(1e-8, -1e-8)));
    EXPECT_FALSE(origin.IsNotEqual(CGeoPoint(1e-8, -1e-8)));
    EXPECT_FALSE(origin.IsEqual(CGeoPoint(2e-8, 0)));
    EXPECT_TRUE(origin.IsNotEqual(CGeoPoint(2e-8, 0)));
    // Exactly GEO_EPS apart still counts as equal.
    EXPECT_TRUE(CGeoPoint(0, 0).IsEqual(CGeoPoint(0, GEO_EPS)));
    EXPECT_TRUE(CGeoPoint(-GEO_EPS, 0).IsEqual(CGeoPoint(0, 0)));
}

// Neighbours are 0.8e-8 apart and match, but the outer two are 1.6e-8 apart and do not. Code that
// groups points with IsEqual can therefore get different groups depending on the order of
// comparison.
TEST(PointTest, EqualityIsNotTransitive) {
    const CGeoPoint a(0, 0), b(0.8e-8, 0), c(1.6e-8, 0);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_TRUE(b.IsEqual(c));
    EXPECT_FALSE(a.IsEqual(c));
}

TEST(PointTest, DistanceAndOffset) {
    EXPECT_EQ(CGeoPoint(0, 0).DistanceTo(CGeoPoint(3, 4)), 5.0);
    EXPECT_EQ(CGeoPoint(2, 7).DistanceTo(CGeoPoint(2, 7)), 0.0);
    CGeoPoint p(1, 2);
    p.Offset(0.5, -3);
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.y, -1.0);
}

TEST(PointTest, DefaultPointIsOrigin) {
    const CGeoPoint p;
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
}

// The expected values follow a = y1 - y2, b = x2 - x1, c = y2 * x1 - x2 * y1, with a * x + b * y +
// c = 0 on the line. Reversing the segment negates a and b, and the coefficients grow with its
// length because nothing divides by it.
TEST(SegmentTest, LineCoefficientsAreUnnormalisedAndFollowDirection) {
    double a = 0, b = 0, c = 0;
    CGeoSegment(CGeoPoint(0, 0), CGeoPoint(2, 2)).GetLineCoefs(a, b, c);
    EXPECT_EQ(a, -2.0);
    EXPECT_EQ(b, 2.0);
    EXPECT_EQ(c, 0.0);
    CGeoSegment(CGeoPoint(2, 2), CGeoPoint(0, 0)).GetLineCoefs(a, b, c);
    EXPECT_EQ(a, 2.0);
    EXPECT_EQ(b, -2.0);
    EXPECT_EQ(c, 0.0);
    CGeoSegment(CGeoPoint(1, 3), CGeoPoint(4, 5)).GetLineCoefs(a, b, c);
    EXPECT_EQ(a, -2.0);
    EXPECT_EQ(b, 3.0);
    // This is 5 - 12 = -7, and the start (1, 3) satisfies the line: -2 * 1 + 3 * 3 - 7 = 0.
    EXPECT_EQ(c, 5.0 * 1.0 - 4.0 * 3.0);
}

TEST(SegmentTest, CenterIsMidpoint) {
    const CGeoPoint c = CGeoSegment(CGeoPoint(0, 0), CGeoPoint(2, 4)).GetCenter();
    EXPECT_EQ(c.x, 1.0);
    EXPECT_EQ(c.y, 2.0);
    // A segment of no length has its own point as centre.
    const CGeoPoint z = CGeoSegment(CGeoPoint(3, -1), CGeoPoint(3, -1)).GetCenter();
    EXPECT_EQ(z.x, 3.0);
    EXPECT_EQ(z.y, -1.0);
}

// One call of GetXAtY. With asLine set the segment stands for its whole line, so a height beyond
// its ends can still give an answer.
struct XAtYCase {
    const char* name;
    CGeoPoint start, end;
    double y;
    bool asLine;
    bool expected;
    double expectedX;  // meaningful when expected is true
};

// GoogleTest finds this overload through the argument's type and prints the case name in place of
// the struct's raw bytes.
void PrintTo(const XAtYCase& c, std::ostream* os) { *os << c.name; }

class GetXAtYTest : public ::testing::TestWithParam<XAtYCase> {};

TEST_P(GetXAtYTest, AnswersAndWritesXOnlyOnSuccess) {
    const XAtYCase& c = GetParam();
    // No case expects this value, so finding it afterwards proves that a failed call did not write
    // to x.
    double x = -777.0;
    EXPECT_EQ(CGeoSegment(c.start, c.end).GetXAtY(x, c.y, c.asLine), c.expected);
    EXPECT_EQ(x, c.expected ? c.expectedX : -777.0);
}

// Lies above the end of a segment that stops at y = 2, but within the tolerance. The expected x is
// this same value, so the answer is extrapolated and not clamped to 2.
const double kHalfEpsAbove2 = 2 + 0.5e-8;

// A level segment at the asked height answers its start's x, so reversing (0, 1)-(5, 1) changes
// the result from 0 to 5. Off that height it fails even as a line, whereas a segment of no length
// taken as a line answers its x at any height.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetXAtYTest,
    ::testing::Values(XAtYCase{"diagonal_mid", {0, 0}, {2, 2}, 1, false, true, 1},
                      XAtYCase{"within_tolerance_above_end",
                               {0, 0},
                               {2, 2},
                               kHalfEpsAbove2,
                               false,
                               true,
                               kHalfEpsAbove2},
                      XAtYCase{"beyond_range", {0, 0}, {2, 2}, 2.5, false, false, 0},
                      XAtYCase{"beyond_range_as_line", {0, 0}, {2, 2}, 2.5, true, true, 2.5},
                      XAtYCase{"below_range_two_eps", {0, 0}, {2, 2}, -2e-8, false, false, 0},
                      XAtYCase{"horizontal_on_line", {0, 1}, {5, 1}, 1, false, true, 0},
                      XAtYCase{
                          "horizontal_reversed_gives_start", {5, 1}, {0, 1}, 1, false, true, 5},
                      XAtYCase{"horizontal_off_line", {0, 1}, {5, 1}, 1.5, false, false, 0},
                      XAtYCase{"horizontal_off_line_as_line", {0, 1}, {5, 1}, 1.5, true, false, 0},
                      XAtYCase{"zero_length_at_height", {3, 4}, {3, 4}, 4, false, true, 3},
                      XAtYCase{"zero_length_off_height", {3, 4}, {3, 4}, 5, false, false, 0},
                      XAtYCase{"zero_length_as_line", {3, 4}, {3, 4}, 5, true, true, 3}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Intersect: receiver first, argument second; "written" tells whether point must
// hold expectedPoint afterwards, otherwise it must be untouched.
struct IntersectCase {
    const char* name;
    CGeoPoint a, b, p, q;
    // When set, the ends are ignored for crossing lines and just the infinite lines count.
    bool linesOnly;
    // 0 means no common point, 1 a single one, and 2 is the answer of the parallel branch, which
    // these cases also expect for some pairs that do not touch.
    int expected;
    // Separate from the result, because a crossing outside the segments returns 0 and still writes
    // the point.
    bool written;
    CGeoPoint expectedPoint;
};

void PrintTo(const IntersectCase& c, std::ostream* os) { *os << c.name; }

class IntersectTest : public ::testing::TestWithParam<IntersectCase> {};

// Both coordinates are compared exactly, against either the expected crossing or the marker, so a
// partly written point fails as well.
TEST_P(IntersectTest, ResultAndPoint) {
    const IntersectCase& c = GetParam();
    const CGeoPoint untouched(-123.0, 456.0);
    CGeoPoint point = untouched;
    EXPECT_EQ(CGeoSegment(c.a, c.b).Intersect(CGeoSegment(c.p, c.q), point, c.linesOnly),
              c.expected);
    const CGeoPoint want = c.written ? c.expectedPoint : untouched;
    EXPECT_EQ(point.x, want.x);
    EXPECT_EQ(point.y, want.y);
}

// The two constants lie on either side of the tolerance past x = 1: half of it still counts as on
// the segment, twice does not.
const double kHalfEpsBeyond1 = 1 + 0.5e-8;
const double kTwoEpsBeyond1 = 1 + 2e-8;

// Each of these cases writes the point, including those that return 0. The pair meeting at (3, 0)
// lies beyond the segment from 0 to 1 and gives 0, or 1 when only the lines count. Callers
// therefore have to test the result before using the point.
INSTANTIATE_TEST_SUITE_P(
    Crossing, IntersectTest,
    ::testing::Values(
        IntersectCase{"x_shape", {0, 0}, {2, 2}, {0, 2}, {2, 0}, false, 1, true, {1, 1}},
        IntersectCase{"shared_end_point", {0, 0}, {1, 1}, {1, 1}, {2, 0}, false, 1, true, {1, 1}},
        IntersectCase{"t_junction", {0, 0}, {2, 0}, {1, 0}, {1, 1}, false, 1, true, {1, 0}},
        IntersectCase{"half_eps_beyond_end",
                      {0, 0},
                      {1, 0},
                      {kHalfEpsBeyond1, -1},
                      {kHalfEpsBeyond1, 1},
                      false,
                      1,
                      true,
                      {kHalfEpsBeyond1, 0}},
        IntersectCase{"two_eps_beyond_end_writes_point",
                      {0, 0},
                      {1, 0},
                      {kTwoEpsBeyond1, -1},
                      {kTwoEpsBeyond1, 1},
                      false,
                      0,
                      true,
                      {kTwoEpsBeyond1, 0}},
        IntersectCase{
            "apart_writes_crossing", {0, 0}, {1, 0}, {3, -1}, {3, 1}, false, 0, true, {3, 0}},
        IntersectCase{"apart_lines_only", {0, 0}, {1, 0}, {3, -1}, {3, 1}, true, 1, true, {3, 0}},
        IntersectCase{
            "beyond_other_segment", {0, 0}, {4, 0}, {2, 1}, {2, 3}, false, 0, true, {2, 0}},
        IntersectCase{"short_crossing_0_001",
                      {0, 0},
                      {0.001, 0.001},
                      {0, 0.001},
                      {0.001, 0},
                      false,
                      1,
                      true,
                      {5e-4, 5e-4}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The point is written here only with result 1. The determinant is compared unscaled, so short
// segments can count as parallel although they cross: with sides of 1e-5 it is -2e-10, within the
// tolerance, while the 0.001 pair in the table above gives -2e-6 and is solved as a crossing.
// Receiver and argument are not interchangeable: (0, 0)-(1, 0) against (1, 0)-(5, 0) gives 2, and
// the same two swapped give 0.
INSTANTIATE_TEST_SUITE_P(
    Parallel, IntersectTest,
    ::testing::Values(
        IntersectCase{"parallel_equal_sums", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, 2, false, {}},
        IntersectCase{"parallel_lines_only", {0, 0}, {1, 0}, {0, 1}, {1, 1}, true, 2, false, {}},
        IntersectCase{"parallel_far_apart", {0, 0}, {1, 0}, {5, 1}, {6, 1}, false, 0, false, {}},
        IntersectCase{
            "collinear_end_to_end", {0, 0}, {1, 0}, {1, 0}, {2, 0}, false, 1, true, {1, 0}},
        IntersectCase{"collinear_end_to_end_reversed",
                      {0, 0},
                      {1, 0},
                      {2, 0},
                      {1, 0},
                      false,
                      1,
                      true,
                      {1, 0}},
        IntersectCase{"same_segment", {0, 0}, {1, 0}, {0, 0}, {1, 0}, false, 2, false, {}},
        IntersectCase{"same_segment_reversed", {0, 0}, {1, 0}, {1, 0}, {0, 0}, false, 2, false, {}},
        IntersectCase{
            "receiver_contains_other", {0, 0}, {3, 0}, {1, 0}, {2, 0}, false, 2, false, {}},
        IntersectCase{
            "other_contains_receiver", {1, 0}, {2, 0}, {0, 0}, {3, 0}, false, 2, false, {}},
        IntersectCase{"collinear_apart", {0, 0}, {2, 0}, {3, 0}, {4, 0}, false, 0, false, {}},
        IntersectCase{"collinear_apart_unit", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false, 0, false, {}},
        IntersectCase{
            "long_receiver_touching", {0, 0}, {4, 0}, {4, 0}, {5, 0}, false, 1, true, {4, 0}},
        IntersectCase{
            "short_receiver_touching_long", {0, 0}, {1, 0}, {1, 0}, {5, 0}, false, 2, false, {}},
        IntersectCase{
            "long_receiver_touched_by_short", {1, 0}, {5, 0}, {0, 0}, {1, 0}, false, 0, false, {}},
        IntersectCase{
            "short_receiver_long_apart", {0, 0}, {1, 0}, {2, 0}, {9, 0}, false, 2, false, {}},
        IntersectCase{
            "overlap_reversed_other", {0, 0}, {3, 0}, {3.5, 0}, {1, 0}, false, 0, false, {}},
        IntersectCase{"short_crossing_takes_parallel_branch",
                      {0, 0},
                      {1e-5, 1e-5},
                      {0, 1e-5},
                      {1e-5, 0},
                      false,
                      2,
                      false,
                      {}},
        IntersectCase{"determinant_within_tolerance",
                      {0, 0},
                      {1, 0},
                      {0, -5e-9},
                      {1, 5e-9},
                      false,
                      2,
                      false,
                      {}},
        IntersectCase{"zero_length_segments_same_point",
                      {2, 2},
                      {2, 2},
                      {2, 2},
                      {2, 2},
                      false,
                      2,
                      false,
                      {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(IntersectTest, CrossingFormulaUsesReciprocalOfDeterminant) {
    // The line-intersection scene's pair: det 0.272, point (0.1466, 0.1699) / 0.272.
    const CGeoSegment first(CGeoPoint(0.5, 0.8), CGeoPoint(0.6, 0.35));
    const CGeoSegment second(CGeoPoint(0.3, 0.4), CGeoPoint(0.8, 0.87));
    CGeoPoint point;
    EXPECT_EQ(first.Intersect(second, point, true), 1);
    double a1, b1, c1, a2, b2, c2;
    first.GetLineCoefs(a1, b1, c1);
    second.GetLineCoefs(a2, b2, c2);
    // Repeats the calculation with the reciprocal taken first. Dividing each numerator by the
    // determinant may round differently in the last bit, and the exact comparisons below would
    // then fail.
    const double r = 1.0 / (a1 * b2 - b1 * a2);
    EXPECT_EQ(point.x, (b1 * c2 - c1 * b2) * r);
    EXPECT_EQ(point.y, (a2 * c1 - a1 * c2) * r);
    EXPECT_NEAR(point.x, 0.538970588, 1e-9);
    EXPECT_NEAR(point.y, 0.624632352, 1e-9);
    // The crossing lies within both segments, so the mode that respects their ends must also
    // return 1.
    CGeoPoint segmentMode;
    EXPECT_EQ(first.Intersect(second, segmentMode, false), 1);
}

// Comparisons with NaN are false, so which branch is taken is left open. The test asks just for
// one of the three defined results and does not look at the point.
TEST(IntersectTest, NanCoordinatesGiveAnAnswerWithoutFault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CGeoPoint point;
    const int result = CGeoSegment(CGeoPoint(nan, 0), CGeoPoint(1, 1))
                           .Intersect(CGeoSegment(CGeoPoint(0, 1), CGeoPoint(1, 0)), point, false);
    EXPECT_GE(result, 0);
    EXPECT_LE(result, 2);
}

// Results pinned to the last bit on coordinates where a regrouped sum or a
// rearranged formula gives other bits.
TEST(LastBitTest, MidpointHalvesTheSumOfTheEnds) {
    // Both y values are 0, so x alone carries the test. The expected value is a hexadecimal
    // literal, which names one exact double without any rounding from decimal.
    const CGeoPoint center =
        CGeoSegment(CGeoPoint(0.18390472517255838, 0.0), CGeoPoint(1.7271060840079557, 0.0))
            .GetCenter();
    EXPECT_EQ(center.x, 0x1.e938011fbb991p-1);  // start + (end - start) / 2 gives ...992p-1
}

// Two segments end to end, of equal length and direction within the tolerance of the
// parallel test: whether the distance sums of the outer ends tie decides between one
// common point and an overlap, so the sums must be added in their fixed order.
struct EndToEndCase {
    const char* name;
    // The middle point is passed both as the end of the first segment and as the start of the
    // second, so the two meet there bit for bit.
    CGeoPoint start, middle, end;
    int result;
};

void PrintTo(const EndToEndCase& c, std::ostream* os) { *os << c.name; }

class EndToEndSumsTest : public ::testing::TestWithParam<EndToEndCase> {};

// Result 1 must write exactly the shared middle point, and result 2 must leave the marker (-7, -7)
// in place.
TEST_P(EndToEndSumsTest, DistanceSumsDecideTheResult) {
    const EndToEndCase& c = GetParam();
    CGeoPoint point(-7, -7);
    EXPECT_EQ(CGeoSegment(c.start, c.middle).Intersect(CGeoSegment(c.middle, c.end), point, false),
              c.result);
    const CGeoPoint expected = c.result == 1 ? c.middle : CGeoPoint(-7, -7);
    EXPECT_EQ(point.x, expected.x);
    EXPECT_EQ(point.y, expected.y);
}

// These digits are needed in full: in both cases the two halves agree to about the last bits of a
// double, and shortening a coordinate could turn a tie of the sums into a difference or the
// reverse.
INSTANTIATE_TEST_SUITE_P(AwkwardCoordinates, EndToEndSumsTest,
                         ::testing::Values(EndToEndCase{"OneCommonPoint",
                                                        {0.26432671170173333, 0.50422005776077883},
                                                        {0.75754875698951851, 0.87577621730082078},
                                                        {1.2507708022773036, 1.2473323768408628},
                                                        1},
                                           EndToEndCase{"Overlapping",
                                                        {0.63916679528331521, 0.87961792096545088},
                                                        {1.4042450560664825, 0.92280437582154862},
                                                        {2.16932331684965, 0.96599083067764635},
                                                        2}),
                         [](const ::testing::TestParamInfo<EndToEndCase>& param) {
                             return std::string(param.param.name);
                         });

// Both sides of the span test at the start end of a segment: a crossing exactly
// GEO_EPS before the start still counts, one 1.5 GEO_EPS before does not.
TEST(SpanBoundTest, CrossingJustBeforeTheStartOfASegment) {
    const CGeoSegment unit(CGeoPoint(0, 0), CGeoPoint(1, 0));
    CGeoPoint point;
    EXPECT_EQ(
        unit.Intersect(CGeoSegment(CGeoPoint(-GEO_EPS, -1), CGeoPoint(-GEO_EPS, 1)), point, false),
        1);
    // The crossing is reported where the lines meet and is not moved to the segment's start at 0.
    EXPECT_EQ(point.x, -GEO_EPS);
    EXPECT_EQ(
        unit.Intersect(CGeoSegment(CGeoPoint(-1.5 * GEO_EPS, -1), CGeoPoint(-1.5 * GEO_EPS, 1)),
                       point, false),
        0);
    // The same with the crossing before the start of the other segment.
    EXPECT_EQ(CGeoSegment(CGeoPoint(0.5, GEO_EPS), CGeoPoint(0.5, 1)).Intersect(unit, point, false),
              1);
    // Here the receiver starts 1.5 GEO_EPS above the unit segment, so the crossing at y = 0 falls
    // outside the receiver's span, though it is well within the other one.
    EXPECT_EQ(
        CGeoSegment(CGeoPoint(0.5, 1.5 * GEO_EPS), CGeoPoint(0.5, 1)).Intersect(unit, point, false),
        0);
}

// A rise of exactly GEO_EPS is level for GetXAtY: it answers the start's x.
TEST(SpanBoundTest, GetXAtYTreatsARiseOfExactlyGeoEpsAsLevel) {
    double x = -7;
    EXPECT_TRUE(
        CGeoSegment(CGeoPoint(0, 0), CGeoPoint(1, GEO_EPS)).GetXAtY(x, 0.5 * GEO_EPS, false));
    EXPECT_EQ(x, 0.0);
    EXPECT_TRUE(CGeoSegment(CGeoPoint(0, 0), CGeoPoint(1, 2 * GEO_EPS)).GetXAtY(x, GEO_EPS, false));
    EXPECT_EQ(x, 0.5);
}
}  // namespace
