// The reach of a curve's vertices and the holes of a fill with theirs: what the fill's
// hole sets, changed zones and grouping bound their questions by. Internal to the
// library; not installed.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_algorithm_support.h"
#include "kestrelle/geo_curve.h"

namespace kestrelle::detail::fill {

// The extremes of a curve's vertices; wild when a coordinate is not finite (or the
// curve is empty), and then nothing is inferred from them.
struct Reach {
    double minY = HUGE_VAL;
    double maxY = -HUGE_VAL;
    double minX = HUGE_VAL;
    double maxX = -HUGE_VAL;
    bool wild = false;

    void Add(const CGeoPoint& p) {
        wild = wild || !std::isfinite(p.x) || !std::isfinite(p.y);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    void Add(const Reach& other) {
        wild = wild || other.wild;
        minY = std::min(minY, other.minY);
        maxY = std::max(maxY, other.maxY);
        minX = std::min(minX, other.minX);
        maxX = std::max(maxX, other.maxX);
    }
};

inline Reach ReachOf(const CGeoCurve& curve) {
    Reach reach;
    reach.wild = curve.GetPointCount() == 0;
    for (int i = 0; i < curve.GetPointCount(); ++i) reach.Add(curve.ElementAt(i));
    return reach;
}

// A curve's heights grown by 4 GEO_EPS: since rounding is monotone, these are the
// lowest and highest of the grown heights of its vertices.
inline double GrownLow(const Reach& reach) { return reach.minY - 4.0 * GEO_EPS; }
inline double GrownHigh(const Reach& reach) { return reach.maxY + 4.0 * GEO_EPS; }

// Whether a closed curve of this reach can contain (every vertex inside or on it) a
// curve of that reach: a vertex above or below the container's grown heights, or right
// of its rightmost vertex, meets none of its segments by the rules of ContainsPoint's
// prefilter, and so lies outside.
inline bool MayContain(const Reach& container, const Reach& curve) {
    return container.wild || (GrownLow(container) <= curve.minY &&
                              curve.maxY <= GrownHigh(container) && curve.maxX <= container.maxX);
}

// The holes of a merging, in a list that outlives it, with the reach of each and a
// copy of the vertices of all of them side by side: the tests that visit many holes in
// turn read them from one dense block instead of from a block of each curve's own.
struct HoleStore {
    explicit HoleStore(const CCurveArray& list) : curves(list) {
        const int count = list.GetSize();
        reaches.reserve(static_cast<size_t>(count));
        starts.reserve(static_cast<size_t>(count) + 1);
        size_t total = 0;
        for (int i = 0; i < count; ++i)
            total += static_cast<size_t>(CurveAt(list, i).GetPointCount());
        vertices.reserve(total);
        starts.push_back(0);
        for (int i = 0; i < count; ++i) {
            const CGeoCurve& curve = CurveAt(list, i);
            reaches.push_back(ReachOf(curve));
            vertices.insert(vertices.end(), curve.GetData(),
                            curve.GetData() + curve.GetPointCount());
            starts.push_back(vertices.size());
        }
    }
    const CGeoCurve& Curve(int hole) const { return CurveAt(curves, hole); }
    const Reach& ReachAt(int hole) const { return reaches[static_cast<size_t>(hole)]; }
    // The copies of the hole's vertices, VertexCount(hole) of them.
    const CGeoPoint* VerticesAt(int hole) const {
        return vertices.data() + starts[static_cast<size_t>(hole)];
    }
    int VertexCount(int hole) const {
        const size_t at = static_cast<size_t>(hole);
        return static_cast<int>(starts[at + 1] - starts[at]);
    }

    int Count() const { return curves.GetSize(); }

    const CCurveArray& curves;
    std::vector<Reach> reaches;
    std::vector<CGeoPoint> vertices;  // of every hole, in list order
    std::vector<size_t> starts;       // hole i's first vertex, then the end of the last
};

}  // namespace kestrelle::detail::fill
