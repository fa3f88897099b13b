// Clipper 6.4 on the region workloads. Clipper works on 64-bit integer
// coordinates: the inputs are scaled by 1e8 and rounded.
#include <benchmark/benchmark.h>

#include <cmath>
#include <polyclipping/clipper.hpp>

#include "region_pairs.h"

namespace {

constexpr double kScale = 1e8;

ClipperLib::Path ToPath(const bench::Ring& ring) {
    ClipperLib::Path path;
    // Clipper's paths are closed implicitly: the repeated last vertex is left out.
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(ring[i].x * kScale)),
                          static_cast<ClipperLib::cInt>(std::llround(ring[i].y * kScale)));
    }
    return path;
}

template <ClipperLib::ClipType Operation>
void RegionOperation(benchmark::State& state, const char* shape) {
    const auto [ringA, ringB] = bench::RegionPair(shape);
    const ClipperLib::Path a = ToPath(ringA);
    const ClipperLib::Path b = ToPath(ringB);
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPath(a, ClipperLib::ptSubject, true);
        clipper.AddPath(b, ClipperLib::ptClip, true);
        ClipperLib::PolyTree result;
        clipper.Execute(Operation, result, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(result.Total());
    }
}

[[maybe_unused]] const bool registered = bench::RegisterRegionWorkloads(
    "clipper", RegionOperation<ClipperLib::ctUnion>, RegionOperation<ClipperLib::ctDifference>);

}  // namespace
