// The workloads' shapes, shared by our benchmarks and the peers' so that both see
// exactly the same coordinates.
#pragma once

#include <kestrelle/geo_curve.h>

#include <string>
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
// The self-crossing families: 8 crossings, and a steep wave of one crossing per 16
// vertices.
Ring FewSelfCrossings(int n);
Ring SteepWave(int n);

// A square outer ring with `holes` small square holes on a grid (all closed,
// counter-clockwise).
std::vector<Ring> HoledSquare(int holes);

// A steep zigzag of n vertices: its top runs between heights dy and dy + 1 in
// steps of about 1/n in x (from dx on), and it closes below at dy - 1.
Ring ZigzagRing(int n, double dx, double dy);
// A comb of n vertices: (n - 3) / 4 teeth on a pitch of 1 from x0 on, each `width`
// wide, rising from baseY by `height` (downwards when negative) from a base 2 deep.
// Its features stay wider than the vertex merge of subtraction at every size.
Ring CombRing(int n, double x0, double baseY, double height, double width);
// Two combs whose teeth overlap their neighbours' teeth and whose bases cross every
// tooth: many crossings and a difference of many pieces.
Ring DenseCombA(int n);
Ring DenseCombB(int n);
// An upward comb and a downward comb whose teeth fill the first's gaps, a little
// wider than them: about n crossings, and the difference is one notched comb.
Ring InterleavedCombA(int n);
Ring InterleavedCombB(int n);
// Battlements of n vertices (merlons of width and gap 1 / (n / 2)), shifted by dx:
// two of them share long collinear stretches of their edges.
Ring BattlementRing(int n, double dx);
// A ring of n vertices round the first overlap ring's centre, its radius wobbling
// about 100 once per 40 vertices: the first overlap ring minus it falls into many
// pieces.
Ring LobedRing(int n);
// A circle of `outerVertices` vertices with outerVertices / 5 small square holes of
// random sizes at random places in the cells of a grid inside it.
std::vector<Ring> RandomlyHoledCircle(int outerVertices);

CGeoCurve ToCurve(const Ring& ring);

// A workload on two rings of about n vertices each.
struct RingPairShape {
    const char* name;
    Ring (*first)(int n);
    Ring (*second)(int n);
};
// The crossing families: overlapping rings with a few crossings, steep zigzags,
// dense and interleaved combs, collinear overlapping edges.
extern const RingPairShape kCrossingShapes[5];
// The subtraction families. The first two (few crossings, interleaved combs) have
// one piece as their difference, which the peers compute too.
extern const RingPairShape kSubtractionShapes[4];
inline constexpr int kSubtractionShapesWithPeers = 2;

// The bytes of the vertices of the rings.
double VertexBytes(const std::vector<Ring>& rings);
// The same for one ring, without copying it into a list: a copy made after the
// timed loop would raise the workload's peak memory.
double VertexBytes(const Ring& ring);
// The bytes of the capacity of a curve of that many vertices, or of the rings as
// curves: whole 100-slot steps, as GetCapacity reports. A curve's block holds one to
// two times its vertices (8 at least), so for many small curves this overstates them.
double CapacityBytes(int vertexCount);
double CapacityBytes(const Ring& ring);
double CapacityBytes(const std::vector<Ring>& rings);
// A benchmark's label carries its input's bytes, of the vertices and of the capacity
// ("input bytes N capacity M"), which bench/run.sh reads to print beside the peak memory. A label,
// not a counter: the CSV output needs the same counters on every row.
std::string InputBytesLabel(double vertexBytes, double capacityBytes);
std::string InputBytesLabel(const std::vector<Ring>& rings);

// Sizes of the growth series.
inline constexpr int kSmall = 1000;
inline constexpr int kMedium = 10000;
inline constexpr int kLarge = 100000;
inline constexpr int kHuge = 1000000;  // the point-in-curve series, up to the memory floor

}  // namespace bench
