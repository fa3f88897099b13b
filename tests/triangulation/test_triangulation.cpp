// Triangulation of regions and rings: every result passes the exact mesh check.
#include <gtest/gtest.h>
#include <kestrelle/curve_algorithms.h>
#include <kestrelle/regions/predicates.h>
#include <kestrelle/triangulation/mesh_check.h>
#include <kestrelle/triangulation/triangulation.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "region_shapes.h"

namespace {

using kestrelle::triangulation::CheckMesh;
using kestrelle::triangulation::TriangleMesh;
using kestrelle::triangulation::TriangulateRegion;
using kestrelle::triangulation::TriangulateRing;
using kestrelle::triangulation::TriangulationQuality;
using kestrelle::triangulation::TriangulationStatus;

// The tests that loop over this array run once for each entry, so a quality missing here is not
// covered by them.
constexpr TriangulationQuality kQualities[] = {TriangulationQuality::Plain,
                                               TriangulationQuality::ConstrainedDelaunay};

// Closes the ring by repeating its first point, so callers list each corner once. The list must
// not be empty, since front() is read.
CGeoCurve Ring(std::vector<CGeoPoint> points) {
    CGeoCurve ring;
    for (const CGeoPoint& point : points) ring.AddPoint(point);
    ring.AddPoint(points.front());
    return ring;
}

// Outer rings are added as polygons, each following hole to the last polygon.
struct RingInput {
    bool hole;
    std::vector<CGeoPoint> points;
};

// Builds the set in list order. AddPolygon returns the index that the following holes are attached
// to, so a second outer ring takes over the holes after it.
CGeoPolygonSet Region(const std::vector<RingInput>& rings) {
    CGeoPolygonSet region;
    // No polygon exists yet, so a list must begin with an outer ring; a hole placed first would be
    // added with index -1.
    int polygon = -1;
    for (const RingInput& ring : rings) {
        if (ring.hole)
            region.AddHole(polygon, Ring(ring.points));
        else
            polygon = region.AddPolygon(Ring(ring.points));
    }
    return region;
}

// No interior edge has the far corner of one triangle strictly inside the
// circumcircle of the other.
bool IsLocallyDelaunay(const TriangleMesh& mesh) {
    // Maps each directed edge to the corner opposite it. Triangles 0,1,2 and 0,2,3 store {2,0}
    // with corner 1 and {0,2} with corner 3, so the shared edge is found by reversing its key.
    // This needs neighbours to run along it in opposite directions; a directed edge used twice
    // would overwrite its entry.
    std::map<std::pair<int, int>, int> apex;
    for (size_t t = 0; 3 * t < mesh.indices.size(); ++t)
        for (size_t k = 0; k < 3; ++k)
            apex[{mesh.indices[3 * t + k], mesh.indices[3 * t + (k + 1) % 3]}] =
                mesh.indices[3 * t + (k + 2) % 3];
    for (const auto& [edge, far] : apex) {
        // An edge with a triangle on one side only has no reversed entry and is skipped. An edge
        // of a ring that has triangles on both sides gets no exemption.
        const auto twin = apex.find({edge.second, edge.first});
        if (twin == apex.end()) continue;
        const auto at = [&](int i) { return mesh.vertices[static_cast<size_t>(i)]; };
        // Only a strictly positive value fails. The four corners of a square lie on one circle and
        // give 0, so either diagonal is accepted.
        if (kestrelle::regions::InCircle(at(edge.first), at(edge.second), at(far),
                                         at(twin->second)) > 0)
            return false;
    }
    return true;
}

// Triangulates, checks the cover, and for constrained Delaunay also checks the edges. The name
// goes into every failure message, since many shapes share one test.
void ExpectCovered(const CGeoPolygonSet& region, TriangulationQuality quality,
                   const std::string& name) {
    TriangleMesh mesh;
    const auto result = TriangulateRegion(region, mesh, quality);
    // ASSERT_ returns from this helper only, so the calling loop carries on with its next shape.
    // It also keeps the checks below from judging a mesh that was refused.
    ASSERT_TRUE(result.IsOk()) << name << ": " << result.message;
    const auto check = CheckMesh(region, mesh);
    EXPECT_TRUE(check.ok) << name << ": " << check.message;
    // A plain triangulation may choose any diagonals, so the circle condition is not asked of it.
    if (quality == TriangulationQuality::ConstrainedDelaunay) {
        EXPECT_TRUE(IsLocallyDelaunay(mesh)) << name;
    }
}

struct RegionCase {
    const char* name;
    std::vector<RingInput> rings;
};

const std::vector<RegionCase>& DegenerateCases() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The touching cases use coordinates that doubles hold exactly: (2, 2) lies
    // precisely on the slanted edge from (4, 0) to (0, 4), with no rounding to move it off.
    static const std::vector<RegionCase> cases = {
        {"triangle", {{false, {{0, 0}, {1, 0}, {0, 1}}}}},
        {"square given clockwise", {{false, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}}}},
        {"horizontal and vertical edges only",
         {{false, {{0, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}}}},
        {"collinear run on every side",
         {{false, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}}}},
        {"duplicate consecutive vertices",
         {{false, {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 1}, {0, 1}}}}},
        {"collinear tail into the lowest vertex",
         {{false, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {4, 5}, {-1, 5}, {-0.5, 3}}}}},
        {"collinear run seen from the other chain",
         {{false, {{0, 0}, {4, 0}, {4, 4}, {3, 3}, {2, 2}, {1, 3}, {0, 4}}}}},
        {"spike out of an edge",
         {{false, {{0, 0}, {1, 0}, {1, -1}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}}}},
        {"spike into the inside",
         {{false, {{0, 0}, {1, 0}, {1, 1.5}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}}}},
        {"reflex vertex", {{false, {{0, 0}, {2, 0}, {2, 2}, {1, 0.5}, {0, 2}}}}},
        {"hole",
         {{false, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, {true, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}}}},
        {"hole touching the outer ring at a vertex",
         {{false, {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}},
          {true, {{2, 0}, {1, 2}, {2, 3}, {3, 2}}}}},
        {"hole touching the outer ring at its top vertex",
         {{false, {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {0, 4}}},
          {true, {{2, 4}, {3, 2}, {2, 1}, {1, 2}}}}},
        {"hole touching the inside of an outer edge",
         {{false, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, {true, {{2, 0}, {1, 2}, {3, 2}}}}},
        {"hole touching the inside of the top edge",
         {{false, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, {true, {{2, 4}, {3, 2}, {1, 2}}}}},
        {"hole touching the inside of a slanted edge",
         {{false, {{0, 0}, {4, 0}, {0, 4}}}, {true, {{2, 2}, {1.5, 1}, {1, 1.5}}}}},
        {"holes touching each other's edges",
         {{false, {{0, 0}, {6, 0}, {6, 6}, {0, 6}}},
          {true, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}},
          {true, {{3, 2}, {4, 4}, {5, 2}}}}},
        {"ring touching its own edge",
         {{false, {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {2, 0.0}, {1, 4}, {0, 4}}}}},
        {"two holes touching at a vertex",
         {{false, {{0, 0}, {6, 0}, {6, 6}, {0, 6}}},
          {true, {{3, 3}, {2, 4}, {3, 5}, {4, 4}}},
          {true, {{3, 3}, {4, 2}, {3, 1}, {2, 2}}}}},
        {"two holes touching side by side",
         {{false, {{0, 0}, {6, 0}, {6, 6}, {0, 6}}},
          {true, {{3, 3}, {2, 2}, {1, 3}, {2, 4}}},
          {true, {{3, 3}, {4, 4}, {5, 3}, {4, 2}}}}},
        {"two outers touching at a vertex",
         {{false, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, {false, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}}}},
        {"two outers sharing an edge",
         {{false, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, {false, {{2, 0}, {4, 0}, {4, 2}, {2, 2}}}}},
        {"island inside a hole",
         {{false, {{0, 0}, {6, 0}, {6, 6}, {0, 6}}},
          {true, {{1, 1}, {1, 5}, {5, 5}, {5, 1}}},
          {false, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}}}},
        {"ring touching itself at a vertex",
         {{false, {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}}}},
    };
    return cases;
}

