#include "vertices_on_rows.h"

#include <algorithm>
#include <iterator>

namespace kestrelle::detail {

std::optional<VerticesOnRows> VerticesOnRows::Of(const CGeoCurve& curve) {
    const CGeoPoint* points = curve.GetData();
    const int count = curve.GetPointCount();
    // The heights in the order met, and each tame vertex's row; most curves show too
    // many heights within a few vertices. The queries ask every row, in any order.
    constexpr unsigned char kWild = kMostRows;
    std::vector<double> heights;
    std::vector<unsigned char> rowOf;
    rowOf.reserve(static_cast<size_t>(std::max(count, 0)));  // filled only as far as read
    size_t row = 0;
    for (int i = 0; i < count; ++i) {
        rowOf.push_back(kWild);
        if (!IsTame(points[i])) continue;
        const double y = points[i].y;
        if (row >= heights.size() || heights[row] != y) {
            row =
                static_cast<size_t>(std::find(heights.begin(), heights.end(), y) - heights.begin());
            if (row == heights.size()) {
                if (row == kMostRows) return std::nullopt;
                heights.push_back(y);
            }
        }
        rowOf.back() = static_cast<unsigned char>(row);
    }
    VerticesOnRows index;
    std::vector<int> starts(heights.size() + 1, 0);
    for (const unsigned char r : rowOf) {
        if (r != kWild) ++starts[r + 1u];
    }
    for (size_t r = 0; r < heights.size(); ++r) starts[r + 1] += starts[r];
    index.m_vertices.resize(static_cast<size_t>(starts.back()));
    std::vector<int> fill(starts.begin(), starts.end() - 1);
    for (int i = 0; i < count; ++i) {
        const unsigned char r = rowOf[static_cast<size_t>(i)];
        if (r != kWild) index.m_vertices[static_cast<size_t>(fill[r]++)] = Vertex{points[i].x, i};
    }
    // A curve often runs along a row one way: then its vertices come sorted, or
    // sorted backwards.
    const auto byX = [](const Vertex& a, const Vertex& b) { return a.x < b.x; };
    const auto begin = index.m_vertices.begin();
    for (size_t r = 0; r < heights.size(); ++r) {
        const auto first = begin + starts[r];
        const auto last = begin + starts[r + 1];
        if (!std::is_sorted(first, last, byX)) {
            if (std::is_sorted(std::make_reverse_iterator(last), std::make_reverse_iterator(first),
                               byX))
                std::reverse(first, last);
            else
                std::sort(first, last, byX);
        }
        index.AddRow(heights[r], starts[r], starts[r + 1]);
    }
    return index;
}

// The row of the sorted vertices first .. last - 1, with a table of about one slot
// per vertex over their x.
void VerticesOnRows::AddRow(double y, int first, int last) {
    const double loX = m_vertices[static_cast<size_t>(first)].x;
    const double width = m_vertices[static_cast<size_t>(last - 1)].x - loX;
    const int slots = last - first;
    Row row{y, first, last, loX, 0.0, static_cast<int>(m_slots.size()), slots};
    if (width > 0.0) row.perX = slots / width;
    // Slot b holds the first vertex whose slot is b or beyond.
    int next = first;
    for (int slot = 0; slot < slots; ++slot) {
        while (next < last && SlotOf(row, m_vertices[static_cast<size_t>(next)].x) < slot) ++next;
        m_slots.push_back(next);
    }
    m_rows.push_back(row);
}

}  // namespace kestrelle::detail
