// The overlay in four steps: node the edges of both operands; sweep the noded
// segments in lexicographic order, which gives every segment the windings of the
// face below it and the segment right below it; keep the segments with a selected
// face on one side only; walk them into rings and tie each hole to its outer
// through the segments below it.
#include "overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory_resource>
#include <set>
#include <stdexcept>
#include <vector>

#include "kestrelle/regions/predicates.h"
#include "noding.h"
#include "orientation.h"

namespace kestrelle::regions {
namespace {

using Winding = std::array<int, 2>;

size_t At(int index) { return static_cast<size_t>(index); }

// The exact predicates are exact only while their products neither overflow nor
// underflow; outside that range the ring tracing could loop, so such input is refused.
bool IsInPredicateRange(double coordinate) {
    const double size = std::fabs(coordinate);
    return coordinate == 0.0 || (size >= kSmallestCoordinate && size <= 1e150);
}

void CheckFinite(const CGeoPoint& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        throw std::invalid_argument("regions: a coordinate is not finite");
    }
    if (!IsInPredicateRange(p.x) || !IsInPredicateRange(p.y)) {
        throw std::invalid_argument(
            "regions: a coordinate is outside 1e-140 to 1e150 in size (and not zero)");
    }
}

// Every edge of every ring of the region, each ring closed back to its start.
void AppendSegments(const CGeoPolygonSet& region, int operand, std::vector<Segment>& segments) {
    for (const GeoRing& ring : region.GetRings()) {
        const auto count = static_cast<size_t>(ring.curve.GetPointCount());
        const CGeoPoint* points = ring.curve.GetData();
        for (size_t i = 0; i < count; ++i) {
            const CGeoPoint& from = points[i];
            const CGeoPoint& to = points[i + 1 < count ? i + 1 : 0];
            CheckFinite(from);
            if (!PointEqual(from, to)) segments.push_back(MakeSegment(from, to, operand));
        }
    }
}

// Which windings a result covers.
class Selection {
  public:
    Selection(SetOperation operation, FillRule rule) : m_operation(operation), m_rule(rule) {}

    bool Covers(const Winding& w) const {
        const bool a = Filled(w[0]);
        const bool b = Filled(w[1]);
        switch (m_operation) {
            case SetOperation::OnlyA:
                return a;
            case SetOperation::Union:
                return a || b;
            case SetOperation::Intersection:
                return a && b;
            case SetOperation::Difference:
                return a && !b;
            case SetOperation::SymmetricDifference:
                return a != b;
        }
        return false;
    }
    // A segment whose windings cannot change any coverage separates nothing.
    bool Separates(const Winding& w) const { return Filled(w[0]) || Filled(w[1]); }

  private:
    bool Filled(int winding) const {
        return m_rule == FillRule::EvenOdd ? winding % 2 != 0 : winding != 0;
    }

    SetOperation m_operation;
    FillRule m_rule;
};

// Segments in sweep order: by left end point, and segments sharing one from the
// lowest direction to the highest. The noded segments come sorted by left end
// point already, so only the runs sharing one are sorted.
void SortForSweep(std::vector<Segment>& segments) {
    for (auto run = segments.begin(); run != segments.end();) {
        auto end = run + 1;
        while (end != segments.end() && PointEqual(end->left, run->left)) ++end;
        if (end - run > 1) {
            std::sort(run, end, [](const Segment& a, const Segment& b) {
                return OrientFiltered(a.left, a.right, b.right) > 0;
            });
        }
        run = end;
    }
}

// Order of the slots of the sweep line, lowest first, by the segments they hold.
// Noded segments do not cross, so comparing the later-starting one with the
// other's line decides.
class BelowInSweep {
  public:
    BelowInSweep(const std::vector<Segment>& segments, const std::vector<int>& slotSegment)
        : m_segments(&segments), m_slotSegment(&slotSegment) {}

    bool operator()(int slotA, int slotB) const {
        if (slotA == slotB) return false;
        const Segment& s = (*m_segments)[At((*m_slotSegment)[At(slotA)])];
        const Segment& t = (*m_segments)[At((*m_slotSegment)[At(slotB)])];
        if (!PointLess(t.left, s.left)) return SideOf(s, t) > 0;
        return SideOf(t, s) < 0;
    }