TEST(TriangulateRegion, DegenerateShapesAreCoveredExactly) {
    for (const RegionCase& item : DegenerateCases())
        for (const TriangulationQuality quality : kQualities)
            ExpectCovered(Region(item.rings), quality, item.name);
}

TEST(TriangulateRegion, ConvexPolygonUsesEveryVertexOnce) {
    TriangleMesh mesh;
    ASSERT_TRUE(TriangulateRegion(Region({{false, {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}}}}), mesh)
                    .IsOk());
    // A convex polygon of n corners splits into n - 2 triangles, here 5 - 2 = 3. A vertex count
    // above 5 would mean that a point had been added or the closing point kept as a second vertex.
    EXPECT_EQ(mesh.vertices.size(), 5u);
    EXPECT_EQ(mesh.GetTriangleCount(), 3);
}

TEST(TriangulateRegion, AdversarialFamiliesAreCoveredExactly) {
    // The sizes are large enough to make many events of the same kind: the comb has 4 * 300 + 2 =
    // 1202 vertices, and the last region has 200 outer corners round 400 holes of 6.
    const std::vector<std::pair<std::string, CGeoPolygonSet>> families = {
        {"comb", region_shapes::Comb(300)},
        {"spiral", region_shapes::Spiral(3000, 6.0)},
        {"collinear square", region_shapes::CollinearSquare(500)},
        {"touching holes", region_shapes::TouchingHoles(12)},
        {"many holes", region_shapes::RandomRegion(7, 200, 400, 6)},
    };
    for (const auto& [name, region] : families)
        for (const TriangulationQuality quality : kQualities) ExpectCovered(region, quality, name);
}

