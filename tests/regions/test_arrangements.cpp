// One case per kind of degenerate arrangement, each with the pieces it must give:
// the number of polygons and holes, the area and, where it is certain, the number
// of stored vertices (closing vertices included). A failing case is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "geos_support.h"
#include "kestrelle/regions/region_operations.h"
#include "region_checks.h"
#include "region_fixtures.h"

namespace {

using namespace kestrelle::regions;
using regions_test::Box;
using regions_test::Region;
using regions_test::Ring;

enum class Operation { Normalise, Union, Intersection, Difference, SymmetricDifference };

// The rows fill this struct by position, so the order of the fields is the format of the table: a
// new field belongs at the end, with a default. A row that sets rule must give vertices as well,
// since it cannot skip it.
struct Arrangement {
    std::string name;
    CGeoPolygonSet a;
    CGeoPolygonSet b;
    Operation operation;
    int polygons;
    int holes;
    double area;
    // Closing points count, so a box has 5 and a triangle 4.
    int vertices = -1;  // -1: not checked
    FillRule rule = FillRule::EvenOdd;
};

// Normalise works on one region, so b is left out there and the Normalise rows pass an empty set
// for it.
CGeoPolygonSet Apply(const Arrangement& c) {
    switch (c.operation) {
        case Operation::Normalise:
            return Normalise(c.a, c.rule);
        case Operation::Union:
            return Union(c.a, c.b, c.rule);
        case Operation::Intersection:
            return Intersection(c.a, c.b, c.rule);
        case Operation::Difference:
            return Difference(c.a, c.b, c.rule);
        case Operation::SymmetricDifference:
            return SymmetricDifference(c.a, c.b, c.rule);
    }
    // Reached only if operation holds a value outside the enum; it gives that path a return value
    // too.
    return CGeoPolygonSet();
}

// Takes hole by value because Reverse works in place. Given two boxes wound the same way,
// reversing the inner one makes the windings cancel: under the nonzero rule the inside of the hole
// counts 1 - 1 = 0 and stays empty, where an unreversed box would count 2 and be filled.
CGeoPolygonSet WithHole(const CGeoCurve& outer, CGeoCurve hole) {
    CGeoPolygonSet set;
    hole.Reverse();
    set.AddHole(set.AddPolygon(outer), hole);
    return set;
}

std::vector<Arrangement> Arrangements() {
    const CGeoPolygonSet none;
    const CGeoPolygonSet unit = Region({Box(0, 0, 1, 1)});
    const CGeoPolygonSet big = Region({Box(0, 0, 4, 4)});
    const CGeoPolygonSet pentagon = Region({Ring({{0, 0}, {2, 0}, {3, 1.5}, {1, 3}, {-1, 1.5}})});
    // Shoelace sum: 0 + 3 + 7.5 + 4.5 + 0 = 15, halved.
    const double pentagonArea = 7.5;
    using Op = Operation;
    // The areas follow from the shapes. Overlapping 2 by 2 boxes share a 1 by 1 square: even-odd
    // gives 4 + 4 - 2 = 6, nonzero 4 + 4 - 1 = 7. Nested rings alternate, 36 - 16 + 4 = 24. In
    // vertex_inside_edge_union the second ring has area 5, of which a triangle of 1/3 lies inside
    // the big box, leaving 14/3 to add. A hole that touches the outer ring at one point stays a
    // hole, but one that reaches both sides cuts the polygon in two.
    return {
        {"shared_edge_union", unit, Region({Box(1, 0, 2, 1)}), Op::Union, 1, 0, 2.0, 5},
        {"shared_edge_intersection", unit, Region({Box(1, 0, 2, 1)}), Op::Intersection, 0, 0, 0.0},
        {"collinear_overlap_union", Region({Box(0, 0, 2, 1)}), Region({Box(1, 1, 3, 2)}), Op::Union,
         1, 0, 4.0, 9},
        {"collinear_overlap_difference", Region({Box(0, 0, 2, 1)}), Region({Box(1, 0, 3, 1)}),
         Op::Difference, 1, 0, 1.0, 5},
        {"shared_vertex_union", unit, Region({Box(1, 1, 2, 2)}), Op::Union, 2, 0, 2.0, 10},
        {"tangent_hole_difference", big, Region({Ring({{2, 0}, {3, 1}, {2, 2}, {1, 1}})}),
         Op::Difference, 1, 1, 14.0},
        {"tangent_outside_union", big, Region({Ring({{2, 0}, {3, -1}, {2, -2}, {1, -1}})}),
         Op::Union, 2, 0, 18.0},
        {"vertex_on_edge_intersection", big, Region({Ring({{4, 2}, {6, 0}, {6, 4}})}),
         Op::Intersection, 0, 0, 0.0},
        {"vertex_on_edge_union", big, Region({Ring({{4, 2}, {6, 0}, {6, 4}})}), Op::Union, 2, 0,
         20.0},
        {"vertex_inside_edge_union", big, Region({Ring({{4, 2}, {6, 0}, {6, 4}, {3, 2}})}),
         Op::Union, 1, 0, 16.0 + 14.0 / 3.0},
        {"duplicate_vertices",
         Region({Ring({{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}})}), none,
         Op::Normalise, 1, 0, 1.0, 5},
        {"outward_spike",
         Region({Ring({{0, 0}, {1, 0}, {1, 0.5}, {3, 0.5}, {1, 0.5}, {1, 1}, {0, 1}})}), none,
         Op::Normalise, 1, 0, 1.0, 5},
        {"inward_spike",
         Region({Ring({{0, 0}, {1, 0}, {1, 1}, {0.5, 1}, {0.5, 0.2}, {0.5, 1}, {0, 1}})}), none,
         Op::Normalise, 1, 0, 1.0, 5},
        {"zero_area_ring", Region({Ring({{0, 0}, {1, 1}, {2, 2}, {1, 1}})}), none, Op::Normalise, 0,
         0, 0.0},
        {"identical_union", pentagon, pentagon, Op::Union, 1, 0, pentagonArea, 6},
        {"identical_intersection", pentagon, pentagon, Op::Intersection, 1, 0, pentagonArea, 6},
        {"identical_difference", pentagon, pentagon, Op::Difference, 0, 0, 0.0},
        {"identical_xor", pentagon, pentagon, Op::SymmetricDifference, 0, 0, 0.0},
        {"inner_difference", big, Region({Box(1, 1, 2, 2)}), Op::Difference, 1, 1, 15.0, 10},
        {"outer_difference", Region({Box(1, 1, 2, 2)}), big, Op::Difference, 0, 0, 0.0},
        {"inner_intersection", big, Region({Box(1, 1, 2, 2)}), Op::Intersection, 1, 0, 1.0, 5},
        {"cut_in_two_difference", Region({Box(0, 0, 4, 1)}), Region({Box(1, -1, 2, 2)}),
         Op::Difference, 2, 0, 3.0, 10},
        {"empty_union", unit, none, Op::Union, 1, 0, 1.0, 5},
        {"empty_intersection", unit, none, Op::Intersection, 0, 0, 0.0},
        {"empty_difference", none, unit, Op::Difference, 0, 0, 0.0},
        {"empty_normalise", none, none, Op::Normalise, 0, 0, 0.0},
        {"bowtie", Region({Ring({{0, 0}, {2, 2}, {2, 0}, {0, 2}})}), none, Op::Normalise, 2, 0, 2.0,
         8},
        {"nested_rings_even_odd", Region({Box(0, 0, 6, 6), Box(1, 1, 5, 5), Box(2, 2, 4, 4)}), none,
         Op::Normalise, 2, 1, 24.0, 15},
        {"overlapping_rings_even_odd", Region({Box(0, 0, 2, 2), Box(1, 1, 3, 3)}), none,
         Op::Normalise, 2, 0, 6.0},
        {"overlapping_rings_nonzero", Region({Box(0, 0, 2, 2), Box(1, 1, 3, 3)}), none,
         Op::Normalise, 1, 0, 7.0, 9, FillRule::NonZero},
        {"clockwise_ring_nonzero", WithHole(Box(0, 0, 4, 4), Box(1, 1, 3, 3)), none, Op::Normalise,
         1, 1, 12.0, 10, FillRule::NonZero},
        {"twice_around_nonzero", Region({Box(0, 0, 2, 2), Box(0, 0, 2, 2)}), none, Op::Normalise, 1,
         0, 4.0, 5, FillRule::NonZero},
        {"twice_around_even_odd", Region({Box(0, 0, 2, 2), Box(0, 0, 2, 2)}), none, Op::Normalise,
         0, 0, 0.0},
        {"holes_touching_at_a_point", big, Region({Box(1, 1, 2, 2), Box(2, 2, 3, 3)}),
         Op::Difference, 1, 2, 14.0},
        {"hole_touching_outer_twice", big, Region({Ring({{0, 2}, {2, 1}, {4, 2}, {2, 3}})}),
         Op::Difference, 2, 0, 12.0},
        {"island_in_hole_union", WithHole(Box(0, 0, 6, 6), Box(1, 1, 5, 5)),
         Region({Box(2, 2, 4, 4)}), Op::Union, 2, 1, 24.0},
        {"rings_sharing_an_edge", Region({Box(0, 0, 1, 1), Box(1, 0, 2, 1)}), none, Op::Normalise,
         1, 0, 2.0, 5},
    };
}

// Adds the areas with their signs, so it gives the net area only while holes come out negative:
// for inner_difference, 16 for the outer ring and -1 for the hole make 15. An empty set gives 0.
double Area(const CGeoPolygonSet& set) {
    double area = 0.0;
    for (const GeoRing& ring : set.GetRings()) area += ring.curve.GetArea();
    return area;
}

// Each case must match the numbers of the table and also pass IsNormalised. EXPECT rather than
// ASSERT lets the loop go on, so one run reports every failing case.
TEST(Arrangements, GiveTheExpectedPieces) {
    const regions_test::Geos geos;
    for (const Arrangement& c : Arrangements()) {
        SCOPED_TRACE(c.name);
        const CGeoPolygonSet result = Apply(c);
        const int holes = result.GetHoleCount();
        // Gathered into one bool so that a failing case gives one message with all its numbers.
        // The area gets a small tolerance because values such as 16 + 14/3 have no exact double;
        // the counts must match exactly.
        const bool expected = result.GetPolygonCount() == c.polygons && holes == c.holes &&
                              std::fabs(Area(result) - c.area) <= 1e-12 &&
                              (c.vertices < 0 || result.GetVertexCount() == c.vertices);
        const ::testing::AssertionResult normal = regions_test::IsNormalised(geos, result);
        // The operands after << are evaluated only when the expectation fails, so passing cases
        // write no picture.
        EXPECT_TRUE(expected && normal)
            << normal.message() << "\n polygons " << result.GetPolygonCount() << " (expected "
            << c.polygons << "), holes " << holes << " (" << c.holes << "), area " << Area(result)
            << " (" << c.area << "), vertices " << result.GetVertexCount() << " (" << c.vertices
            << ")\n picture "
            << regions_test::WritePicture("arrangement_" + c.name, c.a, c.b, result);
    }
}

// Both a NaN and an infinity must be refused. The infinity sits in the second operand, behind a
// valid first one, so checking a alone would not be enough.
TEST(Arrangements, RejectCoordinatesThatAreNotFinite) {
    const CGeoPolygonSet bad = Region({Ring({{0, 0}, {NAN, 0}, {1, 1}})});
    const CGeoPolygonSet infinite = Region({Ring({{0, 0}, {INFINITY, 0}, {1, 1}})});
    const CGeoPolygonSet unit = Region({Box(0, 0, 1, 1)});
    EXPECT_THROW(Normalise(bad), std::invalid_argument);
    EXPECT_THROW(Union(unit, infinite), std::invalid_argument);
}

// Found by fuzzing, where a subnormal coordinate once made Normalise loop: refused
// now, and with that coordinate at the smallest size accepted the rings normalise.
TEST(Arrangements, RejectCoordinatesTooSmallForExactPredicates) {
    // Builds the same two rings each time, with only the y of one hole vertex varying, so the
    // different outcomes below come from that coordinate alone.
    const auto fuzzed = [](double tiny) {
        CGeoPolygonSet region;
        region.AddPolygon(
            Ring({{0, 0}, {10, 3}, {2.5, 99999.999999975}, {11.5, 0.92169999999999996}}));
        // Index 0 is the polygon just added. The ring is raw input, not a proper hole: it reaches
        // (-4, -4), outside the outer ring, and lists that point three times.
        region.AddHole(0, Ring({{10, 0.00090000000000000008},
                                {0, 10},
                                {10, 0},
                                {4, tiny},
                                {-4, -4},
                                {-4, -4},
                                {-4, -4}}));
        return region;
    };
    // A subnormal value, 20 times the smallest positive double.
    EXPECT_THROW(Normalise(fuzzed(9.8813129168249309e-323)), std::invalid_argument);
    const regions_test::Geos geos;
    EXPECT_TRUE(regions_test::IsNormalised(geos, Normalise(fuzzed(1e-140))));
}

// Crossings computed near the axes of a region with a coordinate of 1.8e-105 fall
// below the predicates' range; they become zero, so that the result can be given
// to the operations again.
TEST(Arrangements, ComputedPointsStayInThePredicatesRange) {
    // The tiny value is an x in this ring and a y in the next, so both axes are involved. It is
    // larger than the 1e-140 accepted above, so the input itself is not refused.
    CGeoPolygonSet region;
    region.AddPolygon(Ring({{2, 2},
                            {5, 11.5},
                            {100.00014999000001, 1.15e-07},
                            {0, 100000.00050011501},
                            {0.00025, 10011.4995},
                            {-4, -2},
                            {0, 0},
                            {1.7803368095627984e-105, 9999.9997499700003},
                            {11.5, 99.999899990000003},
                            {1.15e-07, 0},
                            {100000.00050011501, 0.00025},
                            {11.5, -4},
                            {-4, 5}}));
    // Shares two successive edges with the first ring, those that meet at (0, 100000.00050011501),
    // so the input has overlapping edges as well as crossings.
    region.AddPolygon(Ring({{-0.00025, 11.5},
                            {100.00014999000001, 1.15e-07},
                            {0, 100000.00050011501},
                            {0.00025, 10011.4995},
                            {3.5, -4},
                            {-2, 0},
                            {0, 1.7803368095627984e-105},
                            {1, 9999.9997499700003},
                            {11.5, 100.00014999000001},
                            {1.15e-07, 0}}));
    const CGeoPolygonSet normalised = Normalise(region);
    CGeoPolygonSet again;
    // The variable is declared outside because the macro runs its statement in a block of its own.
    // ASSERT ends the test on a throw, before the checks below look at a set that was never
    // assigned.
    ASSERT_NO_THROW(again = Normalise(normalised));
    const regions_test::Geos geos;
    EXPECT_TRUE(regions_test::IsNormalised(geos, normalised));
    EXPECT_TRUE(regions_test::IsNormalised(geos, again));
}

}  // namespace
