#include "kestrelle/geo_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "curve_algorithm_support.h"
#include "curve_search.h"
#include "vertex_distance.h"

namespace {

// Counts over the positions 0 .. size - 1 (a Fenwick tree): adding at a position,
// counting below a position and finding the k-th counted position, each in log time.
class PositionCounts {
  public:
    explicit PositionCounts(int size) : m_tree(static_cast<size_t>(size) + 1, 0) {}

    void Add(int position, int amount) {
        for (size_t p = static_cast<size_t>(position) + 1; p < m_tree.size(); p += p & (~p + 1)) {
            m_tree[p] += amount;
        }
    }

    int CountBelow(int position) const {
        int count = 0;
        for (size_t p = static_cast<size_t>(position); p > 0; p &= p - 1) count += m_tree[p];
        return count;
    }

    // The position with k counted positions below it that is counted itself, for
    // 0 <= k < the total count; counts must be 0 or 1.
    int FindKth(int k) const {
        size_t position = 0;
        size_t step = 1;
        while (step * 2 < m_tree.size()) step *= 2;
        for (; step > 0; step /= 2) {
            const size_t next = position + step;
            if (next < m_tree.size() && m_tree[next] <= k) {
                position = next;
                k -= m_tree[next];
            }
        }
        return static_cast<int>(position);
    }

  private:
    std::vector<int> m_tree;
};

// The order in which the exchange sort leaves a group of equal keys. Seen from the
// group, each of the sort's first passes places one strictly better key: it takes
// the first better entry still to come and, when members of the group stand before
// it, moves the first of them into its place, so that the members before the first
// better entry rotate by one. The later passes take the members in order. members
// holds the group in position order, betterBefore[t] the number of better entries
// in front of member t and betterTotal the number of all better entries.
std::vector<int> OrderOfEqualKeys(const std::vector<int>& members,
                                  const std::vector<int>& betterBefore, int betterTotal) {
    const int count = static_cast<int>(members.size());
    // The members already reached form a cycle, read from the first member, that is
    // entered at index start; a new member joins at the end of the rotation, just
    // before the start in the cycle. Where each one joins is noted and the cycle
    // built afterwards.
    std::vector<int> joinsAt(static_cast<size_t>(count));
    int start = 0;
    int rotated = 0;  // better entries passed so far
    for (int t = 0; t < count; ++t) {
        const int length = t;
        const int passed = betterBefore[static_cast<size_t>(t)];
        if (length > 0)
            start = static_cast<int>((start + static_cast<long long>(passed - rotated)) % length);
        rotated = passed;
        if (start > 0) {
            joinsAt[static_cast<size_t>(t)] = start++;
        } else {
            joinsAt[static_cast<size_t>(t)] = length;
        }
    }
    start = static_cast<int>((start + static_cast<long long>(betterTotal - rotated)) % count);
    // Inserting member t at index joinsAt[t] of the t members before it: taken back
    // to front, each one takes the joinsAt[t]-th of the indices still free.
    std::vector<int> cycle(static_cast<size_t>(count));
    PositionCounts free(count);
    for (int p = 0; p < count; ++p) free.Add(p, 1);
    for (int t = count - 1; t >= 0; --t) {
        const int index = free.FindKth(joinsAt[static_cast<size_t>(t)]);
        cycle[static_cast<size_t>(index)] = members[static_cast<size_t>(t)];
        free.Add(index, -1);
    }
    std::rotate(cycle.begin(), cycle.begin() + start, cycle.end());
    return cycle;
}

// Where the exchange sort takes the entries: order[p] is the entry it leaves at p.
// A key that is not a number fails every comparison, so it stays where it is and the
// other keys sort among themselves. Every other key ends at its rank; only the order
// within groups of equal keys needs working out.
std::vector<int> ExchangeOrder(const double* key, int count, bool descending) {
    std::vector<int> order(static_cast<size_t>(count));
    std::vector<int> live;  // the positions of the keys that are numbers
    for (int i = 0; i < count; ++i) {
        order[static_cast<size_t>(i)] = i;
        if (!std::isnan(key[i])) live.push_back(i);
    }
    const auto better = [key, descending](int a, int b) {
        return descending ? key[a] > key[b] : key[a] < key[b];
    };
    const auto entryOf = [&live](int p) { return live[static_cast<size_t>(p)]; };
    const int n = static_cast<int>(live.size());
    // Indices into live, best key first and equal keys in position order.
    std::vector<int> ranked(static_cast<size_t>(n));
    std::iota(ranked.begin(), ranked.end(), 0);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&](int a, int b) { return better(entryOf(a), entryOf(b)); });
    PositionCounts placed(n);  // the entries of better groups
    std::vector<int> members;
    std::vector<int> betterBefore;
    for (int first = 0; first < n;) {
        int end = first + 1;
        const int leader = entryOf(ranked[static_cast<size_t>(first)]);
        while (end < n && !better(leader, entryOf(ranked[static_cast<size_t>(end)]))) ++end;
        members.assign(ranked.begin() + first, ranked.begin() + end);
        if (members.size() == 1) {
            order[static_cast<size_t>(entryOf(first))] = leader;
        } else {
            betterBefore.clear();
            for (const int member : members) betterBefore.push_back(placed.CountBelow(member));
            const std::vector<int> inGroup = OrderOfEqualKeys(members, betterBefore, first);
            for (int t = 0; t < end - first; ++t) {
                order[static_cast<size_t>(entryOf(first + t))] =
                    entryOf(inGroup[static_cast<size_t>(t)]);
            }
        }
        for (const int member : members) placed.Add(member, 1);
        first = end;
    }
    return order;
}