TEST(TriangulateRegion, RandomRegionsAreCoveredExactly) {
    // The fixed seed makes a failing round repeatable. The distributions may give other values
    // with another standard library, and an extra draw anywhere in the loop changes all the rounds
    // after it.
    std::mt19937 random(2024);
    for (int round = 0; round < 60; ++round) {
        const int outer = std::uniform_int_distribution<int>(3, 400)(random);
        const int holes = std::uniform_int_distribution<int>(0, 40)(random);
        const int holeVertices = std::uniform_int_distribution<int>(3, 12)(random);
        const CGeoPolygonSet region = region_shapes::RandomRegion(
            static_cast<std::uint32_t>(random()), outer, holes, holeVertices);
        for (const TriangulationQuality quality : kQualities)
            ExpectCovered(region, quality, "random round " + std::to_string(round));
    }
}

TEST(TriangulateRegion, RandomRegionsOnAnIntegerGridAreCoveredExactly) {
    // Coordinates rounded to a coarse grid: many exact collinearities and ties.
    std::mt19937 random(77);
    // Counts the rounds that were triangulated, as refused rounds are skipped and would otherwise
    // go unnoticed.
    int covered = 0;
    for (int round = 0; round < 40; ++round) {
        const CGeoPolygonSet source =
            region_shapes::RandomRegion(static_cast<std::uint32_t>(random()), 60, 4, 5);
        CGeoPolygonSet region;
        // Rings are copied in their order, so the polygon index held by a hole of the source also
        // fits the new set.
        for (const GeoRing& ring : source.GetRings()) {
            CGeoCurve snapped;
            for (int i = 0; i < ring.curve.GetPointCount(); ++i) {
                const CGeoPoint point = ring.curve.GetPoint(i);
                // Radii reach at most 1, so the snapped coordinates are whole numbers from -40 to
                // 40. Equal points round to equal points, so a closed ring stays closed, while
                // close neighbours may become duplicates.
                snapped.AddPoint({std::round(point.x * 40), std::round(point.y * 40)});
            }
            if (ring.role == GeoRingRole::Outer)
                region.AddPolygon(snapped);
            else
                region.AddHole(ring.polygon, snapped);
        }
        TriangleMesh mesh;
        const auto result = TriangulateRegion(region, mesh);
        // Snapping may make a hole touch the outer along an edge: then only a clear
        // error is acceptable.
        if (!result.IsOk()) continue;
        const auto check = CheckMesh(region, mesh);
        EXPECT_TRUE(check.ok) << "round " << round << ": " << check.message;
        ++covered;
    }
    // At most 10 of the 40 rounds may be refused; a triangulation that refused everything would
    // fail here.
    EXPECT_GE(covered, 30);
}

