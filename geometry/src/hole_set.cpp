/*
 * Keeps a balanced tree over runs of hole positions, so that a whole run can be judged or removed
 * at one node. Build lays out the holes and their bounds; removal then only clears flags in
 * m_present and recounts the nodes above, leaving positions and bounds alone. Compact may build
 * anew from the holes left, after which positions obtained earlier no longer apply.
 */
#include "hole_set.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace kestrelle::detail::fill {

HoleSet::HoleSet(const HoleStore& store, const std::vector<int>& holes, Search search)
    : m_store(&store), m_byPlace(search == Search::kIndexed) {
    Build(holes);
}

HoleSet HoleSet::Like(const std::vector<int>& holes) const {
    return HoleSet(*m_store, holes, m_byPlace ? Search::kIndexed : Search::kReference);
}

// Follows the smallest index down the indexed tree, or the leftmost branch with holes left in the
// reference tree. With a root whose smallest is 4 and a left child whose smallest is 7, the
// indexed search goes right.
size_t HoleSet::FirstPosition() const {
    size_t node = 0;
    while (!IsLeaf(node)) {
        const Node& left = m_nodes[m_nodes[node].left];
        node = left.count > 0 && (!m_byPlace || left.smallest == m_nodes[node].smallest)
                   ? m_nodes[node].left
                   : m_nodes[node].right;
    }
    size_t position = m_nodes[node].first;
    // No end check is needed: the counts have led to a leaf that still holds the hole sought.
    while (!(Has(position) && (!m_byPlace || m_holes[position] == m_nodes[node].smallest)))
        ++position;
    return position;
}

// By place, a position says nothing of list order, so the hole indexes decide.
void HoleSet::SortInListOrder(std::vector<size_t>& positions) const {
    std::sort(positions.begin(), positions.end(),
              [this](size_t a, size_t b) { return m_byPlace ? m_holes[a] < m_holes[b] : a < b; });
}

void HoleSet::Remove(size_t position) {
    // A position under an emptied node is gone too, and recounting from it would bring back the
    // old counts of the nodes beside it.
    if (!Has(position)) return;
    m_present[position] = 0;
    Refresh(0, position, position + 1);
}

// The node must not lie below one already emptied, as the recount above it would read stale
// counts.
void HoleSet::RemoveBelow(size_t node) {
    const size_t first = m_nodes[node].first;
    const size_t end = m_nodes[node].end;
    std::fill(m_present.begin() + static_cast<std::ptrdiff_t>(first),
              m_present.begin() + static_cast<std::ptrdiff_t>(end), 0);
    Refresh(0, first, end);
}

void HoleSet::Compact() {
    // Of 10 holes, 5 left keep the tree and 4 left rebuild it.
    if (2 * static_cast<size_t>(Count()) >= m_holes.size()) return;
    std::vector<int> holes;
    ForEachHole(0, [&](size_t position) { holes.push_back(m_holes[position]); });
    Build(holes);
}

void HoleSet::Build(const std::vector<int>& holes) {
    m_holes = holes;
    m_present.assign(holes.size(), 1);
    m_nodes.clear();
    if (holes.empty()) return;
    // Beyond 8 holes, every leaf holds at least 4, so n holes make fewer than n / 2 nodes.
    m_nodes.reserve(4 * (holes.size() / kLeafHoles + 1));  // more than the halvings make
    BuildNode(0, holes.size(), true);
}

// The node of positions first to end, split in halves: by place, at the median of
// the centres of their reaches across x and y in turn (wild holes first).
size_t HoleSet::BuildNode(size_t first, size_t end, bool acrossX) {
    const size_t node = m_nodes.size();
    m_nodes.emplace_back();
    if (end - first > kLeafHoles) {
        const auto centre = [&](int hole) {
            const CGeoPoint& c = m_store->CentreAt(hole);
            return acrossX ? c.x : c.y;
        };
        const auto begin = m_holes.begin();
        const size_t middle = first + (end - first) / 2;
        if (m_byPlace) {
            // Reorders m_holes alone; m_present is still all ones here, so the two stay in step.
            std::nth_element(begin + static_cast<std::ptrdiff_t>(first),
                             begin + static_cast<std::ptrdiff_t>(middle),
                             begin + static_cast<std::ptrdiff_t>(end),
                             [&](int a, int b) { return centre(a) < centre(b); });
        }
        const size_t left = BuildNode(first, middle, !acrossX);
        const size_t right = BuildNode(middle, end, !acrossX);
        m_nodes[node].left = left;
        m_nodes[node].right = right;
    }
    Node& built = m_nodes[node];
    built.first = first;
    built.end = end;
    // A left of 0 can mark a leaf because node 0 is the root and no node's child.
    if (IsLeaf(node)) {
        for (size_t position = first; position < end; ++position) {
            const Reach& reach = m_store->ReachAt(m_holes[position]);
            Widen(built, reach, reach.minY, reach.maxY, reach.maxX);
        }
    } else {
        for (const size_t child : {built.left, built.right}) {
            const Node& below = m_nodes[child];
            Widen(built, below.reach, below.highestLow, below.lowestHigh, below.leftmostRight);
        }
    }
    built.reach.wild = built.reach.wild || first == end;
    Count(node);
    return node;
}

// Widens a node's bounds by those of a hole or a child (the bounds of a wild
// reach are not asked).
void HoleSet::Widen(Node& node, const Reach& reach, double highestLow, double lowestHigh,
                    double leftmostRight) {
    node.reach.Add(reach);
    node.highestLow = std::max(node.highestLow, highestLow);
    node.lowestHigh = std::min(node.lowestHigh, lowestHigh);
    node.leftmostRight = std::min(node.leftmostRight, leftmostRight);
}

// Recounts the nodes whose positions meet first to end. A node within them is
// left empty at once: nothing below an empty node is asked again.
void HoleSet::Refresh(size_t node, size_t first, size_t end) {
    Node& refreshed = m_nodes[node];
    if (refreshed.end <= first || end <= refreshed.first) return;
    if (first <= refreshed.first && refreshed.end <= end) {
        refreshed.count = 0;
        refreshed.smallest = kNoHole;
        return;
    }
    if (!IsLeaf(node)) {
        Refresh(m_nodes[node].left, first, end);
        Refresh(m_nodes[node].right, first, end);
    }
    // The children come first, because Count adds up what they hold.
    Count(node);
}

void HoleSet::Count(size_t node) {
    Node& counted = m_nodes[node];
    counted.count = 0;
    // kNoHole is the largest int, so an empty child never wins the minimum over one with holes.
    counted.smallest = kNoHole;
    if (IsLeaf(node)) {
        for (size_t position = counted.first; position < counted.end; ++position) {
            if (!Has(position)) continue;
            ++counted.count;
            counted.smallest = std::min(counted.smallest, m_holes[position]);
        }
        return;
    }
    const Node& left = m_nodes[counted.left];
    const Node& right = m_nodes[counted.right];
    counted.count = left.count + right.count;
    counted.smallest = std::min(left.smallest, right.smallest);
}

}  // namespace kestrelle::detail::fill
