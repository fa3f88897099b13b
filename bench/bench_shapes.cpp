/*
 * Generates the benchmark input rings from formulas and fixed-seed random numbers, so a given size
 * yields the same shape on each run. Round shapes come from one polar helper that closes the ring
 * itself, while zigzags, combs and battlements list open corners and pass them to Closed, which
 * settles the orientation and repeats the first vertex. Small wrappers fix the remaining
 * parameters, leaving functions of the size alone that the two tables can pair by pointer. ToCurve
 * turns a ring into a library curve, and the byte helpers compute the input sizes shown in
 * benchmark labels.
 */
#include "bench_shapes.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Ring of n vertices on a closed polar curve, starting at the given angle.
template <class Radius>
Ring PolarRing(int n, double cx, double cy, double startAngle, Radius radius) {
    Ring ring;
    const int corners = n - 1;
    for (int i = 0; i < corners; ++i) {
        // Corners sit half a step past the start angle: n = 5 from angle 0 gives four corners at
        // 45, 135, 225 and 315 degrees.
        const double angle = startAngle + 2.0 * kPi * (i + 0.5) / corners;
        const double r = radius(i, angle);
        ring.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    // Copying the first vertex, rather than computing it again at a full turn, makes the closure
    // exact. It needs at least one corner, so n must be 2 or more.
    ring.push_back(ring.front());
    return ring;
}

}  // namespace

Ring StarRing(int n) {
    // With an even n the number of corners is odd, so the last and first corners both have radius
    // 1: for n = 1000 these are corners 998 and 0.
    return PolarRing(n, 0.0, 0.0, 0.0, [](int i, double) { return i % 2 == 0 ? 1.0 : 0.6; });
}

std::vector<XY> StarQueries() {
    std::vector<XY> queries;
    unsigned state = 12345u;
    for (int i = 0; i < 64; ++i) {
        state = state * 1103515245u + 12345u;
        // Dropping the low 8 of 32 bits leaves 24, and dividing by 2^24 gives a value in [0, 1).
        // Queries then fall in a square from -1.2 to 1.2, a little larger than the star.
        const double u = static_cast<double>(state >> 8) / 16777216.0;
        state = state * 1103515245u + 12345u;
        const double v = static_cast<double>(state >> 8) / 16777216.0;
        queries.push_back({2.4 * u - 1.2, 2.4 * v - 1.2});
    }
    return queries;
}

Ring OverlapRingA(int n) {
    return PolarRing(n, 0.0, 0.0, kPi, [](int, double) { return 100.0; });
}

Ring OverlapRingB(int n) {
    return PolarRing(n, 60.0, 30.0, 0.25,
                     [](int, double angle) { return 100.0 + 8.0 * std::sin(5.0 * angle); });
}

Ring SelfCrossingRing(int n, int crossings) {
    // Each direction gets n / 2 - 1 samples, and the two ends and the closing vertex add three: n
    // = 1000 gives 1001 vertices.
    const int samples = n / 2 - 1;
    const double length = 10.0;
    // One more half-wave than crossings: 9 half-waves have 8 interior zeros, and there the wave
    // meets its mirror image.
    const double waves = crossings + 1;
    Ring ring;
    ring.push_back({0.0, 0.0});
    for (int i = 0; i < samples; ++i) {
        const double x = length * (i + 0.5) / samples;
        ring.push_back({x, std::sin(kPi * waves * x / length)});
    }
    ring.push_back({length, 0.0});
    for (int i = samples - 1; i >= 0; --i) {
        const double x = length * (i + 0.5) / samples;
        ring.push_back({x, -std::sin(kPi * waves * x / length)});
    }
    ring.push_back(ring.front());
    return ring;
}

Ring FewSelfCrossings(int n) { return SelfCrossingRing(n, 8); }
Ring SteepWave(int n) { return SelfCrossingRing(n, n / 16); }

std::vector<Ring> HoledSquare(int holes) {
    // Finds the smallest square grid that fits the holes: 1000 holes need side 32, and the outer
    // square is then 97 wide.
    int side = 1;
    while (side * side < holes) ++side;
    const double size = side * 3.0 + 1.0;
    std::vector<Ring> rings;
    rings.push_back({{0, 0}, {size, 0}, {size, size}, {0, size}, {0, 0}});
    for (int k = 0; k < holes; ++k) {
        // The small offsets depend on k, so neighbours in a row do not have their horizontal edges
        // on one line. At most 0.06, they leave the 1.5 wide holes well apart on a pitch of 3.
        const double x = 1.0 + 3.0 * (k % side) + 0.01 * (k % 7);
        const double y = 1.0 + 3.0 * (k / side) + 0.01 * (k % 5);
        rings.push_back({{x, y}, {x + 1.5, y}, {x + 1.5, y + 1.5}, {x, y + 1.5}, {x, y}});
    }
    return rings;
}