struct ErrorCase {
    const char* name;
    std::vector<RingInput> rings;
    TriangulationStatus status;
};

TEST(TriangulateRegion, InvalidInputIsReportedNotTriangulated) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each shape has one clear fault. The bow tie's edges cross at (1, 1), and the second hole
    // reaches from x = 3 to 5 across the side at x = 4. The square of 1e200 would be 1e400, past
    // the largest double of about 1.8e308.
    const std::vector<ErrorCase> cases = {
        {"bow tie",
         {{false, {{0, 0}, {2, 2}, {2, 0}, {0, 2}}}},
         TriangulationStatus::CrossingEdges},
        {"hole crossing the outer ring",
         {{false, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, {true, {{3, 1}, {3, 3}, {5, 3}, {5, 1}}}},
         TriangulationStatus::CrossingEdges},
        {"hole outside its outer ring",
         {{false, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, {true, {{2, 2}, {2, 3}, {3, 3}, {3, 2}}}},
         TriangulationStatus::InvalidBoundary},
        {"the same outer twice",
         {{false, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, {false, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
         TriangulationStatus::InvalidBoundary},
        {"not a number", {{false, {{0, 0}, {1, 0}, {nan, 1}}}}, TriangulationStatus::BadCoordinate},
        {"beyond the exact range",
         {{false, {{0, 0}, {1e200, 0}, {0, 1}}}},
         TriangulationStatus::BadCoordinate},
        // Found by fuzzing: a subnormal coordinate underflows the predicates' products.
        {"below the exact range",
         {{false, {{-4, 0}, {0, 4.9406564584124654e-324}, {-4, -4}, {-3.5, 0}}}},
         TriangulationStatus::BadCoordinate},
    };
    for (const ErrorCase& item : cases) {
        for (const TriangulationQuality quality : kQualities) {
            TriangleMesh mesh;
            // The mesh starts with a leftover vertex, so the emptiness check below proves that a
            // refused call clears its output and does not merely leave it untouched.
            mesh.vertices.push_back({5, 5});
            const auto result = TriangulateRegion(Region(item.rings), mesh, quality);
            EXPECT_EQ(result.status, item.status) << item.name << ": " << result.message;
            EXPECT_FALSE(result.message.empty()) << item.name;
            EXPECT_TRUE(mesh.vertices.empty() && mesh.indices.empty()) << item.name;
        }
    }
}

TEST(TriangulateRegion, SpikeTipNeedsNoTriangle) {
    TriangleMesh mesh;
    // The spike leaves the bottom side at (1, 0) and returns there, which makes that point a
    // corner on the side. The square then has five corners to cover, giving 5 - 2 = 3 triangles.
    const CGeoPolygonSet region =
        Region({{false, {{0, 0}, {1, 0}, {1, -1}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}}});
    ASSERT_TRUE(TriangulateRegion(region, mesh).IsOk());
    // The square's two triangles; the tip (1, -1) stays an unused vertex.
    EXPECT_EQ(mesh.GetTriangleCount(), 3);
    EXPECT_TRUE(CheckMesh(region, mesh).ok);
}

TEST(TriangulateRegion, OpenRingsAndRingsOutOfOrderAreRead) {
    CGeoPolygonSet region;
    CGeoCurve first, second, hole;  // no closing vertices
    for (const CGeoPoint& point : std::vector<CGeoPoint>{{0, 0}, {4, 0}, {4, 4}, {0, 4}})
        first.AddPoint(point);
    for (const CGeoPoint& point : std::vector<CGeoPoint>{{5, 0}, {6, 0}, {6, 1}})
        second.AddPoint(point);
    for (const CGeoPoint& point : std::vector<CGeoPoint>{{1, 1}, {1, 3}, {3, 3}, {3, 1}})
        hole.AddPoint(point);
    // The index is kept because the hole belongs to the first polygon, although the second is
    // added before it.
    const int polygon = region.AddPolygon(first);
    region.AddPolygon(second);
    region.AddHole(polygon, hole);  // after another polygon
    TriangleMesh mesh;
    ASSERT_TRUE(TriangulateRegion(region, mesh).IsOk());
    // A region of n corners and h holes takes n + 2h - 2 triangles. The square with its hole gives
    // 8 + 2 - 2 = 8, and the separate triangle gives 1.
    EXPECT_EQ(mesh.GetTriangleCount(), 8 + 1);
    EXPECT_TRUE(CheckMesh(region, mesh).ok);
}

TEST(TriangulateRegion, LargeRandomRegionIsCoveredExactly) {
    // The same seed is used for both qualities, so they get the same region: 20000 outer corners
    // and 400 * 25 = 10000 hole corners.
    for (const TriangulationQuality quality : kQualities)
        ExpectCovered(region_shapes::RandomRegion(99, 20000, 400, 25), quality, "large random");
}

TEST(TriangulateRegion, ArbitraryRingsGiveACoverOrAnError) {
    // Random small rings on a coarse grid: mostly self-crossing, often touching or
    // overlapping. Each must end in a clear error or in an exact cover.
    std::mt19937 random(5);
    // Only 7 * 7 = 49 positions exist, so repeated points, shared edges and collinear runs come up
    // often.
    std::uniform_int_distribution<int> coordinate(0, 6);
    int covered = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        CGeoPolygonSet region;
        const int rings = std::uniform_int_distribution<int>(1, 3)(random);
        for (int r = 0; r < rings; ++r) {
            CGeoCurve ring;
            // Two corners enclose no area, so rings without an inside are part of the input too.
            // The rings are left open here.
            const int corners = std::uniform_int_distribution<int>(2, 7)(random);
            for (int i = 0; i < corners; ++i)
                ring.AddPoint({1.0 * coordinate(random), 1.0 * coordinate(random)});
            // The first ring is always an outer one, so polygon 0 exists before a hole is attached
            // to it. Later rings are either kind with about equal chance, and a hole may lie
            // anywhere, even outside polygon 0.
            if (r == 0 || random() % 2 == 0)
                region.AddPolygon(ring);
            else
                region.AddHole(0, ring);
        }
        for (const TriangulationQuality quality : kQualities) {
            TriangleMesh mesh;
            // Any error status counts as a refusal, since what is wrong with a random ring is not
            // known beforehand.
            if (!TriangulateRegion(region, mesh, quality).IsOk()) {
                ++refused;
                continue;
            }
            const auto check = CheckMesh(region, mesh);
            EXPECT_TRUE(check.ok) << "round " << round << ": " << check.message;
            ++covered;
        }
    }
    // Both outcomes must occur often among the 3000 * 2 = 6000 attempts. Otherwise the test could
    // pass by refusing every input, or with inputs too tame to be refused.
    EXPECT_GT(covered, 100);
    EXPECT_GT(refused, 100);
}

TEST(TriangulateRegion, EmptyRegionGivesNoTriangles) {
    TriangleMesh mesh;
    // Nothing to cover counts as success and not as an invalid boundary.
    EXPECT_TRUE(TriangulateRegion(CGeoPolygonSet(), mesh).IsOk());
    EXPECT_EQ(mesh.GetTriangleCount(), 0);
}

// The ring visits (0, 5), (2, 5), (0, 2) and (6, 2) twice and runs along each bridge in both
// directions. A bridge encloses no area, so the cover must have the area of the square less its
// holes, 100 - 8 - 4 = 88.
TEST(TriangulateRing, FillContourWithBridgedHolesIsCoveredExactly) {
    // A square with two square holes, each joined to the outer ring by a bridge
    // run out and back, as fill contours join them.
    const CGeoCurve ring = Ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5},          // outer
                                 {2, 5}, {2, 7},  {4, 7},   {4, 3},  {2, 3}, {2, 5},  // hole 1
                                 {0, 5}, {0, 2},  {6, 2},   {6, 3},  {8, 3}, {8, 1},
                                 {6, 1}, {6, 2},  {0, 2}});  // hole 2 on its bridge
    for (const TriangulationQuality quality : kQualities) {
        TriangleMesh mesh;
        const auto result = TriangulateRing(ring, mesh, quality);
        ASSERT_TRUE(result.IsOk()) << result.message;
        const auto check = CheckMesh(ring, mesh);
        EXPECT_TRUE(check.ok) << check.message;
    }
}

