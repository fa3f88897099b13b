// Fill contours of one outer curve with h small holes.
#include <benchmark/benchmark.h>
#include <kestrelle/curve_algorithms.h>

#include "bench_shapes.h"

namespace {

void BuildFillContours(benchmark::State& state) {
    const std::vector<bench::Ring> rings = bench::HoledSquare(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CCurveArray input;
        for (const bench::Ring& ring : rings) input.Add(bench::ToCurve(ring));
        CCurveArray output;
        BuildFillContours(output, input);
        benchmark::DoNotOptimize(output.GetSize());
    }
}

}  // namespace

BENCHMARK(BuildFillContours)
    ->Name("BuildFillContours/kestrelle")
    ->RangeMultiplier(10)
    ->Range(10, 1000)
    ->Unit(benchmark::kMillisecond);
