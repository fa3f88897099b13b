#include "region_pairs.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace bench {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A star ring whose radius waves 500 times around the centre, with the phase given.
Ring WavyStar(int n, double phase, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> angles(static_cast<size_t>(n - 1));
    for (double& angle : angles) angle = 2.0 * kPi * unit(random);
    std::sort(angles.begin(), angles.end());
    Ring ring;
    for (double angle : angles) {
        const double r =
            100.0 * (1.0 + 0.05 * std::sin(500.0 * angle + phase)) + 0.01 * (unit(random) - 0.5);
        ring.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    ring.push_back(ring.front());
    return ring;
}

}  // namespace

std::pair<Ring, Ring> RandomStarPair(int n) {
    return {WavyStar(n, 0.0, 1), WavyStar(n, 0.5 * kPi, 2)};
}

std::pair<Ring, Ring> InterleavedCombs(int n) {
    const int teeth = n / 4;
    Ring lower, upper;
    // Lower comb: base 0 <= y <= 1, teeth [2i, 2i + 1] up to y = 8.5; traced
    // counter-clockwise from the base's left end along the bottom.
    lower.push_back({0.0, 0.0});
    lower.push_back({2.0 * teeth, 0.0});
    lower.push_back({2.0 * teeth, 1.0});
    for (int i = teeth - 1; i >= 0; --i) {
        const double x = 2.0 * i;
        lower.push_back({x + 1.0, 1.0});
        lower.push_back({x + 1.0, 8.5});
        lower.push_back({x, 8.5});
        lower.push_back({x, 1.0});
    }
    lower.push_back({0.0, 0.0});
    // Upper comb: base 9 <= y <= 10, teeth [2i + 1.2, 2i + 1.8] down to y = 0.5.
    upper.push_back({2.0 * teeth, 10.0});
    upper.push_back({0.0, 10.0});
    for (int i = 0; i < teeth; ++i) {
        const double x = 2.0 * i + 1.2;
        if (i == 0) upper.push_back({0.0, 9.0});
        upper.push_back({x, 9.0});
        upper.push_back({x, 0.5});
        upper.push_back({x + 0.6, 0.5});
        upper.push_back({x + 0.6, 9.0});
    }
    upper.push_back({2.0 * teeth, 9.0});
    upper.push_back(upper.front());
    return {lower, upper};
}

std::pair<Ring, Ring> SlantedCombs(int n) {
    constexpr double kHeight = 50.0;
    const int teeth = n / 4;
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> wobble(-0.5e-4, 0.5e-4);
    // The x offset of a tooth's edge at height y above the lower base's top, y = 1.
    const auto lean = [&](double y) { return (y - 1.0) * (1.0 + wobble(random)); };
    Ring lower, upper;
    // Lower comb: base 0 <= y <= 1, teeth starting at [2i, 2i + 1] on its top and
    // leaning right up to y = 1 + kHeight.
    const double top = 1.0 + kHeight;
    lower.push_back({0.0, 0.0});
    lower.push_back({2.0 * teeth, 0.0});
    lower.push_back({2.0 * teeth, 1.0});
    for (int i = teeth - 1; i >= 0; --i) {
        const double x = 2.0 * i;
        const double shift = lean(top);
        lower.push_back({x + 1.0, 1.0});
        lower.push_back({x + 1.0 + shift, top});
        lower.push_back({x + shift, top});
        lower.push_back({x, 1.0});
    }
    lower.push_back({0.0, 0.0});
    // Upper comb: base from y = top + 0.5 up by 1, teeth leaning the same way
    // between the lower comb's, [2i + 1.2, 2i + 1.8] where they cross y = 1, down to
    // y = 0.5 inside the lower comb's base.
    const double baseLow = top + 0.5, baseHigh = baseLow + 1.0;
    const double left = lean(baseLow) - 1.0, right = 2.0 * teeth + kHeight + 2.0;
    upper.push_back({right, baseHigh});
    upper.push_back({left, baseHigh});
    upper.push_back({left, baseLow});
    for (int i = 0; i < teeth; ++i) {
        const double x = 2.0 * i + 1.2;
        const double high = lean(baseLow), low = -0.5 * (1.0 + wobble(random));
        upper.push_back({x + high, baseLow});
        upper.push_back({x + low, 0.5});
        upper.push_back({x + 0.6 + low, 0.5});
        upper.push_back({x + 0.6 + high, baseLow});
    }
    upper.push_back({right, baseLow});
    upper.push_back(upper.front());
    return {lower, upper};
}

std::pair<Ring, Ring> RegionPair(const std::string& shape) {
    if (shape == "stars") return RandomStarPair(kRegionVertices);
    if (shape == "diagonals") return SlantedCombs(kRegionVertices);
    return InterleavedCombs(kRegionVertices);
}

CGeoPolygonSet ToPolygonSet(const Ring& ring) {
    CGeoPolygonSet set;
    set.AddPolygon(ToCurve(ring));
    return set;
}

bool RegisterRegionWorkloads(const char* library, RegionWorkload unionWorkload,
                             RegionWorkload differenceWorkload) {
    const std::pair<const char*, RegionWorkload> operations[] = {
        {"RegionUnion", unionWorkload}, {"RegionDifference", differenceWorkload}};
    for (const auto& [operation, workload] : operations) {
        for (const char* shape : {"stars", "combs", "diagonals"}) {
            benchmark::RegisterBenchmark(
                (std::string(operation) + "/" + library + "/" + shape).c_str(), workload, shape)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}

}  // namespace bench
