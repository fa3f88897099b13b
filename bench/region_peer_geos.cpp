// GEOS (C API) on the region workloads.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <memory>

#include "region_pairs.h"

namespace {

struct ContextCloser {
    void operator()(GEOSContextHandle_t context) const { GEOS_finish_r(context); }
};
using Context = std::unique_ptr<GEOSContextHandle_HS, ContextCloser>;

struct GeometryDeleter {
    GEOSContextHandle_t context;
    void operator()(GEOSGeometry* geometry) const { GEOSGeom_destroy_r(context, geometry); }
};
using Geometry = std::unique_ptr<GEOSGeometry, GeometryDeleter>;

Geometry ToPolygon(GEOSContextHandle_t context, const bench::Ring& ring) {
    GEOSCoordSequence* sequence =
        GEOSCoordSeq_create_r(context, static_cast<unsigned>(ring.size()), 2);
    for (size_t i = 0; i < ring.size(); ++i) {
        GEOSCoordSeq_setXY_r(context, sequence, static_cast<unsigned>(i), ring[i].x, ring[i].y);
    }
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(context, sequence);
    return Geometry(GEOSGeom_createPolygon_r(context, shell, nullptr, 0), GeometryDeleter{context});
}

using GeosOperation = GEOSGeometry* (*)(GEOSContextHandle_t, const GEOSGeometry*,
                                        const GEOSGeometry*);

template <GeosOperation Operation>
void RegionOperation(benchmark::State& state, const char* shape) {
    const Context context(GEOS_init_r());
    const auto [ringA, ringB] = bench::RegionPair(shape);
    const Geometry a = ToPolygon(context.get(), ringA);
    const Geometry b = ToPolygon(context.get(), ringB);
    for (auto _ : state) {
        const Geometry result(Operation(context.get(), a.get(), b.get()),
                              GeometryDeleter{context.get()});
        benchmark::DoNotOptimize(result.get());
    }
}

void UnionWorkload(benchmark::State& state, const char* shape) {
    RegionOperation<GEOSUnion_r>(state, shape);
}
void DifferenceWorkload(benchmark::State& state, const char* shape) {
    RegionOperation<GEOSDifference_r>(state, shape);
}

}  // namespace

BENCHMARK_CAPTURE(UnionWorkload, stars, "stars")
    ->Name("RegionUnion/geos/stars")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnionWorkload, combs, "combs")
    ->Name("RegionUnion/geos/combs")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DifferenceWorkload, stars, "stars")
    ->Name("RegionDifference/geos/stars")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DifferenceWorkload, combs, "combs")
    ->Name("RegionDifference/geos/combs")
    ->Unit(benchmark::kMillisecond);
