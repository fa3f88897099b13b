// Regions for the triangulation tests and benchmarks: random polygons with random
// holes and the families that defeat simpler methods. All valid by construction.
#pragma once

#include <kestrelle/geo_polygon.h>

#include <cstdint>

namespace region_shapes {

// A star-shaped outer ring of outerVertices corners (at least 16 when there are
// holes) at random angles and radii in [0.9, 1], with holeCount star-shaped holes of holeVertices
// corners each, at random places and sizes inside separate cells of a grid.
CGeoPolygonSet RandomRegion(std::uint32_t seed, int outerVertices, int holeCount, int holeVertices);
// A comb: a bar with teeth narrow teeth standing on it (4 teeth + 2 vertices).
CGeoPolygonSet Comb(int teeth);
// A band wound turns times round the origin, vertices spread along both sides.
CGeoPolygonSet Spiral(int vertices, double turns);
// A square whose sides are cut into perSide collinear pieces each.
CGeoPolygonSet CollinearSquare(int perSide);
// A grid of grid x grid diamond holes in a square: each diamond touches its
// neighbours and the outer ring at a shared vertex.
CGeoPolygonSet TouchingHoles(int grid);

}  // namespace region_shapes
