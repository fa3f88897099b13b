// Set operations of regions on the named input pairs; the peers' versions of the
// same workloads are in the region_peer_*.cpp files.
#include <benchmark/benchmark.h>
#include <kestrelle/regions/region_operations.h>

#include "region_fixtures.h"
#include "region_pairs.h"

namespace {

using kestrelle::regions::Difference;
using kestrelle::regions::Normalise;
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

// Long edges crowded at one height, n vertices: the pair search should grow as
// n log n here too.
void NormaliseCrowdedTeeth(benchmark::State& state) {
    const CGeoPolygonSet region = regions_test::CrowdedTeeth(static_cast<int>(state.range(0)) / 4);
    for (auto _ : state) {
        const CGeoPolygonSet result = Normalise(region, kestrelle::regions::FillRule::EvenOdd);
        benchmark::DoNotOptimize(result.GetRingCount());
    }
}
BENCHMARK(NormaliseCrowdedTeeth)
    ->Name("RegionNormalise.CrowdedTeeth/kestrelle")
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool registered = bench::RegisterRegionWorkloads(
    "kestrelle", RegionOperation<Union>, RegionOperation<Difference>);

}  // namespace
