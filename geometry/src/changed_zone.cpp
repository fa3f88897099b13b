/*
 * Gathers the segments by which a changed curve differs from a known one into small windows, and
 * finds from them how the number of crossings of a point's ray changes, mod 2. OfPiece and OfEdit
 * fill the windows through AddSegment, then sort each window's heights and build the index; the
 * queries rest on both steps. FindNearWindows picks the windows that a reach does not clear,
 * adding up those settled over all of it, and CrossingParity then asks only the unsettled ones for
 * each point. ParityOver tries to answer for the whole reach at once. An answer of -1 means
 * undecided, not even or odd.
 */
#include "changed_zone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "curve_algorithm_support.h"
#include "ray_step.h"

namespace kestrelle::detail::fill {

namespace {

// A segment that the rules of ContainsPoint can only call a miss for a point: both
// ends left of it, or the point more than 4 GEO_EPS above or below both ends (the
// prefilter's rule; a coordinate that is not a number keeps the segment).
bool MissesRay(const CGeoPoint& start, const CGeoPoint& end, const CGeoPoint& p) {
    constexpr double margin = 4.0 * GEO_EPS;
    // Strict, so that a segment with an end at the point's own x is kept: the point may lie on it.
    const bool left = start.x < p.x && end.x < p.x;
    const bool above = p.y > start.y + margin && p.y > end.y + margin;
    const bool below = p.y < start.y - margin && p.y < end.y - margin;
    return left || above || below;
}

double LengthOf(const CGeoPoint& start, const CGeoPoint& end) {
    return std::fabs(end.x - start.x) + std::fabs(end.y - start.y);
}

// How a segment that a zone lists follows the one before.
enum class Run { kFollows, kStarts, kApart };

// Calls visit(start, end, run) for the segments that only a piece or outer has (see
// OfPiece): those of the other outer arc, which follow each other in outer, those of
// the piece from its last kept vertex on, which follow each other in the piece, and
// apart from them outer's closing seam.
template <class Visit>
void ForEachPieceSegment(const CGeoCurve& outer, const CGeoCurve& otherPiece, int otherKept,
                         const CGeoCurve& piece, int kept, Visit visit) {
    for (int i = 0; i < otherKept - 1; ++i)
        visit(otherPiece.ElementAt(i), otherPiece.ElementAt(i + 1),
              i == 0 ? Run::kStarts : Run::kFollows);
    // Starts at the last kept vertex, so that the segment leaving the shared arc is listed too.
    // With kept 3 and 7 vertices these are the four segments 2-3, 3-4, 4-5 and 5-6.
    for (int i = kept - 1; i < piece.GetPointCount() - 1; ++i)
        visit(piece.ElementAt(i), piece.ElementAt(i + 1),
              i == kept - 1 ? Run::kStarts : Run::kFollows);
    visit(outer.GetLastPoint(), outer.GetFirstPoint(), Run::kApart);
}

// Compares bits, not values: 0.0 and -0.0 differ, while a NaN equals one of the same bits.
// Vertices told apart this way only put more segments into the zone.
bool SameVertex(const CGeoCurve& a, int i, const CGeoCurve& b, int j) {
    return std::memcmp(&a.ElementAt(i), &b.ElementAt(j), sizeof(CGeoPoint)) == 0;
}

// The nearest place after vertices i of before and j of after where the two
// agree again for a few vertices (or to both their ends), as the counts of
// vertices skipped in each; unchanged when none lies near.
void FindRejoin(const CGeoCurve& before, int i, const CGeoCurve& after, int j, int& removed,
                int& inserted) {
    constexpr int kFarthest = 32;
    constexpr int kAgreeing = 4;
    const auto rejoinsAt = [&](int skipBefore, int skipAfter) {
        for (int t = 0; t < kAgreeing; ++t) {
            const int b = i + skipBefore + t;
            const int a = j + skipAfter + t;
            // Tested before any vertex is read, since b or a may be one past the last. Fewer than
            // four equal vertices are enough only when both curves run out together; if one ends
            // first, the places do not match.
            if (b == before.GetPointCount() || a == after.GetPointCount())
                return b == before.GetPointCount() && a == after.GetPointCount();
            if (!SameVertex(before, b, after, a)) return false;
        }
        return true;
    };
    // Tries the smallest total of skipped vertices first, so that the window stays short. One
    // vertex replaced by another fails at a total of 1, as (0, 1) and (1, 0), and is found at 2 as
    // (1, 1). At most 560 pairs are tried.
    for (int skipped = 1; skipped <= kFarthest; ++skipped) {
        for (int skipBefore = 0; skipBefore <= skipped; ++skipBefore) {
            const int skipAfter = skipped - skipBefore;
            // A skip may reach just past the last vertex, which means that the whole rest is
            // skipped, but no further: rejoinsAt looks for the end by equality and would step over
            // it.
            if (i + skipBefore > before.GetPointCount() || j + skipAfter > after.GetPointCount())
                continue;
            if (rejoinsAt(skipBefore, skipAfter)) {
                removed = skipBefore;
                inserted = skipAfter;
                return;
            }
        }
    }
}

}  // namespace

// With no window to visit, FindNearWindows leaves a parity of 0 and nothing unsettled. There is
// nothing to index, so the zone is usable as it is.
ChangedZone ChangedZone::None() {
    ChangedZone zone;
    zone.m_usable = true;
    return zone;
}

ChangedZone ChangedZone::OfPiece(const CGeoCurve& outer, const CGeoCurve& otherPiece, int otherKept,
                                 const CGeoCurve& piece, int kept) {
    ChangedZone zone;
    // With otherKept this bounds the number of segments from above: for otherKept 5, kept 3 and 7
    // vertices the walk visits 4 + 4 + 1 = 9, and the sum is 10. A zone over the limit is returned
    // unusable, before anything is allocated.
    const int added = piece.GetPointCount() - kept + 1;
    if (otherKept + added > kMostSegments) return zone;
    // The same walk twice: the first counts the windows, so that they are
    // allocated once.
    WindowBreaks breaks;
    size_t windows = 0;
    ForEachPieceSegment(outer, otherPiece, otherKept, piece, kept,
                        [&](const CGeoPoint& start, const CGeoPoint& end, Run run) {
                            // Only kApart forces a window; kStarts breaks the chain alone. Both
                            // walks must treat this alike, or the count would not match the
                            // windows that AddSegment makes.
                            if (run == Run::kApart) breaks.startWindow = true;
                            windows += breaks.Next(LengthOf(start, end)) ? 1u : 0u;
                        });
    zone.m_windows.reserve(windows);
    ForEachPieceSegment(outer, otherPiece, otherKept, piece, kept,
                        [&](const CGeoPoint& start, const CGeoPoint& end, Run run) {
                            if (run == Run::kApart) zone.StartWindow();
                            if (run == Run::kStarts) zone.m_startChain = true;
                            zone.AddSegment(start, end);
                        });
    zone.m_partings.Add(piece.ElementAt(kept - 1).y);
    zone.m_usable = true;
    zone.SortHeights();
    zone.Index();
    return zone;
}

ChangedZone ChangedZone::OfEdit(const CGeoCurve& after, const SubtractionEdit& edit) {
    ChangedZone zone;
    const int unchanged = edit.unchanged;
    const CGeoCurve& replaced = edit.replaced;
    const int countBefore = unchanged + replaced.GetPointCount();
    const int countAfter = after.GetPointCount();
    // An empty curve has no first or last vertex to read below, so the zone stays unusable.
    if (countBefore == 0 || countAfter == 0) return zone;
    // Vertex k of the curve before, read in place.
    const auto before = [&](int k) -> const CGeoPoint& {
        return k < unchanged ? after.ElementAt(k) : replaced.ElementAt(k - unchanged);
    };
    // The ends of both curves count as partings, so a point near one of these heights stays
    // undecided.
    for (const double height :
         {before(0).y, before(countBefore - 1).y, after.GetFirstPoint().y, after.GetLastPoint().y})
        zone.m_partings.Add(height);
    int segments = 0;
    // The two agree before unchanged; from there the curve before is replaced.
    for (int i = unchanged, j = unchanged; i < countBefore || j < countAfter;) {
        const int equal = SameVerticesFrom(replaced, i - unchanged, after, j);
        if (equal > 0) {
            i += equal;
            j += equal;
            continue;
        }
        // Unless FindRejoin finds a nearer place, the change runs to the end of both curves.
        // Either way at least one of the two counts is positive, so each pass moves on and the
        // loop ends.
        int removed = countBefore - i;
        int inserted = countAfter - j;
        FindRejoin(replaced, i - unchanged, after, j, removed, inserted);
        // The window runs from the last shared vertex to the first shared again.
        const int fromBefore = std::max(i - 1, 0);
        // For i = j = 5 with one vertex removed and two inserted, well inside both curves, the
        // ranges are 4 to 6 before and 4 to 7 after: two old segments and three new ones. The
        // clamps serve a change at the first vertex or one that runs to the end.
        const int toBefore = std::min(i + removed, countBefore - 1);
        const int fromAfter = std::max(j - 1, 0);
        const int toAfter = std::min(j + inserted, countAfter - 1);
        segments += toBefore - fromBefore + toAfter - fromAfter;
        if (segments > kMostSegments) return ChangedZone();
        zone.StartWindow();
        zone.m_startChain = true;
        for (int k = fromBefore; k < toBefore; ++k) zone.AddSegment(before(k), before(k + 1));
        // Starts a new chain but no window: old and new segments may share one, while the break
        // keeps PassesThroughEnd from walking out of one curve into the other.
        zone.AddSegments(after, fromAfter, toAfter);
        // Only the last shared vertex before the change is a parting. The walk along the ray's
        // line goes forward, so the vertex where the curves meet again needs none.
        if (i > 0) zone.m_partings.Add(before(i - 1).y);
        i += removed;
        j += inserted;
    }
    zone.m_usable = true;
    zone.SortHeights();
    zone.Index();
    return zone;
}

template <class Visit>
bool ChangedZone::ForEachOpenWindow(const Reach& reach, Visit visit) const {
    if (reach.wild) return std::all_of(m_windows.begin(), m_windows.end(), visit);
    if (m_windows.size() <= kFewWindows) {
        for (size_t w = 0; w < m_windows.size(); ++w) {
            const WindowBounds& bounds = m_fewBounds[w];
            const bool clears =
                reach.minY > bounds.high || reach.maxY < bounds.low || reach.minX > bounds.right;
            if (!clears && !visit(m_windows[w])) return false;
        }
        return true;
    }
    for (const size_t w : m_wildWindows) {
        if (!visit(m_windows[w])) return false;
    }
    // The number of windows whose grown low is not above the reach. Lows 1, 3, 3, 7 and a highest
    // y of 3 give 3, and the tree is not followed from the fourth on.
    const size_t reachable = static_cast<size_t>(
        std::upper_bound(m_lows.begin(), m_lows.end(), reach.maxY) - m_lows.begin());
    return VisitOpenWindows(1, 0, m_leaves, reachable, reach, visit);
}

template <class Visit>
bool ChangedZone::VisitOpenWindows(size_t node, size_t first, size_t end, size_t reachable,
                                   const Reach& reach, Visit& visit) const {
    if (first >= reachable || m_highs[node] < reach.minY || m_rights[node] < reach.minX)
        return true;
    // Here first is less than reachable, which is at most the size of m_byLow, so the leaves that
    // pad the tree to a power of two are never looked up.
    if (end - first == 1) return visit(m_windows[m_byLow[first]]);
    const size_t middle = (first + end) / 2;
    return VisitOpenWindows(2 * node, first, middle, reachable, reach, visit) &&
           VisitOpenWindows(2 * node + 1, middle, end, reachable, reach, visit);
}

int ChangedZone::CrossingParity(const CGeoPoint& p, const NearWindows& nearWindows) const {
    if (!m_usable || m_partings.Near(p.y, p.y)) return -1;
    int parity = nearWindows.settledParity;
    // The indices must come from this zone as it stands: a Join in between adds windows that they
    // do not include.
    for (const size_t w : nearWindows.unsettled) {
        if (!AddCrossings(w, p, parity)) return -1;
    }
    return parity;
}

void ChangedZone::FindNearWindows(const Reach& reach, NearWindows& nearWindows) const {
    nearWindows.settledParity = 0;
    // Emptied, not replaced, so that one NearWindows asked for many reaches keeps its storage.
    nearWindows.unsettled.clear();
    if (!reach.wild && ClearsBounds(reach)) return;
    ForEachOpenWindow(reach, [&](const Window& window) {
        int crossings = 0;
        if (!reach.wild && window.SettledOver(reach, crossings)) {
            nearWindows.settledParity ^= crossings;
        } else {
            // The visitor gets a reference to the element in m_windows itself, so its distance
            // from the first element is its index.
            nearWindows.unsettled.push_back(static_cast<size_t>(&window - m_windows.data()));
        }
        return true;
    });
}

// A segment that the first change adds and the later one removes is then listed twice, and its two
// equal steps cancel mod 2.
void ChangedZone::Join(ChangedZone later) {
    m_usable = m_usable && later.m_usable;
    if (!m_usable) return;
    m_windows.insert(m_windows.end(), later.m_windows.begin(), later.m_windows.end());
    // m_breaks must describe the window now last: with the old count, a further AddSegment could
    // write past the end of a full window.
    if (!later.m_windows.empty()) m_breaks = later.m_breaks;
    m_partings.Join(later.m_partings);
    Index();
}

bool ChangedZone::MayHaveParityOver(const Reach& reach) const {
    return m_usable && !reach.wild && !m_partings.Near(reach.minY, reach.maxY);
}

int ChangedZone::ParityOver(const Reach& reach) const {
    if (!MayHaveParityOver(reach)) return -1;
    if (ClearsBounds(reach)) return 0;
    int parity = 0;
    const bool settled = ForEachOpenWindow(reach, [&](const Window& window) {
        int crossings = 0;
        if (!window.SettledOver(reach, crossings)) return false;
        parity ^= crossings;
        return true;
    });
    return settled ? parity : -1;
}

int ChangedZone::ParityOver(const Reach& reach, const NearWindows& nearWindows) const {
    if (!MayHaveParityOver(reach)) return -1;
    return nearWindows.unsettled.empty() ? nearWindows.settledParity : -1;
}

// Lengths are compared with the window's first segment, not the previous one, so that they cannot
// drift apart step by step: after a first length of 1, lengths from 0.125 to 8 stay. A NaN length
// fails both comparisons, so that segment and the next each start a window.
bool ChangedZone::WindowBreaks::Next(double length) {
    constexpr double kLengthRatio = 8.0;
    const bool alike =
        count > 0 && length <= kLengthRatio * windowLength && windowLength <= kLengthRatio * length;
    const bool starts = startWindow || !alike || count == kWindowSegments;
    if (starts) {
        count = 0;
        windowLength = length;
    }
    startWindow = false;
    ++count;
    return starts;
}

void ChangedZone::Index() {
    m_bounds = Reach();
    for (const Window& window : m_windows) m_bounds.Add(window.reach);
    m_fewBounds.clear();
    m_wildWindows.clear();
    m_byLow.clear();
    m_lows.clear();
    if (m_windows.size() <= kFewWindows) {
        for (const Window& window : m_windows) {
            const Reach& reach = window.reach;
            // No comparison with these infinite bounds can clear a wild window, so the scan needs
            // no case of its own for it.
            m_fewBounds.push_back(
                reach.wild ? WindowBounds{-HUGE_VAL, HUGE_VAL, HUGE_VAL}
                           : WindowBounds{GrownLow(reach), GrownHigh(reach), reach.maxX});
        }
        return;
    }
    for (size_t w = 0; w < m_windows.size(); ++w) {
        (m_windows[w].reach.wild ? m_wildWindows : m_byLow).push_back(w);
    }
    const auto lowOf = [this](size_t w) { return GrownLow(m_windows[w].reach); };
    std::sort(m_byLow.begin(), m_byLow.end(),
              [&](size_t v, size_t w) { return lowOf(v) < lowOf(w); });
    for (const size_t w : m_byLow) m_lows.push_back(lowOf(w));
    // The tree lies in an array: the root is node 1, the children of n are 2n and 2n + 1, and
    // window k is leaf m_leaves + k. For 41 windows there are 64 leaves; the unused ones keep
    // -HUGE_VAL, which raises no maximum.
    m_leaves = 1;
    while (m_leaves < m_byLow.size()) m_leaves *= 2;
    m_highs.assign(2 * m_leaves, -HUGE_VAL);
    m_rights.assign(2 * m_leaves, -HUGE_VAL);
    for (size_t k = 0; k < m_byLow.size(); ++k) {
        m_highs[m_leaves + k] = GrownHigh(m_windows[m_byLow[k]].reach);
        m_rights[m_leaves + k] = m_windows[m_byLow[k]].reach.maxX;
    }
    // From the last inner node down to the root, so that both children are final before their
    // parent reads them.
    for (size_t node = m_leaves - 1; node >= 1; --node) {
        m_highs[node] = std::max(m_highs[2 * node], m_highs[2 * node + 1]);
        m_rights[node] = std::max(m_rights[2 * node], m_rights[2 * node + 1]);
    }
}

void ChangedZone::SortHeights() {
    for (Window& window : m_windows) window.SortHeights();
}

bool ChangedZone::ClearsBounds(const Reach& reach) const {
    return !m_bounds.wild && (reach.minY > GrownHigh(m_bounds) || reach.maxY < GrownLow(m_bounds) ||
                              reach.minX > m_bounds.maxX);
}

void ChangedZone::AddSegment(const CGeoPoint& start, const CGeoPoint& end) {
    const bool startsChain = m_startChain;
    m_startChain = false;
    if (m_breaks.Next(LengthOf(start, end))) {
        // Must be found before emplace_back, after which back() is the new, empty window. In a
        // zone's first window it is false, so after a Join no chain runs from one zone into the
        // next.
        const bool follows =
            !startsChain && !m_windows.empty() &&
            m_windows.back().segments[m_windows.back().count - 1].second.x == start.x &&
            m_windows.back().segments[m_windows.back().count - 1].second.y == start.y;
        m_windows.emplace_back();
        m_windows.back().chainsOn = follows;
    }
    m_windows.back().Add(start, end, startsChain);
}

void ChangedZone::AddSegments(const CGeoCurve& curve, int first, int last) {
    m_startChain = true;
    for (int i = first; i < last; ++i) AddSegment(curve.ElementAt(i), curve.ElementAt(i + 1));
}

void ChangedZone::Window::Add(const CGeoPoint& start, const CGeoPoint& end, bool startsChain) {
    // Written as a negated equality so that a NaN end also starts a chain. A segment adds at most
    // two heights, so 16 segments fit into the 32 places.
    if (count == 0 || startsChain ||
        !(segments[count - 1].second.x == start.x && segments[count - 1].second.y == start.y)) {
        chainStarts[chains++] = count;
        Include(start);
        heights[heightCount++] = start.y;
    }
    Include(end);
    heights[heightCount++] = end.y;
    segments[count++] = {start, end};
}

void ChangedZone::Window::Include(const CGeoPoint& p) {
    reach.Add(p);
    // The value so far comes first in std::max, so a NaN leaves it unchanged.
    for (const double v : {p.x, p.y}) largest = std::max(largest, std::fabs(v));
}

bool ChangedZone::Window::StartsChain(size_t s) const {
    const auto end = chainStarts.begin() + static_cast<std::ptrdiff_t>(chains);
    return std::find(chainStarts.begin(), end, s) != end;
}

void ChangedZone::Window::SortHeights() {
    if (!reach.wild)
        std::sort(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heightCount));
}