// Below this count the plain exchange sort is as fast as working out its order.
constexpr int kPlainSortLimit = 16;

// The library's one exchange sort: entries 0 .. count - 1 of the keys, with every
// exchange mirrored in the parallel arrays by swapOthers. For i ascending and j > i
// ascending, entries i and j are exchanged when key j is strictly better than key i;
// after an exchange the comparisons for i go on against the key just moved in.
// Callers observe the order this leaves equal keys in. Above a few entries the
// resulting order is worked out in n log n and applied by exchanges, each entry
// moved without copies.
template <class SwapOthers>
void ExchangeSort(CDoubleArray& keys, int count, bool descending, SwapOthers swapOthers) {
    if (count <= kPlainSortLimit) {
        for (int i = 0; i < count - 1; ++i) {
            for (int j = i + 1; j < count; ++j) {
                const double keyI = keys.ElementAt(i);
                const double keyJ = keys.ElementAt(j);
                if (descending ? keyI < keyJ : keyI > keyJ) {
                    keys.SwapAt(i, j);
                    swapOthers(i, j);
                }
            }
        }
        return;
    }
    const std::vector<int> order = ExchangeOrder(keys.GetData(), count, descending);
    // Bring each entry to its place by exchanges, tracking where entries went.
    std::vector<int> placeOf(static_cast<size_t>(count));
    std::vector<int> entryAt(static_cast<size_t>(count));
    std::iota(placeOf.begin(), placeOf.end(), 0);
    std::iota(entryAt.begin(), entryAt.end(), 0);
    for (int p = 0; p < count; ++p) {
        const int entry = order[static_cast<size_t>(p)];
        const int q = placeOf[static_cast<size_t>(entry)];
        if (q == p) continue;
        keys.SwapAt(p, q);
        swapOthers(p, q);
        const int displaced = entryAt[static_cast<size_t>(p)];
        entryAt[static_cast<size_t>(q)] = displaced;
        placeOf[static_cast<size_t>(displaced)] = q;
        entryAt[static_cast<size_t>(p)] = entry;
        placeOf[static_cast<size_t>(entry)] = p;
    }
}

bool AreNear(const CGeoPoint& a, const CGeoPoint& b) { return a.DistanceTo(b) < GEO_MERGE_TOL; }

