// The region workloads' input pairs, shared by our benchmarks and the peers'.
#pragma once

#include <benchmark/benchmark.h>
#include <kestrelle/geo_polygon.h>

#include <string>
#include <utility>

#include "bench_shapes.h"

namespace bench {

// Vertices per input ring of the region workloads.
inline constexpr int kRegionVertices = 100000;

// Two random star-shaped rings of n vertices each (radius about 100, random angles
// and a little radial noise), counter-clockwise, whose wavy borders cross about
// 1,000 times.
std::pair<Ring, Ring> RandomStarPair(int n);

// Two combs of n vertices each, counter-clockwise: the first with teeth up from a
// base along y = 0..1, the second with narrower teeth down from a base at the top
// between the first's teeth, each reaching into the first's base and crossing its
// border twice (n / 2 crossings in all).
std::pair<Ring, Ring> InterleavedCombs(int n);

// Two combs of n vertices each, like InterleavedCombs, with teeth slanted at 45
// degrees and 50 high, each leaning a little differently (by a random part of
// 1e-4): long, nearly parallel diagonals whose bounding boxes overlap those of
// about 200 others, without crossing them; the upper comb's teeth cross the
// lower comb's base twice each (n / 2 crossings in all).
std::pair<Ring, Ring> SlantedCombs(int n);

// A workload's input pair by name: "stars", "combs" or "diagonals".
std::pair<Ring, Ring> RegionPair(const std::string& shape);

CGeoPolygonSet ToPolygonSet(const Ring& ring);

// One library's run of a region operation on the named input pair.
using RegionWorkload = void (*)(benchmark::State& state, const char* shape);

// Registers RegionUnion/<library>/<shape> and RegionDifference/<library>/<shape>
// for every input pair, in milliseconds; returns true, for a static initializer.
bool RegisterRegionWorkloads(const char* library, RegionWorkload unionWorkload,
                             RegionWorkload differenceWorkload);

}  // namespace bench
