#include "vertices_on_rows.h"

#include <algorithm>

namespace kestrelle::detail {

std::optional<VerticesOnRows> VerticesOnRows::Of(const CGeoCurve& curve) {
    const CGeoPoint* points = curve.GetData();
    const int count = curve.GetPointCount();
    // The heights, ascending; most curves show too many of them within a few vertices.
    std::vector<double> heights;
    for (int i = 0; i < count; ++i) {
        if (!IsTame(points[i])) continue;
        const double y = points[i].y;
        const auto at = std::lower_bound(heights.begin(), heights.end(), y);
        if (at != heights.end() && *at == y) continue;
        if (static_cast<int>(heights.size()) == kMostRows) return std::nullopt;
        heights.insert(at, y);
    }
    const auto rowOf = [&heights](double y) {
        return static_cast<size_t>(std::lower_bound(heights.begin(), heights.end(), y) -
                                   heights.begin());
    };
    VerticesOnRows index;
    std::vector<int> starts(heights.size() + 1, 0);
    for (int i = 0; i < count; ++i) {
        if (IsTame(points[i])) ++starts[rowOf(points[i].y) + 1];
    }
    for (size_t r = 0; r < heights.size(); ++r) starts[r + 1] += starts[r];
    index.m_vertices.resize(static_cast<size_t>(starts.back()));
    std::vector<int> fill(starts.begin(), starts.end() - 1);
    for (int i = 0; i < count; ++i) {
        if (!IsTame(points[i])) continue;
        index.m_vertices[static_cast<size_t>(fill[rowOf(points[i].y)]++)] = Vertex{points[i].x, i};
    }
    const auto begin = index.m_vertices.begin();
    for (size_t r = 0; r < heights.size(); ++r) {
        std::sort(begin + starts[r], begin + starts[r + 1],
                  [](const Vertex& a, const Vertex& b) { return a.x < b.x; });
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
