// The holes still to merge into one outer curve of a fill, under a tree of their
// bounds. Internal to the library; not installed.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "curve_search.h"
#include "fill_reach.h"

namespace kestrelle::detail::fill {

// The holes still to merge into one outer curve, by their index in the store, in a
// balanced tree of runs of positions. The reference search keeps them in list order
// and takes the first listed. The indexed search keeps them by place (a k-d tree over
// their reaches), so that the holes far from a piece's changes can be handed on a
// whole subtree at a time, and takes the one of smallest index: each list of holes
// starts in increasing index and is handed on in its order, so it always lists its
// holes in increasing index. A removed hole leaves the bounds as they were, which
// then still hold every hole left below them.
class HoleSet {
  public:
    // The bounds of the holes under one node of the tree.
    struct Node {
        Reach reach;  // wild when some hole below is
        // The highest of the holes' lowest heights, the lowest of their highest
        // heights and the leftmost of their rightmost x.
        double highestLow = -HUGE_VAL;
        double lowestHigh = HUGE_VAL;
        double leftmostRight = HUGE_VAL;
        size_t first = 0;  // the positions of its holes
        size_t end = 0;
        size_t left = 0;  // the children, or 0 for a leaf
        size_t right = 0;
        int count = 0;           // of the holes still in the set
        int smallest = kNoHole;  // the smallest index among them
    };

    HoleSet() = default;
    HoleSet(const HoleStore& store, const std::vector<int>& holes, Search search);

    // The same kind of set of other holes.
    HoleSet Like(const std::vector<int>& holes) const;

    int Count() const { return m_nodes.empty() ? 0 : m_nodes.front().count; }
    const Node& NodeAt(size_t node) const { return m_nodes[node]; }
    bool IsLeaf(size_t node) const { return m_nodes[node].left == 0; }
    int HoleAt(size_t position) const { return m_holes[position]; }
    bool Has(size_t position) const { return m_present[position] != 0; }

    // The position of the first hole in list order; the set is not empty.
    size_t FirstPosition() const;

    // Sorts positions of holes in list order.
    void SortInListOrder(std::vector<size_t>& positions) const;

    // The holes below a node still in the set, in the order of their positions.
    template <class Each>
    void ForEachHole(size_t node, Each each) const {
        if (m_nodes[node].count == 0) return;
        for (size_t position = m_nodes[node].first; position < m_nodes[node].end; ++position) {
            if (Has(position)) each(position);
        }
    }

    // Removes one hole (nothing when it is gone already), or every hole below a node.
    // Positions stay as they are until Compact.
    void Remove(size_t position);
    void RemoveBelow(size_t node);
    // Rebuilds the tree when removals have left fewer than half its holes, so that it
    // stays within twice its holes.
    void Compact();

  private:
    static constexpr int kNoHole = std::numeric_limits<int>::max();
    static constexpr size_t kLeafHoles = 8;

    void Build(const std::vector<int>& holes);
    size_t BuildNode(size_t first, size_t end, bool acrossX);
    static void Widen(Node& node, const Reach& reach, double highestLow, double lowestHigh,
                      double leftmostRight);
    void Refresh(size_t node, size_t first, size_t end);
    void Count(size_t node);

    const HoleStore* m_store = nullptr;
    bool m_byPlace = false;
    std::vector<int> m_holes;     // by position
    std::vector<char> m_present;  // by position: whether the hole is still in the set
    std::vector<Node> m_nodes;    // the root first
};

}  // namespace kestrelle::detail::fill
