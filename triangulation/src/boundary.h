// The boundary of a region as the sweep and the mesh check read it: distinct
// vertices in sweep order and directed edges with the inside on their left.
#pragma once

#include <string>
#include <vector>

#include "exact_sum.h"
#include "kestrelle/geo_curve.h"
#include "kestrelle/geo_polygon.h"
#include "kestrelle/triangulation/triangulation.h"

namespace kestrelle::triangulation::detail {

// One ring and the turn it must have: counter-clockwise for outers.
struct OrientedRing {
    const CGeoCurve* curve = nullptr;
    bool counterClockwise = true;
};

struct BoundaryEdge {
    int from = 0;
    int to = 0;
};

// Vertex ids follow the sweep order, so that comparing ids compares positions.
struct Boundary {
    std::vector<CGeoPoint> points;
    std::vector<BoundaryEdge> edges;
};

// The sweep's order of the plane: higher first, then further left. It is the
// order of a sweep line tilted by an infinitesimal angle, so no edge is horizontal.
inline bool SweepsBefore(const CGeoPoint& a, const CGeoPoint& b) {
    return a.y > b.y || (a.y == b.y && a.x < b.x);
}

std::vector<OrientedRing> RingsOfRegion(const CGeoPolygonSet& region);
std::vector<OrientedRing> RingsOfPiece(const CGeoCurve& ring);

// Twice the signed area of the ring, compensated; the closing vertex is optional.
double TwiceSignedArea(const CGeoCurve& ring);
// Adds twice the signed area of the ring (negated if asked) to a sum term by term,
// so that areas of rings that nearly cancel are not rounded one by one first.
void AddTwiceSignedArea(const CGeoCurve& ring, bool negate, CompensatedSum& sum);

// Merges equal vertices, orients every ring, drops zero-length edges and cancels
// edges run both ways. Fails on bad coordinates or an edge left covered twice.
TriangulationResult BuildBoundary(const std::vector<OrientedRing>& rings, Boundary& boundary);

// A point as text for messages, with every digit that tells it apart.
std::string Describe(const CGeoPoint& point);

// Id of the vertex at exactly this point, or -1.
int FindVertex(const Boundary& boundary, const CGeoPoint& point);

}  // namespace kestrelle::triangulation::detail
