// Fill contours of one outer curve with many small holes: on a grid, and at random
// places and sizes inside a circle of many vertices; and the sort by area they start with.
#include <benchmark/benchmark.h>
#include <kestrelle/curve_algorithms.h>

#include "bench_shapes.h"

namespace {

// The input curves, from rings that are gone before the fill runs, so that the
// peak memory holds the input once.
CCurveArray InputCurves(std::vector<bench::Ring> (*shape)(int), int size) {
    CCurveArray input;
    for (const bench::Ring& ring : shape(size)) input.Add(bench::ToCurve(ring));
    return input;
}

void BuildFillContours(benchmark::State& state, std::vector<bench::Ring> (*shape)(int)) {
    const int size = static_cast<int>(state.range(0));
    state.SetLabel(bench::InputBytesLabel(shape(size)));
    for (auto _ : state) {
        state.PauseTiming();  // the fill consumes its input: a fresh one each time
        CCurveArray input = InputCurves(shape, size);
        state.ResumeTiming();
        CCurveArray output;
        BuildFillContours(output, input);
        benchmark::DoNotOptimize(output.GetSize());
    }
}

// Sorting curves by area: the grid's holes, whose areas are all equal, and squares
// growing in size, whose order the exchange sort reaches only by moving every
// entry in every pass.
std::vector<bench::Ring> GrowingSquares(int count) {
    std::vector<bench::Ring> rings;
    for (int k = 0; k < count; ++k) {
        const double side = 1.0 + 1e-3 * k;
        rings.push_back({{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}});
    }
    return rings;
}

void SortCurvesByArea(benchmark::State& state, std::vector<bench::Ring> (*shape)(int)) {
    const std::vector<bench::Ring> rings = shape(static_cast<int>(state.range(0)));
    CCurveArray curves;
    for (const bench::Ring& ring : rings) curves.Add(bench::ToCurve(ring));
    for (auto _ : state) {
        state.PauseTiming();  // the copy to sort is not the sort's
        CCurveArray sorted(curves);
        state.ResumeTiming();
        SortCurvesByArea(sorted, true);
        benchmark::DoNotOptimize(sorted.GetSize());
    }
    state.SetLabel(bench::InputBytesLabel(rings));
}

}  // namespace

// The sizes are numbers of curves.
BENCHMARK_CAPTURE(SortCurvesByArea, equal, bench::HoledSquare)
    ->Name("Sort.EqualAreas/kestrelle")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortCurvesByArea, growing, GrowingSquares)
    ->Name("Sort.GrowingAreas/kestrelle")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge)
    ->Unit(benchmark::kMillisecond);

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