  private:
    // Side of s on which t, starting on or after s's start, lies.
    static int SideOf(const Segment& s, const Segment& t) {
        const int side = OrientFiltered(s.left, s.right, t.left);
        return side != 0 ? side : OrientFiltered(s.left, s.right, t.right);
    }

    const std::vector<Segment>* m_segments;
    const std::vector<int>* m_slotSegment;
};

// What the sweep learns of one segment.
struct SegmentLabel {
    Winding below{0, 0};
    // The segment right below this one where it starts, -1 for none.
    int segmentBelow = -1;
    // This segment bounds the result, and whether the result lies above it.
    bool boundary = false;
    bool resultAbove = false;
    // The nearest boundary segment at or below this one, -1 for none.
    int boundaryBelow = -1;
};

// Indices of the segments in the order of their right end points.
std::vector<int> ByRightEnd(const std::vector<Segment>& segments) {
    std::vector<PointKey> keys(segments.size());
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = {segments[i].right, static_cast<int>(i)};
    SortByPoint(keys);
    std::vector<int> byRight(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) byRight[i] = keys[i].index;
    return byRight;
}

// The sweep line holds slots ordered from bottom to top, each with the segment
// crossing the line there. The segments ending at an event lie together on the
// line, and the ones starting there take their place: nothing lies between, so
// they take over those slots in order, and further ones go right above them.
std::vector<SegmentLabel> Sweep(const std::vector<Segment>& segments,
                                const std::vector<int>& byRight, const Selection& selection) {
    const size_t count = segments.size();

    std::vector<SegmentLabel> labels(count);
    // A slot is named after the segment it was made for.
    std::vector<int> slotSegment(count);
    for (size_t i = 0; i < count; ++i) slotSegment[i] = static_cast<int>(i);
    // Slots come and go at segment starts and ends: pooled nodes.
    std::pmr::unsynchronized_pool_resource pool;
    using Status = std::pmr::set<int, BelowInSweep>;
    Status status{BelowInSweep(segments, slotSegment), &pool};
    std::vector<Status::iterator> position(count);
    std::vector<Status::iterator> endingHere;
    const auto segmentAt = [&](Status::iterator slot) -> const Segment& {
        return segments[At(slotSegment[At(*slot)])];
    };
    size_t ended = 0;
    for (size_t next = 0; next < count;) {
        const CGeoPoint event = segments[next].left;
        endingHere.clear();
        for (; ended < count && !PointLess(event, segments[At(byRight[ended])].right); ++ended) {
            const Status::iterator slot = position[At(byRight[ended])];
            if (PointEqual(event, segmentAt(slot).right)) {
                endingHere.push_back(slot);
            } else {
                status.erase(slot);
            }
        }
        Status::iterator slot = status.end();
        if (!endingHere.empty()) {
            slot = endingHere.front();
            while (slot != status.begin() && PointEqual(event, segmentAt(std::prev(slot)).right)) {
                --slot;
            }
        }
        size_t vacant = endingHere.size();
        for (; next < count && PointEqual(segments[next].left, event); ++next) {
            Status::iterator taken;
            if (vacant > 0) {
                taken = slot++;
                --vacant;
                slotSegment[At(*taken)] = static_cast<int>(next);
            } else if (!endingHere.empty()) {
                taken = status.emplace_hint(slot, static_cast<int>(next));
            } else {
                taken = status.insert(static_cast<int>(next)).first;
            }
            position[next] = taken;
            SegmentLabel& label = labels[next];
            if (taken != status.begin()) {
                label.segmentBelow = slotSegment[At(*std::prev(taken))];
                const SegmentLabel& under = labels[At(label.segmentBelow)];
                const Segment& underSegment = segments[At(label.segmentBelow)];
                label.below = {under.below[0] + underSegment.winding[0],
                               under.below[1] + underSegment.winding[1]};
            }
            const Winding above = {label.below[0] + segments[next].winding[0],
                                   label.below[1] + segments[next].winding[1]};
            label.resultAbove = selection.Covers(above);
            label.boundary = label.resultAbove != selection.Covers(label.below);
            label.boundaryBelow =
                label.boundary
                    ? static_cast<int>(next)
                    : (label.segmentBelow < 0 ? -1 : labels[At(label.segmentBelow)].boundaryBelow);
        }
        for (; vacant > 0; --vacant) slot = status.erase(slot);
    }
    return labels;
}

// A simple closed ring of boundary segments, with the result on its left.
struct Ring {
    std::vector<int> vertices;  // vertex ids, starting at the lowest, not repeated
    bool outer = false;
    // The lower of the ring's two segments at its lowest vertex.
    int lowestSegment = -1;
};

// The boundary segments as directed edges between vertex ids, walked into rings.
class RingTracer {
  public:
    RingTracer(const std::vector<Segment>& segments, const std::vector<int>& byRight,
               const std::vector<SegmentLabel>& labels)
        : m_segments(segments), m_labels(labels) {
        NumberVertices(byRight);
        SortAroundVertices();
    }