bool ChangedZone::Window::SettledRightOf(const CGeoPoint& p, int& crossings) const {
    return SettledBeyond(SettledRightOfBand(p.x, largest), p.y - 4.0 * GEO_EPS, p.y + 4.0 * GEO_EPS,
                         crossings);
}

bool ChangedZone::Window::SettledOver(const Reach& points, int& crossings) const {
    if (reach.wild) return false;
    const double below = points.minY - 4.0 * GEO_EPS;
    const double above = points.maxY + 4.0 * GEO_EPS;
    int found = 0;
    for (size_t s = 0; s < count; ++s) {
        const auto& [start, end] = segments[s];
        if (start.x < points.minX && end.x < points.minX) continue;
        const bool startAbove = start.y > above;
        const bool endAbove = end.y > above;
        // An end within the band leaves the window unsettled. For points of heights 0 to 10, a
        // segment from 12 to 20 misses, one from -5 to 20 goes on to the box test, and one from 5
        // to 20 ends the search.
        if (!(startAbove || start.y < below) || !(endAbove || end.y < below)) return false;
        if (startAbove == endAbove) continue;
        RayStep step = RayStep::kMiss;
        if (!StepOfStraddlerOverBox(start, end, points.minX, points.maxX, points.minY, points.maxY,
                                    largest, step))
            return false;
        found ^= step == RayStep::kCrossing ? 1 : 0;
    }
    crossings = found;
    return true;
}

