// The mesh check must reject every way a triangulation can go wrong.
#include <gtest/gtest.h>
#include <kestrelle/triangulation/mesh_check.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using kestrelle::triangulation::CheckMesh;
using kestrelle::triangulation::TriangleMesh;

// The unit square with a centre vertex on its diagonal-free fan: four triangles.
CGeoCurve Square() {
    CGeoCurve ring;
    for (const CGeoPoint& point : std::vector<CGeoPoint>{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}})
        ring.AddPoint(point);
    return ring;
}

TriangleMesh SquareMesh() {
    TriangleMesh mesh;
    mesh.vertices = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

TEST(CheckMesh, AcceptsAnExactCover) { EXPECT_TRUE(CheckMesh(Square(), SquareMesh()).ok); }

TEST(CheckMesh, RejectsEveryKindOfFault) {
    const std::vector<std::pair<std::string, std::function<void(TriangleMesh&)>>> faults = {
        {"triangle missing", [](TriangleMesh& m) { m.indices.resize(3); }},
        {"triangle twice",
         [](TriangleMesh& m) {
             m.indices.insert(m.indices.end(), {0, 1, 2});
         }},
        {"clockwise triangle", [](TriangleMesh& m) { std::swap(m.indices[1], m.indices[2]); }},
        {"index out of range", [](TriangleMesh& m) { m.indices[0] = 7; }},
        {"index count not a multiple of three", [](TriangleMesh& m) { m.indices.push_back(0); }},
        {"vertex not of the region",
         [](TriangleMesh& m) {
             m.vertices[2] = {2, 2.5};
         }},
        {"zero-area triangle added",
         [](TriangleMesh& m) {
             m.vertices.push_back({1, 0});
             m.indices.insert(m.indices.end(), {0, 4, 1});
         }},
        {"overlapping cover with the boundary right",
         [](TriangleMesh& m) {
             // Both diagonals' triangles: every boundary edge once, area doubled.
             m.indices.insert(m.indices.end(), {0, 1, 3, 1, 2, 3});
         }},
    };
    for (const auto& [name, fault] : faults) {
        TriangleMesh mesh = SquareMesh();
        fault(mesh);
        const auto result = CheckMesh(Square(), mesh);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_FALSE(result.message.empty()) << name;
    }
}

TEST(CheckMesh, RejectsTrianglesOutsideTheRegion) {
    // An L-shaped ring covered by its bounding square's triangles has the right
    // vertices but an edge on the wrong side.
    CGeoCurve ring;
    for (const CGeoPoint& point :
         std::vector<CGeoPoint>{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}})
        ring.AddPoint(point);
    TriangleMesh mesh;
    mesh.vertices = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    mesh.indices = {0, 1, 2, 0, 2, 4, 0, 4, 5, 2, 3, 4};
    EXPECT_FALSE(CheckMesh(ring, mesh).ok);
}

TEST(CheckMesh, RegionsWithHolesNeedTheHoleLeftOpen) {
    CGeoPolygonSet region;
    const int polygon = region.AddPolygon(Square());
    CGeoCurve hole;
    for (const CGeoPoint& point :
         std::vector<CGeoPoint>{{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}, {0.5, 0.5}})
        hole.AddPoint(point);
    region.AddHole(polygon, hole);
    // The square's two triangles cover the hole too.
    EXPECT_FALSE(CheckMesh(region, SquareMesh()).ok);
}

// A thin frame far from the origin: the rings' areas are near 1e10 and cancel down
// to about 0.4, so each ring's area rounded on its own would already be off by more
// than the check allows.
TEST(CheckMesh, AcceptsAThinFrameWhoseRingAreasNearlyCancel) {
    const double low = 1e5, high = 2e5, inset = 1e-6;
    CGeoPolygonSet region;
    CGeoCurve outer;
    for (const CGeoPoint& point :
         std::vector<CGeoPoint>{{low, low}, {high, low}, {high, high}, {low, high}, {low, low}})
        outer.AddPoint(point);
    CGeoCurve hole;
    const double in = low + inset, out = high - inset;
    for (const CGeoPoint& point :
         std::vector<CGeoPoint>{{in, in}, {in, out}, {out, out}, {out, in}, {in, in}})
        hole.AddPoint(point);
    region.AddHole(region.AddPolygon(outer), hole);
    // Each side of the frame is two triangles between its outer and inner edge.
    TriangleMesh mesh;
    mesh.vertices = {{low, low}, {high, low}, {high, high}, {low, high},
                     {in, in},   {out, in},   {out, out},   {in, out}};
    for (int side = 0; side < 4; ++side) {
        const int next = (side + 1) % 4;
        mesh.indices.insert(mesh.indices.end(), {side, next, 4 + next, side, 4 + next, 4 + side});
    }
    const auto result = CheckMesh(region, mesh);
    EXPECT_TRUE(result.ok) << result.message;
}

}  // namespace
