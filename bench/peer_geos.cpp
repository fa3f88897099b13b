// GEOS (C API) on the same shapes: difference for subtraction.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <memory>

#include "bench_shapes.h"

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

double Area(GEOSContextHandle_t context, const GEOSGeometry* geometry) {
    double area = 0.0;
    GEOSArea_r(context, geometry, &area);
    return area;
}

void Difference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Context context(GEOS_init_r());
    const Geometry a = ToPolygon(context.get(), bench::OverlapRingA(n));
    const Geometry b = ToPolygon(context.get(), bench::OverlapRingB(n));
    {
        const Geometry check(GEOSDifference_r(context.get(), a.get(), b.get()),
                             GeometryDeleter{context.get()});
        CGeoCurve ours = bench::ToCurve(bench::OverlapRingA(n));
        ours.Subtract(bench::ToCurve(bench::OverlapRingB(n)));
        const double area = Area(context.get(), check.get());
        if (std::fabs(area - ours.GetArea()) > 1e-3 * area) {
            state.SkipWithError("GEOS difference and Subtract disagree on the area");
            return;
        }
    }
    for (auto _ : state) {
        const Geometry result(GEOSDifference_r(context.get(), a.get(), b.get()),
                              GeometryDeleter{context.get()});
        benchmark::DoNotOptimize(result.get());
    }
}

}  // namespace

BENCHMARK(Difference)
    ->Name("Subtract/geos")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge)
    ->Unit(benchmark::kMicrosecond);