TEST(TriangulateRing, FillContoursOfRandomRegionsAreCoveredExactly) {
    // The core's fill contours join every hole to its outer curve by a bridge.
    for (std::uint32_t seed = 1; seed < 30; ++seed) {
        // The number of holes cycles from 1 to 6 with the seed: seed 5 gives 6 and seed 6 gives 1.
        const CGeoPolygonSet region =
            region_shapes::RandomRegion(seed, 40, 1 + static_cast<int>(seed % 6), 6);
        CCurveArray input, contours;
        // Only the curves are handed over, not their roles, so BuildFillContours gets no word of
        // which rings are holes.
        for (const GeoRing& ring : region.GetRings()) input.Add(ring.curve);
        BuildFillContours(contours, input);
        // An empty result would skip the loop below and pass unchecked.
        ASSERT_GT(contours.GetSize(), 0);
        for (int i = 0; i < contours.GetSize(); ++i) {
            const CGeoCurve& contour = contours.ElementAt(i);
            TriangleMesh mesh;
            const auto result = TriangulateRing(contour, mesh);
            ASSERT_TRUE(result.IsOk()) << "seed " << seed << ": " << result.message;
            // The mesh is compared with the contour it came from and not with the region, so this
            // tests TriangulateRing and does not judge the contours.
            const auto check = CheckMesh(contour, mesh);
            EXPECT_TRUE(check.ok) << "seed " << seed << ": " << check.message;
        }
    }
}