    std::vector<Ring> Trace() {
        std::vector<char> visited(m_segments.size(), 0);
        m_stackPosition.assign(m_vertices.size(), -1);
        m_ringOf.assign(m_segments.size(), -1);
        for (size_t first = 0; first < m_segments.size(); ++first) {
            if (!m_labels[first].boundary || visited[first]) continue;
            int edge = static_cast<int>(first);
            do {
                visited[At(edge)] = 1;
                Push(edge);
                edge = Next(edge);
            } while (edge != static_cast<int>(first));
        }
        return std::move(m_rings);
    }

    const CGeoPoint& Vertex(int id) const { return m_vertices[At(id)]; }
    const std::vector<int>& RingOfSegment() const { return m_ringOf; }

  private:
    int From(int edge) const { return m_ends[At(edge)][0]; }
    int To(int edge) const { return m_ends[At(edge)][1]; }

    // Vertex ids in lexicographic order, by merging the left ends (the segments'
    // order) with the right ends (sorted by them); each edge's ends then go in the
    // direction that keeps the result on its left.
    void NumberVertices(const std::vector<int>& byRight) {
        const size_t count = m_segments.size();
        m_ends.resize(count);
        // Rings have about as many vertices as segments.
        m_vertices.reserve(count);
        for (size_t i = 0, j = 0; i < count || j < count;) {
            const bool takeLeft =
                j == count ||
                (i < count && !PointLess(m_segments[At(byRight[j])].right, m_segments[i].left));
            const CGeoPoint& p = takeLeft ? m_segments[i].left : m_segments[At(byRight[j])].right;
            if (m_vertices.empty() || !PointEqual(m_vertices.back(), p)) m_vertices.push_back(p);
            const int id = static_cast<int>(m_vertices.size()) - 1;
            if (takeLeft) {
                m_ends[i++][0] = id;
            } else {
                m_ends[At(byRight[j++])][1] = id;
            }
        }
        for (size_t e = 0; e < count; ++e) {
            if (!m_labels[e].resultAbove) std::swap(m_ends[e][0], m_ends[e][1]);
        }
    }

    int OtherEnd(int edge, int vertex) const {
        return From(edge) == vertex ? To(edge) : From(edge);
    }

