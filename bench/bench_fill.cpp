// Fill contours of one outer curve with many small holes: on a grid, and at random
// places and sizes inside a circle of many vertices.
#include <benchmark/benchmark.h>
#include <kestrelle/curve_algorithms.h>

#include "bench_shapes.h"

namespace {

void BuildFillContours(benchmark::State& state, std::vector<bench::Ring> (*shape)(int)) {
    const std::vector<bench::Ring> rings = shape(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CCurveArray input;
        for (const bench::Ring& ring : rings) input.Add(bench::ToCurve(ring));
        CCurveArray output;
        BuildFillContours(output, input);
        benchmark::DoNotOptimize(output.GetSize());
    }
    state.SetLabel(bench::InputBytesLabel(bench::VertexBytes(rings)));
}

}  // namespace

// The grid's size is its number of holes; the circle's its number of vertices, a
// fifth of them as many holes.
BENCHMARK_CAPTURE(BuildFillContours, grid, bench::HoledSquare)
    ->Name("Fill.GridHoles/kestrelle")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildFillContours, circle, bench::RandomlyHoledCircle)
    ->Name("Fill.RandomHoles/kestrelle")
    ->RangeMultiplier(10)
    ->Range(25000, 250000)
    ->Unit(benchmark::kMillisecond);