TEST(TriangulateRing, EitherOrientationGivesTheSameCover) {
    // The corners run counterclockwise in the first turn and clockwise in the second, after
    // Reverse. CheckMesh rejects clockwise triangles, so the output must have the same orientation
    // both times.
    CGeoCurve ring = Ring({{0, 0}, {3, 0}, {3, 3}, {2, 1}, {1, 3}, {0, 1}});
    for (int turn = 0; turn < 2; ++turn) {
        TriangleMesh mesh;
        ASSERT_TRUE(TriangulateRing(ring, mesh).IsOk());
        EXPECT_TRUE(CheckMesh(ring, mesh).ok);
        // Six corners, one of them reflex at (2, 1), give 6 - 2 = 4 triangles. Only the count is
        // compared between the turns, so the diagonals may differ.
        EXPECT_EQ(mesh.GetTriangleCount(), 4);
        ring.Reverse();
    }
}

TEST(TriangulateRing, SelfCrossingRingIsAnError) {
    TriangleMesh mesh;
    // The corner (2, -1) lies below the bottom side, so the two edges that meet there cross y = 0
    // at x = 2.4 and x = 1.6.
    const auto result = TriangulateRing(Ring({{0, 0}, {4, 0}, {4, 4}, {2, -1}, {0, 4}}), mesh);
    EXPECT_EQ(result.status, TriangulationStatus::CrossingEdges);
}

}  // namespace
