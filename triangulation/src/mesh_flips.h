// Edge flips on a triangle mesh: removing the zero-area triangles that collinear
// vertices leave, and the Delaunay flips of the quality option.
#pragma once

#include <vector>

#include "kestrelle/geo_point.h"
#include "kestrelle/triangulation/triangulation.h"

namespace kestrelle::triangulation::detail {

// Triangles with their neighbours: corner k of triangle t is indices[3t + k], its
// edge k runs from corner k to corner k + 1, and twins[3t + k] is the edge of the
// neighbour that runs the other way, or -1 on the boundary.
class FlipMesh {
  public:
    FlipMesh(const std::vector<CGeoPoint>& points, std::vector<int>& indices);

    // Flips away every listed triangle whose corners are collinear; fails when one
    // has no neighbour to flip with.
    TriangulationResult RemoveFlatTriangles(const std::vector<int>& flat);
    // Lawson's flips until no edge between two triangles has the far corner of one
    // strictly inside the other's circumcircle. Boundary edges have no twin and stay.
    void MakeDelaunay();

  private:
    const CGeoPoint& Corner(int edge) const;
    int Vertex(int edge) const { return m_indices[static_cast<size_t>(edge)]; }
    bool IsFlat(int triangle) const;
    // Replaces the edge between the two triangles by the other diagonal of their
    // quadrilateral.
    void Flip(int edge);
    void Link(int edge, int twin);

    const std::vector<CGeoPoint>& m_points;
    std::vector<int>& m_indices;
    std::vector<int> m_twins;
};

}  // namespace kestrelle::triangulation::detail
