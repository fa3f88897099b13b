// GEOS (C API) on the same shapes: difference for subtraction, and noding of a
// ring's line for self-intersection splitting.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "geos_support.h"
#include "sized_workloads.h"

namespace {

using bench::geos::Context;
using bench::geos::Geometry;
using bench::geos::GeometryDeleter;
using bench::geos::ToPolygon;
using bench::geos::ToSequence;

// GEOS returns the area through the pointer and its status as the result. The status is not read,
// so on failure the value stays at 0 if GEOS wrote nothing.
double Area(GEOSContextHandle_t context, const GEOSGeometry* geometry) {
    double area = 0.0;
    GEOSArea_r(context, geometry, &area);
    return area;
}

void Difference(benchmark::State& state, bench::RingPairShape shape) {
    const int n = static_cast<int>(state.range(0));
    // Declared first so that it is destroyed last: the deleters of a, b and every result still
    // need it.
    const Context context(GEOS_init_r());
    const Geometry a = ToPolygon(context.get(), shape.first(n));
    const Geometry b = ToPolygon(context.get(), shape.second(n));
    {
        // The extra block frees the check geometry before timing starts.
        const Geometry check(GEOSDifference_r(context.get(), a.get(), b.get()),
                             GeometryDeleter{context.get()});
        CGeoCurve ours = bench::ToCurve(shape.first(n));
        ours.Subtract(bench::ToCurve(shape.second(n)));
        const double area = Area(context.get(), check.get());
        // Relative to GEOS's area: at 500, a difference above 0.5 is reported as a disagreement.
        if (std::fabs(area - ours.GetArea()) > 1e-3 * area) {
            state.SkipWithError("GEOS difference and Subtract disagree on the area");
            return;
        }
    }
    for (auto _ : state) {
        // The result is freed at the end of each iteration, so its destruction is measured along
        // with the operation.
        const Geometry result(GEOSDifference_r(context.get(), a.get(), b.get()),
                              GeometryDeleter{context.get()});
        benchmark::DoNotOptimize(result.get());
    }
}

// The ring becomes a linestring rather than a polygon, because noding works on lines: GEOSNode_r
// splits them wherever they cross and returns the pieces. The line takes over the sequence, so
// only the line needs an owner. It is built once, outside the timed loop.
void Node(benchmark::State& state, bench::Ring (*shape)(int)) {
    const Context context(GEOS_init_r());
    const Geometry line(
        GEOSGeom_createLineString_r(
            context.get(), ToSequence(context.get(), shape(static_cast<int>(state.range(0))))),
        GeometryDeleter{context.get()});
    for (auto _ : state) {
        const Geometry noded(GEOSNode_r(context.get(), line.get()), GeometryDeleter{context.get()});
        benchmark::DoNotOptimize(noded.get());
    }
}

// Runs during static initialization. The subtraction shapes are the leading entries of the table,
// the same ones the Boost peer takes.
const bool kRegistered = [] {
    for (int k = 0; k < bench::kSubtractionShapesWithPeers; ++k) {
        const bench::RingPairShape& shape = bench::kSubtractionShapes[k];
        bench::RegisterSized("geos", std::string("Subtract.") + shape.name, Difference, shape);
    }
    // Split workloads take a single ring generator, so they go through Node instead of Difference
    // and pass the function itself as the extra argument.
    bench::RegisterSized("geos", "Split.FewCrossings", Node, bench::FewSelfCrossings);
    bench::RegisterSized("geos", "Split.SteepWave", Node, bench::SteepWave);
    return true;
}();

}  // namespace
