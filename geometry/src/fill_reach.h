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

// The holes of a merging, in a list that outlives it, with the reach of each, the
// centre of its reach (-HUGE_VAL across and up for a wild reach, whose bounds say
// nothing), by which the hole sets split their trees, and a copy of the vertices of
// all of them side by side. The tests that visit many holes in turn read these
// instead of each curve's own block, and the holes are stored in an order along a
// curve that fills the plane, so that holes near one another, which the tests visit
// together, are stored close together too.
class HoleStore {
  public:
    explicit HoleStore(const CCurveArray& list);

    const CGeoCurve& Curve(int hole) const { return CurveAt(m_curves, hole); }
    const Reach& ReachAt(int hole) const { return SlotOf(hole).reach; }
    const CGeoPoint& CentreAt(int hole) const { return SlotOf(hole).centre; }
    // The copies of the hole's vertices, VertexCount(hole) of them.
    const CGeoPoint* VerticesAt(int hole) const { return m_vertices.data() + SlotOf(hole).first; }
    int VertexCount(int hole) const { return SlotOf(hole).count; }

    int Count() const { return m_curves.GetSize(); }
    // The median of the holes' grown heights, of those without wild vertices; 0 when
    // there are none.
    double MedianGrownHeight() const { return m_medianGrownHeight; }

  private:
    struct Slot {
        Reach reach;
        CGeoPoint centre;
        size_t first;  // in m_vertices
        int count;
    };

    const Slot& SlotOf(int hole) const {
        return m_slots[static_cast<size_t>(m_slotOf[static_cast<size_t>(hole)])];
    }

    const CCurveArray& m_curves;
    std::vector<int> m_slotOf;  // by hole
    std::vector<Slot> m_slots;
    std::vector<CGeoPoint> m_vertices;  // of every hole, slot by slot
    double m_medianGrownHeight = 0.0;
};

}  // namespace kestrelle::detail::fill