    // Both ends of every boundary edge, grouped by vertex (counting sort) and ordered
    // counter-clockwise around it; two edges at a vertex need no order.
    void SortAroundVertices() {
        m_groupBegin.assign(m_vertices.size() + 1, 0);
        for (size_t e = 0; e < m_segments.size(); ++e) {
            if (!m_labels[e].boundary) continue;
            ++m_groupBegin[At(m_ends[e][0]) + 1];
            ++m_groupBegin[At(m_ends[e][1]) + 1];
        }
        for (size_t v = 0; v < m_vertices.size(); ++v) m_groupBegin[v + 1] += m_groupBegin[v];
        m_aroundEdge.assign(m_groupBegin.back(), -1);
        std::vector<uint32_t> fill(m_groupBegin.begin(), m_groupBegin.end() - 1);
        for (size_t e = 0; e < m_segments.size(); ++e) {
            if (!m_labels[e].boundary) continue;
            m_aroundEdge[fill[At(m_ends[e][0])]++] = static_cast<int>(e);
            m_aroundEdge[fill[At(m_ends[e][1])]++] = static_cast<int>(e);
        }
        m_arrivalPosition.assign(m_segments.size(), -1);
        for (size_t v = 0; v < m_vertices.size(); ++v) {
            const auto begin = m_aroundEdge.begin() + static_cast<std::ptrdiff_t>(m_groupBegin[v]);
            const auto end =
                m_aroundEdge.begin() + static_cast<std::ptrdiff_t>(m_groupBegin[v + 1]);
            const int vertex = static_cast<int>(v);
            if (end - begin > 2) {
                std::sort(begin, end, [this, vertex](int a, int b) {
                    return CompareAngles(Vertex(vertex), Vertex(OtherEnd(a, vertex)),
                                         Vertex(OtherEnd(b, vertex))) < 0;
                });
            }
            for (auto it = begin; it != end; ++it) {
                if (To(*it) == vertex) {
                    m_arrivalPosition[At(*it)] = static_cast<int>(it - m_aroundEdge.begin());
                }
            }
        }
    }

    // The edge leaving where this one arrives, first clockwise from the way back: the
    // sharpest left turn, so each walk bounds a single face of the result.
    int Next(int edge) const {
        const int vertex = To(edge);
        const size_t position = At(m_arrivalPosition[At(edge)]);
        const size_t before =
            position == m_groupBegin[At(vertex)] ? m_groupBegin[At(vertex) + 1] - 1 : position - 1;
        return m_aroundEdge[before];
    }

    // Adds an edge of the current walk; closes a ring whenever the walk comes back
    // to a vertex it holds, so that every ring is simple.
    void Push(int edge) {
        m_stackPosition[At(From(edge))] = static_cast<int>(m_stack.size());
        m_stack.push_back(edge);
        const int start = m_stackPosition[At(To(edge))];
        if (start < 0) return;
        std::vector<int> ringEdges(m_stack.begin() + start, m_stack.end());
        m_stack.resize(At(start));
        for (int e : ringEdges) m_stackPosition[At(From(e))] = -1;
        AddRing(ringEdges);
    }

    void AddRing(const std::vector<int>& edges) {
        size_t lowest = 0;
        for (size_t k = 1; k < edges.size(); ++k) {
            if (PointLess(Vertex(From(edges[k])), Vertex(From(edges[lowest])))) lowest = k;
        }
        const int arriving = edges[(lowest + edges.size() - 1) % edges.size()];
        const int leaving = edges[lowest];
        Ring ring;
        ring.outer =
            OrientFiltered(Vertex(From(arriving)), Vertex(From(leaving)), Vertex(To(leaving))) > 0;
        ring.lowestSegment = std::min(arriving, leaving);
        for (size_t k = 0; k < edges.size(); ++k) {
            const int e = edges[(lowest + k) % edges.size()];
            ring.vertices.push_back(From(e));
            m_ringOf[At(e)] = static_cast<int>(m_rings.size());
        }
        m_rings.push_back(std::move(ring));
    }

