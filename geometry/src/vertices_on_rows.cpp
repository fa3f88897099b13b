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
        index.m_rows.push_back(Row{heights[r], starts[r], starts[r + 1]});
    }
    return index;
}

}  // namespace kestrelle::detail
