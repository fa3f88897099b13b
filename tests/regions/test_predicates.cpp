// The exact predicates against exact big-integer evaluation of the same
// determinants, on points built to be nearly degenerate and on random points.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "exact_reference.h"
#include "kestrelle/regions/predicates.h"

namespace {

using kestrelle::regions::CompareAngles;
using kestrelle::regions::InCircle;
using kestrelle::regions::Orient2D;
using regions_test::ReferenceInCircle;
using regions_test::ReferenceOrient;

// value moved by steps ulps (negative steps move down).
double Ulps(double value, int steps) {
    // At most one of the two loops runs, and 0 steps return the value unchanged. One step up from
    // 0 gives the smallest subnormal, which the integer grid test below uses.
    for (; steps > 0; --steps) value = std::nextafter(value, INFINITY);
    for (; steps < 0; ++steps) value = std::nextafter(value, -INFINITY);
    return value;
}

struct Line {
    CGeoPoint a;
    CGeoPoint b;
};

// Lines whose points fall between doubles, so a plain evaluation gets signs wrong.
const Line kLines[] = {
    {{0.5, 0.5}, {12.0, 12.0}},
    {{0.1, 0.2}, {0.3, 0.6}},
    {{-1e3 / 3.0, 7.0 / 3.0}, {1e3 / 7.0, -11.0 / 9.0}},
    {{1e6 + 0.1, 1e6 + 0.3}, {1e6 + 0.7, 1e6 + 2.1}},
    {{1e-9, 3e-9}, {7e-9, -2e-9}},
};

// For each line and t, walks a 9 by 9 grid of doubles around a point on the line, where the
// determinant is so close to zero that rounding can turn its sign. A t outside 0 to 1 puts the
// point beyond the ends of the segment.
TEST(Orient2D, MatchesExactEvaluationNearCollinearPoints) {
    for (const Line& line : kLines) {
        for (double t : {-0.75, 0.25, 0.5, 1.0 / 3.0, 2.0, 17.0}) {
            const CGeoPoint onLine(line.a.x + t * (line.b.x - line.a.x),
                                   line.a.y + t * (line.b.y - line.a.y));
            for (int dx = -4; dx <= 4; ++dx) {
                for (int dy = -4; dy <= 4; ++dy) {
                    const CGeoPoint c(Ulps(onLine.x, dx), Ulps(onLine.y, dy));
                    const int expected = ReferenceOrient(line.a, line.b, c);
                    ASSERT_EQ(Orient2D(line.a, line.b, c), expected)
                        << "line " << line.a.x << "," << line.a.y << " t " << t << " ulps " << dx
                        << "," << dy;
                    // Swapping two points flips the sign and rotating all three keeps it, so one
                    // reference value checks three argument orders.
                    ASSERT_EQ(Orient2D(line.b, line.a, c), -expected);
                    ASSERT_EQ(Orient2D(c, line.a, line.b), expected);
                }
            }
        }
    }
}

TEST(Orient2D, MatchesExactEvaluationOnRandomPoints) {
    // The fixed seed repeats the same points on every run with a given standard library, so the
    // number in a failure message can be looked up again.
    std::mt19937_64 random(7);
    for (double scale : {1e-6, 1.0, 1e8}) {
        std::uniform_real_distribution<double> coordinate(-scale, scale);
        for (int i = 0; i < 20000; ++i) {
            const CGeoPoint a(coordinate(random), coordinate(random));
            const CGeoPoint b(coordinate(random), coordinate(random));
            // Every second c lies almost on the line through a and b.
            CGeoPoint c(coordinate(random), coordinate(random));
            // Rounding in this expression leaves c on the line or a hair to either side of it.
            if (i % 2 == 1) c = CGeoPoint(a.x + (b.x - a.x) * 0.3, a.y + (b.y - a.y) * 0.3);
            ASSERT_EQ(Orient2D(a, b, c), ReferenceOrient(a, b, c))
                << "scale " << scale << " #" << i;
        }
    }
}

TEST(Orient2D, ExactOnRepeatedAndAxisAlignedPoints) {
    const CGeoPoint p(0.1, 0.7);
    EXPECT_EQ(Orient2D(p, p, CGeoPoint(3.0, 4.0)), 0);
    // The determinant is 1 * 1e-300, which a tolerance would call zero, but its sign still counts:
    // a point to the left of the direction from a to b gives 1, one to the right -1.
    EXPECT_EQ(Orient2D(CGeoPoint(0, 0), CGeoPoint(1, 0), CGeoPoint(0.5, 1e-300)), 1);
    EXPECT_EQ(Orient2D(CGeoPoint(0, 0), CGeoPoint(1, 0), CGeoPoint(0.5, -1e-300)), -1);
    // Collinear means on the endless line: (1, -3) lies outside the segment from (1, 1) to (1, 5)
    // and still gives 0.
    EXPECT_EQ(Orient2D(CGeoPoint(1, 1), CGeoPoint(1, 5), CGeoPoint(1, -3)), 0);
}

// Points on a circle, rounded to doubles: exactly cocircular only by accident.
TEST(InCircle, MatchesExactEvaluationNearCocircularPoints) {
    // Doubles near 1e5 lie about 1.5e-11 apart, which is coarse against the radius of 1e-3, so the
    // last centre rounds its points hardest.
    const double centers[][2] = {{0.0, 0.0}, {0.3, -0.1}, {1e5 + 0.5, 1e5 / 3.0}};
    for (const auto& center : centers) {
        for (double radius : {1.0, 1e-3, 77.7}) {
            const auto onCircle = [&](double angle) {
                return CGeoPoint(center[0] + radius * std::cos(angle),
                                 center[1] + radius * std::sin(angle));
            };
            // Rising angles put a, b and c in counter-clockwise order, for which 1 means inside.
            // The angles of d below fall one into each gap between them.
            const CGeoPoint a = onCircle(0.1), b = onCircle(2.0), c = onCircle(4.0);
            for (double angle : {0.7, 3.0, 5.5}) {
                const CGeoPoint base = onCircle(angle);
                for (int dx = -3; dx <= 3; ++dx) {
                    for (int dy = -3; dy <= 3; ++dy) {
                        const CGeoPoint d(Ulps(base.x, dx), Ulps(base.y, dy));
                        const int expected = ReferenceInCircle(a, b, c, d);
                        ASSERT_EQ(InCircle(a, b, c, d), expected)
                            << "radius " << radius << " angle " << angle << " ulps " << dx << ","
                            << dy;
                        // Clockwise order reverses the sign; a rotation keeps it.
                        ASSERT_EQ(InCircle(b, a, c, d), -expected);
                        ASSERT_EQ(InCircle(b, c, a, d), expected);
                    }
                }
            }
        }
    }
}

TEST(InCircle, ExactCasesOnTheIntegerGrid) {
    // The circle has centre (1, 1) and squared radius 2. The point (0, 2) at squared distance 2
    // gives 0, (1, 1) at 0 gives 1 and (3, 3) at 8 gives -1.
    const CGeoPoint a(0, 0), b(2, 0), c(2, 2);
    EXPECT_EQ(InCircle(a, b, c, CGeoPoint(0, 2)), 0);
    EXPECT_EQ(InCircle(a, b, c, CGeoPoint(1, 1)), 1);
    EXPECT_EQ(InCircle(a, b, c, CGeoPoint(3, 3)), -1);
    // One step from 0 towards the centre must already count as inside, though the square of so
    // small a step underflows to 0 in doubles.
    EXPECT_EQ(InCircle(a, b, c, CGeoPoint(Ulps(0.0, 1), 2)), 1);
    EXPECT_EQ(InCircle(a, b, c, CGeoPoint(Ulps(0.0, -1), 2)), -1);
    // d equal to a vertex lies on the circle.
    EXPECT_EQ(InCircle(a, b, c, a), 0);
}

TEST(InCircle, MatchesExactEvaluationOnRandomPoints) {
    std::mt19937_64 random(11);
    for (double scale : {1e-4, 1.0, 1e6}) {
        std::uniform_real_distribution<double> coordinate(-scale, scale);
        for (int i = 0; i < 5000; ++i) {
            CGeoPoint p[4];
            for (CGeoPoint& point : p) point = CGeoPoint(coordinate(random), coordinate(random));
            ASSERT_EQ(InCircle(p[0], p[1], p[2], p[3]), ReferenceInCircle(p[0], p[1], p[2], p[3]))
                << "scale " << scale << " #" << i;
        }
    }
}

TEST(CompareAngles, OrdersDirectionsCounterClockwiseFromPositiveX) {
    const CGeoPoint center(0.1, 0.1);
    // Directions in increasing angle, with a tie between the two that are collinear.
    const std::vector<CGeoPoint> directions = {{1.1, 0.1},   {1.1, 0.3},  {0.1, 5.0}, {-1.0, 0.1},
                                               {-1.0, -0.2}, {0.1, -0.9}, {0.3, -0.9}};
    // Compares all ordered pairs. 0 is expected only where i equals j, so each direction must have
    // a larger angle than the one before: 0, about 11, 90, 180, about 195, 270 and about 281
    // degrees as seen from the centre.
    for (size_t i = 0; i < directions.size(); ++i) {
        for (size_t j = 0; j < directions.size(); ++j) {
            const int expected = (i < j) ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(CompareAngles(center, directions[i], directions[j]), expected)
                << i << " vs " << j;
        }
    }
    // The offsets from the centre are (1.5, 3) and (0.5, 1): the same direction at different
    // lengths, so distance must not break the tie.
    EXPECT_EQ(CompareAngles(CGeoPoint(0.5, 1.0), CGeoPoint(2.0, 4.0), CGeoPoint(1.0, 2.0)), 0);
}

}  // namespace
