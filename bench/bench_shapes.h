// The workloads' shapes, shared by our benchmarks and the peers' so that both see
// exactly the same coordinates.
#pragma once

#include <kestrelle/geo_curve.h>

#include <vector>

namespace bench {

struct XY {
    double x;
    double y;
};
using Ring = std::vector<XY>;  // closed: the last vertex repeats the first

// Star-shaped ring of n vertices (n - 1 corners), radii alternating 1 and 0.6,
// counter-clockwise.
Ring StarRing(int n);
// Query points for the point-in-curve workload, inside and outside the star.
std::vector<XY> StarQueries();

// Two rings of n vertices each (radius about 100), counter-clockwise, that overlap
// with a few proper crossings and no crossing at a vertex. The first vertex of the
// first ring lies outside the second.
Ring OverlapRingA(int n);
Ring OverlapRingB(int n);

// A closed curve of about n vertices that runs out along a wave and back along the
// mirrored wave, crossing itself `crossings` times in mirrored order.
Ring SelfCrossingRing(int n, int crossings);

// A square outer ring with `holes` small square holes on a grid (all closed,
// counter-clockwise).
std::vector<Ring> HoledSquare(int holes);

CGeoCurve ToCurve(const Ring& ring);

// Sizes of the growth series.
inline constexpr int kSmall = 1000;
inline constexpr int kMedium = 10000;
inline constexpr int kLarge = 100000;

}  // namespace bench
