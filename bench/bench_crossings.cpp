// Crossing insertion and subtraction on the pair families, and self-intersection
// splitting on waves.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_shapes.h"
#include "sized_workloads.h"

namespace {

// Both index arrays are new on each call, so no iteration inherits entries or storage from the one
// before, and their growth is part of the measured time.
void InsertIntersections(CGeoCurve& curve, const CGeoCurve& other) {
    CIntArray vertices;
    CIntArray segments;
    benchmark::DoNotOptimize(curve.InsertIntersections(other, vertices, segments));
}

// The result replaces the contents of the curve, so its data pointer is what gets handed to the
// optimiser barrier.
void Subtract(CGeoCurve& curve, const CGeoCurve& other) {
    curve.Subtract(other);
    benchmark::DoNotOptimize(curve.GetData());
}

// The operation on a fresh copy of the first ring's curve with the second's, on the
// shape's pair of rings at the state's size.
template <void (*Operation)(CGeoCurve& curve, const CGeoCurve& other)>
void CurvePair(benchmark::State& state, bench::RingPairShape shape) {
    const int n = static_cast<int>(state.range(0));
    const bench::Ring first = shape.first(n);
    const bench::Ring second = shape.second(n);
    const CGeoCurve a = bench::ToCurve(first);
    const CGeoCurve b = bench::ToCurve(second);
    for (auto _ : state) {
        // The operations modify their first argument, so every iteration starts from a copy of the
        // same input. The copy is timed along with the operation.
        CGeoCurve curve(a);
        Operation(curve, b);
    }
    state.SetLabel(
        bench::InputBytesLabel(bench::VertexBytes(first) + bench::VertexBytes(second),
                               bench::CapacityBytes(first) + bench::CapacityBytes(second)));
}

// Splitting writes to a separate array and is called on a const curve, so one source serves all
// iterations without a copy. The loops array is built and destroyed inside the timed body.
void SplitSelfIntersections(benchmark::State& state, bench::Ring (*shape)(int)) {
    const bench::Ring ring = shape(static_cast<int>(state.range(0)));
    const CGeoCurve curve = bench::ToCurve(ring);
    for (auto _ : state) {
        CCurveArray loops;
        curve.SplitSelfIntersections(loops);
        benchmark::DoNotOptimize(loops.GetSize());
    }
    state.SetLabel(bench::InputBytesLabel(bench::VertexBytes(ring), bench::CapacityBytes(ring)));
}

// Initialising this constant runs the registrations during static initialisation. The shape tables
// live in another source file but hold only literals and function addresses, so they are
// constant-initialised and can be read here whatever the order of the files.
const bool kRegistered = [] {
    for (const bench::RingPairShape& shape : bench::kCrossingShapes) {
        bench::RegisterSized("kestrelle", std::string("Crossings.") + shape.name,
                             CurvePair<InsertIntersections>, shape);
    }
    for (const bench::RingPairShape& shape : bench::kSubtractionShapes) {
        bench::RegisterSized("kestrelle", std::string("Subtract.") + shape.name,
                             CurvePair<Subtract>, shape);
    }
    // The crossing count stays at 8 at every size here, while the steep wave's grows with n, which
    // separates the cost of vertices from the cost of crossings.
    bench::RegisterSized("kestrelle", "Split.FewCrossings", SplitSelfIntersections,
                         bench::FewSelfCrossings);
    bench::RegisterSized("kestrelle", "Split.SteepWave", SplitSelfIntersections, bench::SteepWave);
    return true;
}();

}  // namespace
