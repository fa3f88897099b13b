#include "bench_shapes.h"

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
        const double angle = startAngle + 2.0 * kPi * (i + 0.5) / corners;
        const double r = radius(i, angle);
        ring.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    ring.push_back(ring.front());
    return ring;
}

}  // namespace

Ring StarRing(int n) {
    return PolarRing(n, 0.0, 0.0, 0.0, [](int i, double) { return i % 2 == 0 ? 1.0 : 0.6; });
}

std::vector<XY> StarQueries() {
    std::vector<XY> queries;
    unsigned state = 12345u;
    for (int i = 0; i < 64; ++i) {
        state = state * 1103515245u + 12345u;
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
    const int samples = n / 2 - 1;
    const double length = 10.0;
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

std::vector<Ring> HoledSquare(int holes) {
    int side = 1;
    while (side * side < holes) ++side;
    const double size = side * 3.0 + 1.0;
    std::vector<Ring> rings;
    rings.push_back({{0, 0}, {size, 0}, {size, size}, {0, size}, {0, 0}});
    for (int k = 0; k < holes; ++k) {
        const double x = 1.0 + 3.0 * (k % side) + 0.01 * (k % 7);
        const double y = 1.0 + 3.0 * (k / side) + 0.01 * (k % 5);
        rings.push_back({{x, y}, {x + 1.5, y}, {x + 1.5, y + 1.5}, {x, y + 1.5}, {x, y}});
    }
    return rings;
}

CGeoCurve ToCurve(const Ring& ring) {
    CGeoCurve curve;
    for (const XY& p : ring) curve.AddPoint(CGeoPoint(p.x, p.y));
    return curve;
}

}  // namespace bench
