// Index of a curve's vertices that lie on few horizontal lines: which of them lie
// in a distance ring round a point. Internal to the library; not installed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "kestrelle/geo_curve.h"
#include "vertices_by_distance.h"

namespace kestrelle::detail {

// The tame vertices of a curve grouped by their exact y, each group (row) sorted by
// x. A ring meets a row in at most two runs of it, found by search: on either side
// of the centre, the square that DistanceRing::Holds computes only grows with the
// distance along the row, since rounding is monotone. So a query finds exactly the
// vertices that Holds accepts, at the cost of a few searches per row, however many
// vertices the ring's box holds. Each search starts where a table of the row's x
// says the ring crosses it, so that it takes a few steps on evenly spread rows.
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
    // m_vertices[first .. last - 1], ascending x, and the table of its x: slot b of
    // m_slots[firstSlot .. firstSlot + slots - 1] holds the first vertex of slot b or
    // beyond, slot b spanning x from loX + b / perX on.
    struct Row {
        double y;
        int first, last;
        double loX, perX;
        int firstSlot, slots;
    };

    VerticesOnRows() = default;
    void AddRow(double y, int first, int last);

    // The slot of the row that x falls in, the outer ones taking all beyond.
    static int SlotOf(const Row& row, double x);
    // The first vertex of the row at or after x by the table: a place to search from.
    const Vertex* Near(const Row& row, double x) const {
        return m_vertices.data() + m_slots[static_cast<size_t>(row.firstSlot + SlotOf(row, x))];
    }

    std::vector<Row> m_rows;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_slots;
};

inline int VerticesOnRows::SlotOf(const Row& row, double x) {
    const double slot = (x - row.loX) * row.perX;
    if (!(slot > 0.0)) return 0;
    if (slot >= static_cast<double>(row.slots - 1)) return row.slots - 1;
    return static_cast<int>(slot);
}

// std::partition_point over first .. last - 1, starting from guess (first <= guess
// <= last): steps doubling away from it bracket the point, a binary search within
// the bracket finds it.
template <class Vertex, class Pred>
const Vertex* PartitionFrom(const Vertex* first, const Vertex* last, const Vertex* guess,
                            Pred pred) {
    const Vertex* low = first;
    const Vertex* high = last;
    if (guess != last && pred(*guess)) {
        low = guess + 1;  // the point lies in low .. high
        std::ptrdiff_t step = 1;
        while (last - low >= step && pred(low[step - 1])) {
            low += step;
            step *= 2;
        }
        if (last - low >= step) high = low + (step - 1);
    } else {
        high = guess;
        std::ptrdiff_t step = 1;
        while (high - first >= step && !pred(high[-step])) {
            high -= step;
            step *= 2;
        }
        if (high - first >= step) low = high - (step - 1);
    }
    return std::partition_point(low, high, pred);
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
        // ring on the right, each start the row. About where the ring crosses the row
        // the searches start.
        const double outer = std::sqrt(ring.highSquare - dySquare);
        const double inner = std::sqrt(std::max(ring.lowSquare - dySquare, 0.0));
        const Vertex* left =
            PartitionFrom(first, last, Near(row, cx - outer),
                          [&](const Vertex& v) { return v.x < cx && square(v) > ring.highSquare; });
        for (; left != last && left->x < cx && square(*left) >= ring.lowSquare; ++left)
            visit(left->index);
        const Vertex* right =
            PartitionFrom(left, last, std::max(left, Near(row, cx + inner)),
                          [&](const Vertex& v) { return v.x < cx || square(v) < ring.lowSquare; });
        for (; right != last && square(*right) <= ring.highSquare; ++right) visit(right->index);
    }
}

}  // namespace kestrelle::detail