// Puts the vertices of front before those of curve, front's vertex j at index j: what
// inserting them one by one gives, capacity included, in one pass.
void InsertInFront(CGeoCurve& curve, const CGeoCurve& front) {
    if (curve.GetPointCount() == 0) return;  // inserting into an empty array does nothing
    CGeoCurve joined(front);
    joined.Append(curve);
    curve = std::move(joined);
}

// The highest j from lowest (at least 1) to from whose vertex lies near the next one
// by the prefilter of RemoveShortSegments, both coordinate differences at most
// farApart or not numbers; lowest - 1 when there is none. Blocks of pairs are asked
// at once, without branches, and passed over when none is near.
int HighestNearPair(const CGeoPoint* points, int from, int lowest, double farApart) {
    constexpr int kBlock = 16;
    const auto isNear = [&](int j) {
        return !(std::fabs(points[j].x - points[j + 1].x) > farApart) &
               !(std::fabs(points[j].y - points[j + 1].y) > farApart);
    };
    int j = from;
    for (; j - kBlock + 1 >= lowest; j -= kBlock) {
        bool any = false;
        for (int k = 0; k < kBlock; ++k) any |= isNear(j - k);
        if (any) break;
    }
    for (; j >= lowest; --j) {
        if (isNear(j)) return j;
    }
    return lowest - 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Basics

int CGeoCurve::NextIndex(int index) const {
    const int count = GetPointCount();
    if (count < 2 || index < 0 || index >= count) return -1;
    return index == count - 1 ? 0 : index + 1;
}

bool CGeoCurve::IsClosed() const {
    return GetPointCount() > 0 && GetFirstPoint().IsEqual(GetLastPoint());
}

void CGeoCurve::Offset(double dx, double dy) {
    for (int i = 0; i < GetPointCount(); ++i) {
        CGeoPoint vertex = GetPoint(i);
        vertex.Offset(dx, dy);
        SetAt(i, vertex);
    }
}

void CGeoCurve::Reverse() {
    CGrowArray<CGeoPoint> backwards;
    for (int i = GetPointCount() - 1; i >= 0; --i) backwards.Add(GetPoint(i));
    RemoveAll();
    Append(backwards);
}

CGeoCurve CGeoCurve::GetSubCurve(int from, int to) const {
    CGeoCurve part;
    kestrelle::detail::AppendSubCurve(part, *this, from, to, false);
    return part;
}

int CGeoCurve::RemoveShortSegments(double minimumLength) {
    const std::vector<int> removed = kestrelle::detail::ShortSegmentStarts(*this, minimumLength, 0);
    kestrelle::detail::RemoveVertices(*this, removed);
    return static_cast<int>(removed.size());
}

void CGeoCurve::CopyTo(CGeoCurve& target, bool append) const {
    if (!append) {
        if (&target == this) return;  // replacing a curve by itself changes nothing
        target.RemoveAll();
    }
    target.Append(*this);  // appending to itself adds the vertices it held once
}

void SortByDistance(CIntArray& indices, CGrowArray<CGeoPoint>& points, CDoubleArray& keys,
                    bool descending) {
    // Only entries that all three arrays hold take part, so that arrays of unequal
    // length lose nothing.
    const int count = std::min({keys.GetSize(), indices.GetSize(), points.GetSize()});
    ExchangeSort(keys, count, descending, [&](int i, int j) {
        indices.SwapAt(i, j);
        points.SwapAt(i, j);
    });
}

// ---------------------------------------------------------------------------
// Measures

// AddPoint of every vertex in one tight pass: the first vertex gives both corners, and
// a later coordinate replaces a bound only when it compares beyond it (never a NaN).
CGeoBox CGeoCurve::GetBoundBox() const {
    CGeoBox box;
    const int count = GetPointCount();
    if (count == 0) return box;
    const CGeoPoint* vertices = GetData();
    double minX = vertices[0].x, minY = vertices[0].y;
    double maxX = minX, maxY = minY;
    for (int i = 1; i < count; ++i) {
        const CGeoPoint& vertex = vertices[i];
        minX = vertex.x < minX ? vertex.x : minX;
        minY = vertex.y < minY ? vertex.y : minY;
        maxX = vertex.x > maxX ? vertex.x : maxX;
        maxY = vertex.y > maxY ? vertex.y : maxY;
    }
    box.Set(minX, minY, maxX, maxY);  // ordered already; a NaN first vertex stays put
    return box;
}

bool CGeoCurve::GetExtremeIndices(int& minXIndex, int& minYIndex, int& maxXIndex,
                                  int& maxYIndex) const {
    if (GetPointCount() == 0) return false;
    minXIndex = minYIndex = maxXIndex = maxYIndex = 0;
    const CGeoPoint first = GetPoint(0);
    double minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    // Strict comparisons: among equal extremes the lowest index stays.
    for (int i = 1; i < GetPointCount(); ++i) {
        const CGeoPoint vertex = GetPoint(i);
        if (vertex.x > maxX) {
            maxX = vertex.x;
            maxXIndex = i;
        }
        if (vertex.x < minX) {
            minX = vertex.x;
            minXIndex = i;
        }
        if (vertex.y > maxY) {
            maxY = vertex.y;
            maxYIndex = i;
        }
        if (vertex.y < minY) {
            minY = vertex.y;
            minYIndex = i;
        }
    }
    return true;
}

int CGeoCurve::FindNearestVertex(const CGeoPoint& point, const CGeoBox& searchBox) const {
    return kestrelle::detail::FindNearestVertex(*this, point, searchBox,
                                                kestrelle::detail::Search::kIndexed);
}

double CGeoCurve::GetAreaCentroid(CGeoPoint& centroid) const {
    double sum = 0.0;
    double sumX = 0.0;
    double sumY = 0.0;
    // Stored segments only: a closed curve brings its closing segment through its
    // repeated first vertex.
    for (int i = 1; i < GetPointCount(); ++i) {
        const CGeoPoint previous = GetPoint(i - 1);
        const CGeoPoint current = GetPoint(i);
        const double term = current.y * previous.x - previous.y * current.x;
        sum = sum + term;
        sumX = sumX + (current.x + previous.x) * term;
        sumY = sumY + (current.y + previous.y) * term;
    }
    const double area = sum * 0.5;
    if (area == 0.0) {
        // No centroid exists; a non-finite one fails every containment test.
        const double none = std::numeric_limits<double>::quiet_NaN();
        centroid = CGeoPoint(none, none);
        return area;
    }
    const double factor = 1.0 / (area * 6.0);
    centroid = CGeoPoint(factor * sumX, factor * sumY);
    return area;
}

double CGeoCurve::GetArea() const {
    CGeoPoint centroid;
    return GetAreaCentroid(centroid);
}

void SortCurvesByArea(CCurveArray& curves, bool descending) {
    CDoubleArray keys;
    for (int i = 0; i < curves.GetSize(); ++i) keys.Add(std::fabs(curves.ElementAt(i).GetArea()));
    ExchangeSort(keys, keys.GetSize(), descending, [&](int i, int j) { curves.SwapAt(i, j); });
}

// ---------------------------------------------------------------------------
// Joining

bool CGeoCurve::SharesEndpoint(const CGeoCurve& other) const {
    if (GetPointCount() == 0 || other.GetPointCount() == 0) return false;
    const CGeoPoint first = GetFirstPoint();
    const CGeoPoint last = GetLastPoint();
    const CGeoPoint otherFirst = other.GetFirstPoint();
    const CGeoPoint otherLast = other.GetLastPoint();
    return first.IsEqual(otherFirst) || first.IsEqual(otherLast) || last.IsEqual(otherFirst) ||
           last.IsEqual(otherLast);
}

bool CGeoCurve::HasSameEndpoints(const CGeoCurve& other) const {
    if (GetPointCount() == 0 || other.GetPointCount() == 0) return false;
    const CGeoPoint first = GetFirstPoint();
    const CGeoPoint last = GetLastPoint();
    const CGeoPoint otherFirst = other.GetFirstPoint();
    const CGeoPoint otherLast = other.GetLastPoint();
    if (first.IsEqual(otherFirst) && last.IsEqual(otherLast)) return true;
    return first.IsEqual(otherLast) && last.IsEqual(otherFirst);
}

bool CGeoCurve::Join(const CGeoCurve& other) {
    if (GetPointCount() == 0) {
        *this = other;
        return true;
    }
    if (!SharesEndpoint(other)) return false;

    // Work on a copy, so that joining a curve to itself reads the original vertices.
    CGeoCurve added(other);
    const CGeoPoint first = GetFirstPoint();
    const CGeoPoint last = GetLastPoint();
    const CGeoPoint addedFirst = added.GetFirstPoint();
    const CGeoPoint addedLast = added.GetLastPoint();

    // Added after this curve, the other curve's copy of the junction survives;
    // added in front, this curve's first vertex does.
    if (AreNear(last, addedLast)) {
        added.Reverse();
        RemoveAt(GetPointCount() - 1);
        Append(added);
    } else if (AreNear(first, addedLast)) {
        added.RemoveAt(added.GetPointCount() - 1);
        InsertInFront(*this, added);
    } else if (AreNear(first, addedFirst)) {
        added.Reverse();
        added.RemoveAt(added.GetPointCount() - 1);
        InsertInFront(*this, added);
    } else {
        RemoveAt(GetPointCount() - 1);
        Append(added);
    }
    return true;
}

namespace kestrelle::detail {

std::vector<int> ShortSegmentStarts(const CGeoCurve& curve, double minimumLength, int knownApart) {
    std::vector<int> removed;
    const int count = curve.GetPointCount();
    if (count < 3) return removed;
    // Backwards from the end, each vertex is compared with the nearest kept vertex
    // after it and dropped when closer than minimumLength.
    const CGeoPoint* points = curve.GetData();
    // A coordinate difference above twice the length makes the computed distance at
    // least the length, as long as the squares neither underflow nor lose it.
    const bool prefiltered = minimumLength >= 1e-100 && minimumLength <= 1e100;
    const double farApart = 2.0 * minimumLength;
    const auto isShort = [&](const CGeoPoint& a, const CGeoPoint& b) {
        if (prefiltered && (std::fabs(a.x - b.x) > farApart || std::fabs(a.y - b.y) > farApart))
            return false;
        return a.DistanceTo(b) < minimumLength;
    };
    // Where the nearest kept vertex is the next one, a vertex that the prefilter or
    // the caller knows to lie apart from it is kept, and the next vertex down is
    // compared with it in turn: below knownApart every vertex is kept, and above it
    // the vertices down to the highest one near its neighbour by the prefilter.
    const int lowest = std::max(knownApart, 1);
    int next = count - 1;
    for (int j = count - 2; j >= 1; --j) {
        if (next == j + 1 && j < lowest) break;
        if (prefiltered && next == j + 1) {
            j = HighestNearPair(points, j, lowest, farApart);
            if (j < lowest) break;
            next = j + 1;
        }
        if (isShort(points[j], points[next])) {
            removed.push_back(j);
        } else {
            next = j;
        }
    }
    return removed;
}

void RemoveVertices(CGeoCurve& curve, const std::vector<int>& highestFirst) {
    if (highestFirst.empty()) return;
    // The kept vertices after each removed one move down over it, in one pass.
    const int count = curve.GetPointCount();
    int kept = highestFirst.back();
    for (size_t r = highestFirst.size(); r-- > 0;) {
        const int end = r > 0 ? highestFirst[r - 1] : count;
        for (int i = highestFirst[r] + 1; i < end; ++i) curve.SetAt(kept++, curve.ElementAt(i));
    }
    curve.Truncate(kept);
}

}  // namespace kestrelle::detail

// ---------------------------------------------------------------------------
// Nearest vertex

namespace {

using kestrelle::detail::BoxBounds;
using kestrelle::detail::LargestSquareOfSameRoot;
using kestrelle::detail::SquareOfDistance;

// Whether some vertex of a block lies in the box: one pass without branches.
template <int kCount>
bool BlockMeetsBox(const CGeoPoint* vertices, const BoxBounds& box) {
    double any = 0.0;
    for (int i = 0; i < kCount; ++i) {
        any = box.Holds(vertices[i]) ? 1.0 : any;
    }
    return any != 0.0;
}

// The squares of a block's vertices, HUGE_VAL for those outside the box or of a NaN
// square (neither can be taken after the first vertex), and whether one of them lies
// below bound: one pass of comparisons without branches that the compiler vectorises.
template <int kCount>
bool BlockSquaresBelow(const CGeoPoint* vertices, const BoxBounds& box, const CGeoPoint& point,
                       double bound, double* squares) {
    double any = 0.0;
    for (int i = 0; i < kCount; ++i) {
        const double square = SquareOfDistance(vertices[i], point);
        const double kept = (box.Holds(vertices[i]) & (square < HUGE_VAL)) ? square : HUGE_VAL;
        squares[i] = kept;
        any = kept < bound ? 1.0 : any;
    }
    return any != 0.0;
}

constexpr int kNearestBlock = 32;

// The plain scan: every vertex by the box test and DistanceTo, the first vertex of
// the box taken, then only a strictly nearer one.
int ScanForNearestVertex(const CGeoCurve& curve, const CGeoPoint& point, const CGeoBox& box) {
    double bestDistance = -100.0;  // negative: no vertex taken yet
    int bestIndex = -1;
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        const CGeoPoint vertex = curve.GetPoint(i);
        if (!box.Contains(vertex)) continue;
        const double distance = vertex.DistanceTo(point);
        if (distance < bestDistance || bestDistance < 0.0) {
            bestDistance = distance;
            bestIndex = i;
        }
    }
    return bestIndex;
}

// The same answer by blocks: the scan takes the lowest index of the least distance,
// since a NaN distance is never taken after the first vertex, and the first vertex
// taken with a NaN distance is never beaten (no comparison with it holds, here as
// there). The square
// root rounds monotonically, so a block's least distance is the root of its least
// square, and its lowest vertex of that distance the first whose square does not
// exceed the largest square of the same root.
int FindNearestVertexByBlocks(const CGeoCurve& curve, const CGeoPoint& point, const CGeoBox& box) {
    const CGeoPoint* vertices = curve.GetData();
    const int count = curve.GetPointCount();
    const BoxBounds bounds(box);
    int best = 0;
    while (best + kNearestBlock <= count && !BlockMeetsBox<kNearestBlock>(vertices + best, bounds))
        best += kNearestBlock;
    while (best < count && !bounds.Holds(vertices[best])) ++best;
    if (best == count) return -1;
    double bestSquare = SquareOfDistance(vertices[best], point);
    double bestDistance = std::sqrt(bestSquare);
    // A block with a square below the best one's: its least square and, when the
    // root of that is nearer, its first vertex of that root.
    const auto takeNearer = [&](int first, int length, const double* squares) {
        const double least = *std::min_element(squares, squares + length);
        const double distance = std::sqrt(least);
        if (!(distance < bestDistance)) return;
        const double largest = LargestSquareOfSameRoot(least);
        int i = 0;
        while (!(squares[i] <= largest)) ++i;
        best = first + i;
        bestSquare = least;
        bestDistance = distance;
    };
    double squares[kNearestBlock];
    int first = best + 1;
    for (; first + kNearestBlock <= count; first += kNearestBlock) {
        if (BlockSquaresBelow<kNearestBlock>(vertices + first, bounds, point, bestSquare, squares))
            takeNearer(first, kNearestBlock, squares);
    }
    for (int i = first; i < count; ++i) {
        if (BlockSquaresBelow<1>(vertices + i, bounds, point, bestSquare, squares))
            takeNearer(i, 1, squares);
    }
    return best;
}

}  // namespace

namespace kestrelle::detail {

int FindNearestVertex(const CGeoCurve& curve, const CGeoPoint& point, const CGeoBox& box,
                      Search search) {
    if (search == Search::kReference) return ScanForNearestVertex(curve, point, box);
    return FindNearestVertexByBlocks(curve, point, box);
}

}  // namespace kestrelle::detail
