// Index of a curve's vertices that lie on few horizontal lines: which of them lie
// in a distance ring round a point. Internal to the library; not installed.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "kestrelle/geo_curve.h"
#include "vertices_by_distance.h"

namespace kestrelle::detail {

// The tame vertices of a curve grouped by their exact y, each group (row) sorted by
// x. A ring meets a row in at most two runs of it, found by binary search: on
// either side of the centre, the square that DistanceRing::Holds computes only
// grows with the distance along the row, since rounding is monotone. So a query
// finds exactly the vertices that Holds accepts, at the cost of a few binary
// searches per row, however many vertices the ring's box holds.
class VerticesOnRows {
  public:
    // Rows beyond this many make the queries dearer than the k-d tree's.
    static constexpr int kMostRows = 16;

    // The index of the curve's tame vertices (IsTame), or none when they lie on more
    // than kMostRows heights.
    static std::optional<VerticesOnRows> Of(const CGeoCurve& curve);

    // Calls visit(vertex) for every indexed vertex that ring.Holds, each once.
    template <class Visit>
    void ForEachInRing(const DistanceRing& ring, Visit visit) const;

  private:
    struct Vertex {
        double x;
        int index;
    };
    struct Row {
        double y;
        int first, last;  // m_vertices[first .. last - 1], ascending x
    };

    VerticesOnRows() = default;

    // std::partition_point over a row, with a step that does not branch on pred:
    // the outcome of each comparison of a ring query is hard to foretell.
    template <class Pred>
    static const Vertex* PartitionPoint(const Vertex* first, const Vertex* last, Pred pred);

    std::vector<Row> m_rows;  // ascending y
    std::vector<Vertex> m_vertices;
};

template <class Pred>
const VerticesOnRows::Vertex* VerticesOnRows::PartitionPoint(const Vertex* first,
                                                             const Vertex* last, Pred pred) {
    // The point lies in first .. first + count.
    auto count = last - first;
    if (count == 0) return first;
    while (count > 1) {
        const auto half = count / 2;
        first += pred(first[half - 1]) ? half : 0;
        count -= half;
    }
    return first + (pred(*first) ? 1 : 0);
}

template <class Visit>
void VerticesOnRows::ForEachInRing(const DistanceRing& ring, Visit visit) const {
    const double cx = ring.centre.x;
    for (const Row& row : m_rows) {
        // The terms of Holds, the row's one in advance.
        const double dy = row.y - ring.centre.y;
        const double dySquare = dy * dy;
        if (dySquare > ring.highSquare) continue;
        const auto square = [cx, dySquare](const Vertex& v) {
            const double dx = v.x - cx;
            return dx * dx + dySquare;
        };
        const Vertex* first = m_vertices.data() + row.first;
        const Vertex* last = m_vertices.data() + row.last;
        // Left of the centre the square falls along the row, right of it it rises: the
        // vertices beyond the ring on the left, and those on the left or inside the
        // ring on the right, each start the row.
        const Vertex* left = PartitionPoint(
            first, last, [&](const Vertex& v) { return v.x < cx && square(v) > ring.highSquare; });
        for (; left != last && left->x < cx && square(*left) >= ring.lowSquare; ++left)
            visit(left->index);
        const Vertex* right = PartitionPoint(
            left, last, [&](const Vertex& v) { return v.x < cx || square(v) < ring.lowSquare; });
        for (; right != last && square(*right) <= ring.highSquare; ++right) visit(right->index);
    }
}

}  // namespace kestrelle::detail
