// The triangulation workloads, shared by our benchmarks and the peers': each family
// of regions at each size, built once, registered as "<family>/<impl>/<vertices>".
#pragma once

#include <benchmark/benchmark.h>
#include <kestrelle/geo_polygon.h>

#include <functional>
#include <map>
#include <string>

namespace bench {

// What a benchmark of one implementation does with one region.
using TriangulationBody = std::function<void(benchmark::State&, const CGeoPolygonSet&)>;

// Largest region, in vertices, an implementation is run on per family; larger ones
// are reported as skipped (a peer that is quadratic there would run for minutes).
using SizeLimits = std::map<std::string, int>;

// Registers body for every family and size; "CDT" is put before each family's
// name for the constrained Delaunay series. Returns true, for static registration.
bool RegisterTriangulation(const std::string& impl, bool delaunay, TriangulationBody body,
                           const SizeLimits& limits = {});

// Twice the area of the region: outers minus holes.
double TwiceRegionArea(const CGeoPolygonSet& region);

}  // namespace bench