namespace {

// A uniform number in [0, 1) from a linear congruential generator, the same on
// every platform.
double NextUniform(unsigned& state) {
    state = state * 1103515245u + 12345u;
    return static_cast<double>(state >> 8) / 16777216.0;
}

// The ring closed and made counter-clockwise (its shoelace area positive).
Ring Closed(Ring ring) {
    double twiceArea = 0.0;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        twiceArea += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
    }
    // Adds the edge from the last vertex back to the first, which the loop leaves out because the
    // ring is still open here.
    twiceArea += ring.back().x * ring.front().y - ring.front().x * ring.back().y;
    // Reversal has to come before closing, and it makes the former last vertex the first one.
    if (twiceArea < 0.0) std::reverse(ring.begin(), ring.end());
    ring.push_back(ring.front());
    return ring;
}

}  // namespace

Ring ZigzagRing(int n, double dx, double dy) {
    // Two base corners and the closing vertex take the other three: n = 1000 has 997 vertices
    // along the top.
    const int top = n - 3;
    Ring ring;
    for (int i = 0; i < top; ++i) ring.push_back({dx + i / double(top), dy + i % 2});
    ring.push_back({dx + (top - 1) / double(top), dy - 1.0});
    ring.push_back({dx, dy - 1.0});
    return Closed(ring);
}

Ring CombRing(int n, double x0, double baseY, double height, double width) {
    // Four vertices per tooth plus three for the base and closure. The division rounds down, so n
    // = 1000 gives 249 teeth and 999 vertices.
    const int teeth = (n - 3) / 4;
    // The base lies on the side away from the teeth, whichever way they point.
    const double below = height > 0.0 ? -2.0 : 2.0;
    Ring ring;
    for (int k = 0; k < teeth; ++k) {
        const double left = x0 + k;
        const double right = left + width;
        ring.push_back({left, baseY});
        ring.push_back({left, baseY + height});
        ring.push_back({right, baseY + height});
        ring.push_back({right, baseY});
    }
    ring.push_back({x0 + teeth, baseY + below});
    ring.push_back({x0, baseY + below});
    return Closed(ring);
}

Ring DenseCombA(int n) { return CombRing(n, 0.0, 0.0, 10.0, 0.5); }
// Shifted by a quarter pitch, tooth 0 covers x from 0.25 to 0.75 against 0 to 0.5 in the first
// comb. Its base, from y = 3 to 5, cuts through the first comb's teeth.
Ring DenseCombB(int n) { return CombRing(n, 0.25, 5.0, 10.0, 0.5); }

Ring InterleavedCombA(int n) { return CombRing(n, 0.0, 0.0, 10.0, 0.5); }
// Teeth hang from y = 12 down to 5 and span 0.45 to 1.05, so each overlaps the teeth beside the
// gap 0.5 to 1 by 0.05. The base stays above the first comb's tops at 10.
Ring InterleavedCombB(int n) { return CombRing(n, 0.45, 12.0, -7.0, 0.6); }

Ring BattlementRing(int n, double dx) {
    const int merlons = (n - 3) / 4;
    const double step = 0.5 / merlons;
    Ring ring;
    for (int k = 0; k < merlons; ++k) {
        const double left = dx + 2 * k * step;
        ring.push_back({left, 0.0});
        ring.push_back({left, 1.0});
        ring.push_back({left + step, 1.0});
        ring.push_back({left + step, 0.0});
    }
    ring.push_back({dx + 1.0, -1.0});
    ring.push_back({dx, -1.0});
    return Closed(ring);
}

Ring LobedRing(int n) {
    // One lobe per 40 vertices, but at least 4: n = 1000 gives 25.
    const double lobes = std::max(4, n / 40);
    return PolarRing(n, 0.0, 0.0, 0.1,
                     [lobes](int, double angle) { return 100.0 + 2.0 * std::sin(lobes * angle); });
}

