// Registration of the curve workloads, which each run over a range of input sizes.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "bench_shapes.h"

namespace bench {

// Registers <workload>/<library> at kSmall, 10 kSmall, ... kLarge vertices, timed in
// microseconds; shape goes to function as its argument.
template <class Function, class Shape>
void RegisterSized(const char* library, const std::string& workload, Function function,
                   Shape shape) {
    benchmark::RegisterBenchmark((workload + "/" + library).c_str(), function, shape)
        ->RangeMultiplier(10)
        ->Range(kSmall, kLarge)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace bench
