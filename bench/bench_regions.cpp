// Set operations of regions on the named input pairs; the peers' versions of the
// same workloads are in the region_peer_*.cpp files.
#include <benchmark/benchmark.h>
#include <kestrelle/regions/region_operations.h>

#include "region_pairs.h"

namespace {

using kestrelle::regions::Difference;
using kestrelle::regions::Union;

template <CGeoPolygonSet (*Operation)(const CGeoPolygonSet&, const CGeoPolygonSet&,
                                      kestrelle::regions::FillRule)>
void RegionOperation(benchmark::State& state, const char* shape) {
    const auto [ringA, ringB] = bench::RegionPair(shape);
    const CGeoPolygonSet a = bench::ToPolygonSet(ringA);
    const CGeoPolygonSet b = bench::ToPolygonSet(ringB);
    for (auto _ : state) {
        const CGeoPolygonSet result = Operation(a, b, kestrelle::regions::FillRule::EvenOdd);
        benchmark::DoNotOptimize(result.GetRingCount());
    }
}

[[maybe_unused]] const bool registered = bench::RegisterRegionWorkloads(
    "kestrelle", RegionOperation<Union>, RegionOperation<Difference>);

}  // namespace
