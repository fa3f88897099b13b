// GEOS (C API) on the region workloads.
#include <benchmark/benchmark.h>

#include "geos_support.h"
#include "region_pairs.h"

namespace {

using bench::geos::Context;
using bench::geos::Geometry;
using bench::geos::GeometryDeleter;
using bench::geos::ToPolygon;

using GeosOperation = GEOSGeometry* (*)(GEOSContextHandle_t, const GEOSGeometry*,
                                        const GEOSGeometry*);

// GEOSUnion_r and GEOSDifference_r share one signature, so they can be template arguments
// directly, without wrappers.
template <GeosOperation Operation>
void RegionOperation(benchmark::State& state, const char* shape) {
    // Must stay the first local: the geometries below are destroyed through this context, before
    // it is closed.
    const Context context(GEOS_init_r());
    const auto [ringA, ringB] = bench::RegionPair(shape);
    const Geometry a = ToPolygon(context.get(), ringA);
    const Geometry b = ToPolygon(context.get(), ringB);
    for (auto _ : state) {
        // Owned per iteration, so freeing the result is timed too.
        const Geometry result(Operation(context.get(), a.get(), b.get()),
                              GeometryDeleter{context.get()});
        benchmark::DoNotOptimize(result.get());
    }
}

// Each instantiation converts to a RegionWorkload function pointer; the registration runs before
// main.
[[maybe_unused]] const bool registered = bench::RegisterRegionWorkloads(
    "geos", RegionOperation<GEOSUnion_r>, RegionOperation<GEOSDifference_r>);

}  // namespace
