// Triangulation of the shared workloads: plain and constrained Delaunay.
#include <kestrelle/triangulation/triangulation.h>

#include "triangulation_workloads.h"

namespace {

using kestrelle::triangulation::TriangleMesh;
using kestrelle::triangulation::TriangulateRegion;
using kestrelle::triangulation::TriangulationQuality;

// Both registered variants share this body, and only the quality differs. The mesh starts empty in
// every iteration, so its allocation and release are part of the measured time.
void Triangulate(benchmark::State& state, const CGeoPolygonSet& region,
                 TriangulationQuality quality) {
    for (auto _ : state) {
        TriangleMesh mesh;
        // SkipWithError does not leave the loop by itself, hence the explicit return.
        if (!TriangulateRegion(region, mesh, quality).IsOk()) {
            state.SkipWithError("triangulation failed");
            return;
        }
        benchmark::DoNotOptimize(mesh.indices.data());
    }
}

// Runs during static initialization, before main. Because of the &&, the second registration
// happens only if the first returned true. The flag is false with Plain and true with
// ConstrainedDelaunay.
const bool registered =
    bench::RegisterTriangulation("kestrelle", false,
                                 [](benchmark::State& state, const CGeoPolygonSet& region) {
                                     Triangulate(state, region, TriangulationQuality::Plain);
                                 }) &&
    bench::RegisterTriangulation(
        "kestrelle", true, [](benchmark::State& state, const CGeoPolygonSet& region) {
            Triangulate(state, region, TriangulationQuality::ConstrainedDelaunay);
        });

}  // namespace