bool ChangedZone::Window::SettledBeyond(double limit, double below, double above,
                                        int& crossings) const {
    // Negated, so that a limit that is not a number settles nothing.
    if (!(reach.minX > limit)) return false;
    const auto end = heights.begin() + static_cast<std::ptrdiff_t>(heightCount);
    // Needs sorted heights, which a wild window does not have; AddCrossings turns those away
    // first. The lowest height not under the band decides: if it is not above the band either, it
    // lies within.
    const auto first = std::lower_bound(heights.begin(), end, below);
    if (first != end && !(*first > above)) return false;
    crossings = 0;
    for (size_t c = 0; c < chains; ++c) {
        // A chain ends just before the next begins: starts 0 and 3 with 5 segments give 0 to 2 and
        // 3 to 4. A chain going above, below, above crosses twice and ends on its first side, so
        // it adds 0.
        const size_t last = c + 1 < chains ? chainStarts[c + 1] - 1 : count - 1;
        const bool startAbove = segments[chainStarts[c]].first.y > above;
        crossings ^= startAbove != (segments[last].second.y > above) ? 1 : 0;
    }
    return true;
}

// When this returns false, parity may already hold crossings of earlier segments, so the caller
// must drop it, as CrossingParity does.
bool ChangedZone::AddCrossings(size_t w, const CGeoPoint& p, int& parity) const {
    const Window& window = m_windows[w];
    const Reach& reach = window.reach;
    if (reach.wild) return false;
    if (p.y > GrownHigh(reach) || p.y < GrownLow(reach) || p.x > reach.maxX) return true;
    int crossings = 0;
    if (window.SettledRightOf(p, crossings)) {
        parity ^= crossings;
        return true;
    }
    for (size_t s = 0; s < window.count; ++s) {
        const auto& [start, end] = window.segments[s];
        if (MissesRay(start, end, p)) continue;
        const RayStep step = StepBeforeEndWalk(start, end, p.x, p.y);
        if (step == RayStep::kOnBoundary) return false;
        if (step != RayStep::kCrossing) continue;
        // One of a segment of no more than 2 GEO_EPS, such as the seam of the
        // outer curve that a zone lists whether or not a piece holds it, is not
        // counted; one at an end on the ray's line as the vertices after it in
        // its curve say, when the zone holds them up to one off the line.
        const bool tiny = std::fabs(end.x - start.x) <= 2.0 * GEO_EPS &&
                          std::fabs(end.y - start.y) <= 2.0 * GEO_EPS;
        if (tiny) return false;
        const int passes = IsOnRayLine(end, p.y) ? PassesThroughEnd(w, s, p.y) : 1;
        if (passes < 0) return false;
        parity ^= passes;
    }
    return true;
}

int ChangedZone::PassesThroughEnd(size_t w, size_t s, double py) const {
    // The sign tells the side the segment comes from. From 3 above the line to a next vertex 2
    // below it, the product is -6 and the curve passes through, giving 1; 2 above gives 6, a mere
    // touch, and 0.
    const double cameFrom = m_windows[w].segments[s].first.y - py;
    for (size_t next = s + 1;; ++next) {
        if (next == m_windows[w].count) {
            // Segment 0 starts a chain in every window, so StartsChain could not tell whether it
            // continues the last one; chainsOn does.
            if (w + 1 == m_windows.size() || !m_windows[w + 1].chainsOn) return -1;
            ++w;
            next = 0;
        } else if (m_windows[w].StartsChain(next)) {
            return -1;
        }
        const CGeoPoint& vertex = m_windows[w].segments[next].second;
        if (!IsOnRayLine(vertex, py)) return (vertex.y - py) * cameFrom < 0.0 ? 1 : 0;
    }
}

}  // namespace kestrelle::detail::fill