std::vector<Ring> RandomlyHoledCircle(int outerVertices) {
    const int holes = outerVertices / 5;
    constexpr double cell = 4.0;
    // Sized so that the cells of the wanted holes cover 0.8 squared, or 64%, of the circle. The
    // test below accepts cell centres out to 0.9 of the radius, about 81%, which leaves cells to
    // spare.
    const double radius = std::sqrt(holes * cell * cell / kPi) / 0.8;
    std::vector<Ring> rings;
    rings.push_back(
        PolarRing(outerVertices, 0.0, 0.0, 0.0, [radius](int, double) { return radius; }));
    unsigned state = 2024u;
    const int side = static_cast<int>(2.0 * radius / cell);
    // The list already contains the outer circle, so the limit is holes + 1 rings.
    for (int row = 0; row < side && static_cast<int>(rings.size()) <= holes; ++row) {
        for (int column = 0; column < side && static_cast<int>(rings.size()) <= holes; ++column) {
            const double x = -radius + column * cell;
            const double y = -radius + row * cell;
            if (std::hypot(x + 0.5 * cell, y + 0.5 * cell) > 0.9 * radius) continue;
            // Sides range from 0.5 to 3, and the position uses only what is left of the cell after
            // a 0.2 margin on each side, so holes in neighbouring cells stay at least 0.4 apart.
            // The order of the three draws is part of the shape.
            const double size = 0.5 + 2.5 * NextUniform(state);
            const double left = x + 0.2 + (cell - 0.4 - size) * NextUniform(state);
            const double bottom = y + 0.2 + (cell - 0.4 - size) * NextUniform(state);
            rings.push_back(Closed({{left, bottom},
                                    {left + size, bottom},
                                    {left + size, bottom + size},
                                    {left, bottom + size}}));
        }
    }
    return rings;
}

CGeoCurve ToCurve(const Ring& ring) {
    CGeoCurve curve;
    for (const XY& p : ring) curve.AddPoint(CGeoPoint(p.x, p.y));
    return curve;
}

namespace {

Ring ZigzagA(int n) { return ZigzagRing(n, 0.0, 0.0); }
Ring ZigzagB(int n) { return ZigzagRing(n, 0.37 / (n - 3), 0.1); }
Ring BattlementA(int n) { return BattlementRing(n, 0.0); }
// Half a merlon's width, so each merlon shares half of its top edge with one of the first ring.
// The integer division must match the merlon count in BattlementRing.
Ring BattlementB(int n) { return BattlementRing(n, 0.25 / ((n - 3) / 4)); }

}  // namespace

const RingPairShape kCrossingShapes[5] = {
    {"Rings", OverlapRingA, OverlapRingB},
    {"SteepZigzags", ZigzagA, ZigzagB},
    {"DenseCombs", DenseCombA, DenseCombB},
    {"InterleavedCombs", InterleavedCombA, InterleavedCombB},
    {"CollinearEdges", BattlementA, BattlementB},
};

// Order matters: the peers run only the leading kSubtractionShapesWithPeers entries.
const RingPairShape kSubtractionShapes[4] = {
    {"Rings", OverlapRingA, OverlapRingB},
    {"InterleavedCombs", InterleavedCombA, InterleavedCombB},
    {"DenseCombs", DenseCombA, DenseCombB},
    {"ManyPieces", OverlapRingA, LobedRing},
};

double VertexBytes(const std::vector<Ring>& rings) {
    double bytes = 0.0;
    for (const Ring& ring : rings) bytes += VertexBytes(ring);
    return bytes;
}

double VertexBytes(const Ring& ring) {
    // Counts the size of the library's point type, since the benchmarks run on curves rather than
    // on these rings.
    return static_cast<double>(ring.size() * sizeof(CGeoPoint));
}

double CapacityBytes(int vertexCount) {
    // Rounds up to a whole step of 100: 1000 stays 1000, 1001 becomes 1100 and 0 stays 0.
    const int slots = (vertexCount + 99) / 100 * 100;
    return static_cast<double>(slots) * static_cast<double>(sizeof(CGeoPoint));
}

double CapacityBytes(const Ring& ring) { return CapacityBytes(static_cast<int>(ring.size())); }

double CapacityBytes(const std::vector<Ring>& rings) {
    double bytes = 0.0;
    for (const Ring& ring : rings) bytes += CapacityBytes(ring);
    return bytes;
}

std::string InputBytesLabel(double vertexBytes, double capacityBytes) {
    // Converted to integers first, because to_string on a double would append decimals.
    return "input bytes " + std::to_string(static_cast<long long>(vertexBytes)) + " capacity " +
           std::to_string(static_cast<long long>(capacityBytes));
}

std::string InputBytesLabel(const std::vector<Ring>& rings) {
    return InputBytesLabel(VertexBytes(rings), CapacityBytes(rings));
}

}  // namespace bench