    const std::vector<Segment>& m_segments;
    const std::vector<SegmentLabel>& m_labels;
    std::vector<CGeoPoint> m_vertices;
    // Per edge, the ids of the vertices it leaves and reaches.
    std::vector<std::array<int, 2>> m_ends;
    std::vector<int> m_aroundEdge;
    // Vertex v's edges are m_aroundEdge[m_groupBegin[v] .. m_groupBegin[v + 1]);
    // 32 bits are plenty, as there are two per edge, and they halve the memory.
    std::vector<uint32_t> m_groupBegin;
    std::vector<int> m_arrivalPosition;
    std::vector<int> m_stack;
    std::vector<int> m_stackPosition;
    std::vector<int> m_ringOf;
    std::vector<Ring> m_rings;
};

// The outer ring each ring belongs to. Right below a hole's lowest vertex lies the
// result; the nearest boundary segment under it is of its own outer or of another
// hole of the same polygon.
std::vector<int> FindOuters(const std::vector<Ring>& rings, const std::vector<SegmentLabel>& labels,
                            const std::vector<int>& ringOfSegment) {
    std::vector<int> outerOf(rings.size(), -1);
    std::vector<int> ringBelow(rings.size(), -1);
    for (size_t r = 0; r < rings.size(); ++r) {
        if (rings[r].outer) {
            outerOf[r] = static_cast<int>(r);
            continue;
        }
        const int under = labels[At(rings[r].lowestSegment)].segmentBelow;
        const int boundary = under < 0 ? -1 : labels[At(under)].boundaryBelow;
        if (boundary < 0) throw std::logic_error("regions: a hole lies in no outer ring");
        ringBelow[r] = ringOfSegment[At(boundary)];
    }
    std::vector<int> chain;
    for (size_t r = 0; r < rings.size(); ++r) {
        int ring = static_cast<int>(r);
        chain.clear();
        while (outerOf[At(ring)] < 0) {
            chain.push_back(ring);
            ring = ringBelow[At(ring)];
        }
        for (int member : chain) outerOf[At(member)] = outerOf[At(ring)];
    }
    return outerOf;
}

// The ring as a closed curve, without vertices inside straight runs. The lowest
// vertex, where the ring starts, is always a corner.
CGeoCurve ToCurve(const Ring& ring, const RingTracer& tracer) {
    CGeoCurve curve;
    const size_t count = ring.vertices.size();
    CGeoPoint kept = tracer.Vertex(ring.vertices[0]);
    curve.AddPoint(kept);
    for (size_t k = 1; k < count; ++k) {
        const CGeoPoint& point = tracer.Vertex(ring.vertices[k]);
        const CGeoPoint& next = tracer.Vertex(ring.vertices[(k + 1) % count]);
        if (OrientFiltered(kept, point, next) != 0) {
            curve.AddPoint(point);
            kept = point;
        }
    }
    curve.AddPoint(tracer.Vertex(ring.vertices[0]));
    return curve;
}

CGeoPolygonSet Assemble(const std::vector<Ring>& rings, const std::vector<int>& outerOf,
                        const RingTracer& tracer) {
    std::vector<std::vector<int>> holesOf(rings.size());
    for (size_t r = 0; r < rings.size(); ++r) {
        if (!rings[r].outer) holesOf[At(outerOf[r])].push_back(static_cast<int>(r));
    }
    CGeoPolygonSet result;
    for (size_t r = 0; r < rings.size(); ++r) {
        if (!rings[r].outer) continue;
        const int polygon = result.AddPolygon(ToCurve(rings[r], tracer));
        for (int hole : holesOf[r]) result.AddHole(polygon, ToCurve(rings[At(hole)], tracer));
    }
    return result;
}

}  // namespace

CGeoPolygonSet Overlay(const CGeoPolygonSet& a, const CGeoPolygonSet& b, SetOperation operation,
                       FillRule rule) {
    std::vector<Segment> segments;
    segments.reserve(
        static_cast<size_t>(a.GetVertexCount()) +
        (operation == SetOperation::OnlyA ? 0 : static_cast<size_t>(b.GetVertexCount())));
    AppendSegments(a, 0, segments);
    if (operation != SetOperation::OnlyA) AppendSegments(b, 1, segments);
    segments = NodeSegments(std::move(segments));

    const Selection selection(operation, rule);
    segments.erase(
        std::remove_if(segments.begin(), segments.end(),
                       [&](const Segment& s) { return !selection.Separates(s.winding); }),
        segments.end());
    SortForSweep(segments);
    const std::vector<int> byRight = ByRightEnd(segments);
    const std::vector<SegmentLabel> labels = Sweep(segments, byRight, selection);

    RingTracer tracer(segments, byRight, labels);
    const std::vector<Ring> rings = tracer.Trace();
    const std::vector<int> outerOf = FindOuters(rings, labels, tracer.RingOfSegment());
    return Assemble(rings, outerOf, tracer);
}

}  // namespace kestrelle::regions
