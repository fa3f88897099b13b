// Small builders of test regions: rings from point lists, and the random families
// the comparisons with GEOS run on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kestrelle/geo_polygon.h"

namespace regions_test {

CGeoCurve Ring(std::initializer_list<CGeoPoint> points);
CGeoCurve Ring(const std::vector<CGeoPoint>& points);
// A region of the given rings, each its own polygon (roles do not matter on input).
CGeoPolygonSet Region(std::initializer_list<CGeoCurve> rings);
CGeoCurve Box(double x0, double y0, double x1, double y1);

// A simple star-shaped ring around (cx, cy) with radii in [rMin, rMax].
CGeoCurve RandomStar(uint64_t seed, int vertexCount, double cx, double cy, double rMin,
                     double rMax);
// A ring through random points of a box: crossing itself at random.
CGeoCurve RandomScribble(uint64_t seed, int vertexCount, double size);
// A ring through random points of a coarse integer grid: collinear runs, repeated
// vertices, spikes and touching parts are frequent.
CGeoCurve RandomGridRing(uint64_t seed, int vertexCount, int gridSize);

// A comb of teeth thin teeth 100 long, all within a height of 0.001, and a square
// far away that stretches the set to a height of 200: many long edges crowded at
// one height.
CGeoPolygonSet CrowdedTeeth(int teeth);

// A comb of teeth 1 wide at a pitch of 2 on a base 1 high, each tooth leaning by
// 'lean' (x per y) up to 'height' above the base: long parallel diagonals whose
// boxes overlap those of many others.
CGeoPolygonSet LeaningComb(int teeth, double height, double lean);

// The random families of input regions, by name.
struct Family {
    std::string name;
    CGeoPolygonSet (*make)(uint64_t seed);
};
const std::vector<Family>& RandomFamilies();

// A copy of the set moved by (dx, dy), polygon by polygon.
CGeoPolygonSet Moved(const CGeoPolygonSet& set, double dx, double dy);
// The centre of the bounds of every vertex; the origin for an empty set.
CGeoPoint CentreOf(const CGeoPolygonSet& set);

// Total of the absolute ring areas: a scale for area tolerances.
double RingAreaSum(const CGeoPolygonSet& set);

// Writes an SVG picture (the io module's) of the inputs (outlined, a red, b blue)
// and the result (filled, green), vertices marked, to regions_pictures/<name>.svg
// under the working folder; returns the path.
std::string WritePicture(const std::string& name, const CGeoPolygonSet& a, const CGeoPolygonSet& b,
                         const CGeoPolygonSet& result);

}  // namespace regions_test
