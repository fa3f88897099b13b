// Where a curve of a fill differs from one known to contain some holes, in windows
// of changed segments that answer a point's ray cast without the whole curve.
// Internal to the library; not installed.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "curve_search.h"
#include "fill_reach.h"
#include "kestrelle/geo_curve.h"
#include "sorted_heights.h"

namespace kestrelle::detail::fill {

// Where a closed curve differs from one known to contain some holes: the segments
// that only one of the two has, and the vertices after which the two part ways. For a
// point that each of those segments misses, they miss it in both curves, and every
// shared segment takes the same step in both: it has the same vertices, and its
// walk along vertices on the ray's line, which stops at a vertex off the line, never
// passes a parting vertex off the line. So the point lies in one curve exactly as in
// the other. The segments are kept in windows of a few consecutive ones under their
// reach, and only a zone of a limited number is worth asking; others clear nothing.
class ChangedZone {
  public:
    // Clears nothing.
    ChangedZone() = default;

    // Clears everything: the curve is the known one.
    static ChangedZone None();

    // A piece (the arc of outer in its first kept vertices, followed by a hole's arc
    // and the closing vertex) against outer, whose other arc is the first otherKept
    // vertices of the other piece. The arcs are read in place. The two part ways
    // after the kept arc's last vertex only: the walk of a segment of the kept arc
    // over vertices on the ray's line goes forward, and passes no other vertex where
    // the two differ before that one.
    static ChangedZone OfPiece(const CGeoCurve& outer, const CGeoCurve& otherPiece, int otherKept,
                               const CGeoCurve& piece, int kept);

    // A curve after a subtraction against the curve before it, which edit describes:
    // runs of equal vertices in both, with windows of differing vertices between
    // them. The two agree on the vertices before edit.unchanged, so the comparison
    // starts there, on the replaced vertices read in place; a window that starts at
    // the last unchanged vertex reads it from after.
    static ChangedZone OfEdit(const CGeoCurve& after, const SubtractionEdit& edit);

    bool Usable() const { return m_usable; }

    // The windows that do not clear a curve of some reach: those settled over all of
    // it (Window::SettledOver), by their crossings mod 2, and the others by their
    // index. At every point of the reach a settled window adds, by AddCrossings, just
    // those crossings: each of its segments takes there the step that SettledOver
    // found, and AddCrossings adds the steps of its segments whichever way it finds
    // them (one by one, by SettledRightOf's chains, or none when the window clears the
    // point, every segment missing it then).
    struct NearWindows {
        int settledParity = 0;
        std::vector<size_t> unsettled;
    };

    // The crossings, mod 2, of a point's ray with the zone's segments (those only one
    // of the two curves has), when each of them decides alone: no parting height
    // within GEO_EPS of the point's, no segment with the point on it, no crossing at
    // an end on the ray's line unless the segments after it in its curve that the
    // zone holds leave the line (see AddCrossings). Then every shared segment takes the same step
    // in both curves (see the class comment), and each changed one its own step, so the point lies
    // on the changed curve's boundary exactly when it lies on the known one's through a shared
    // segment, and otherwise the parities of their crossings differ by this one. -1 when it does
    // not decide. Asks only the windows near a curve of some reach (FindNearWindows) for a point
    // within that reach: every other window clears the reach and so the point, and adds no
    // crossing; the settled ones add their crossings without a question (see NearWindows).
    int CrossingParity(const CGeoPoint& p, const NearWindows& nearWindows) const;

    // The windows that do not clear a curve of this reach.
    void FindNearWindows(const Reach& reach, NearWindows& nearWindows) const;

    // The zone of this change followed by a later one.
    void Join(ChangedZone later);

    // What CrossingParity finds at every vertex of a curve of this reach, decided by
    // the reach alone: no parting height lies near it, and every window clears it or
    // is settled over it (see NearWindows; rounding is monotone, so a bound that
    // clears the reach clears each vertex, and no parting height lies within GEO_EPS
    // of any). -1 otherwise, and for a wild reach, and so for an empty curve.
    int ParityOver(const Reach& reach) const;
    // The same from the windows that FindNearWindows found for this reach, without
    // asking them again: every window it visits is settled over the reach just when
    // none of those found is unsettled, and their crossings are the settled ones.
    int ParityOver(const Reach& reach, const NearWindows& nearWindows) const;

  private:
    // What both ParityOver ask first: a usable zone, a reach without wild vertices
    // and no parting height within GEO_EPS of it.
    bool MayHaveParityOver(const Reach& reach) const;

    static constexpr int kMostSegments = 1024;
    static constexpr size_t kWindowSegments = 16;
    static constexpr size_t kFewWindows = 40;  // scanned in order, without the tree

    // Where the windows part as segments come: a segment starts a window when asked
    // to (StartWindow), after a full one, or when its length is unlike that of the
    // window's first segment.
    struct WindowBreaks {
        bool startWindow = false;
        size_t count = 0;           // of segments in the last window; none before the first
        double windowLength = 0.0;  // of the first segment of the last window

        // Whether the next segment, of this length, starts a window.
        bool Next(double length);
    };

    // Changed segments near each other, under the reach of their vertices: a point
    // above or below it by more than 4 GEO_EPS, or right of it, each of them misses.
    // The segments live in the window itself: a zone makes many windows.
    struct Window {
        std::array<std::pair<CGeoPoint, CGeoPoint>, kWindowSegments> segments;
        size_t count = 0;
        Reach reach;
        double largest = 0.0;  // the largest magnitude of a coordinate

        // The heights of the segments' ends, each shared end once, sorted once complete
        // (but for a wild window, whose heights are not asked), and the segments that
        // start a chain: one that does not follow the one before in the same
        // curve, or does not start where it ends. A chain's segments follow each other
        // in their curve; the first one's continues the last chain of the window
        // before when chainsOn.
        std::array<double, 2 * kWindowSegments> heights;
        size_t heightCount = 0;
        std::array<size_t, kWindowSegments> chainStarts;
        size_t chains = 0;
        bool chainsOn = false;

        // A segment that starts where the one before ends adds only its end to the
        // bounds and heights: its start, equal to a vertex already there, changes none
        // of them.
        void Add(const CGeoPoint& start, const CGeoPoint& end, bool startsChain);
        void SortHeights();
        bool StartsChain(size_t s) const;

        // Whether the window's vertices all lie beyond the band of 4 GEO_EPS about the
        // point's height (as the ray cast's RayBand rounds it) and right of
        // SettledRightOfBand: then each segment with both ends on one side misses the
        // ray and each that straddles the band is a crossing, its ends off the ray's
        // line and more than 8 GEO_EPS apart in height, so AddCrossings decides each
        // alone; and along a chain the straddlers number, mod 2, as the sides of its
        // first and last vertex differ. crossings receives their count mod 2.
        bool SettledRightOf(const CGeoPoint& p, int& crossings) const;

        // Whether each segment takes one step, that AddCrossings decides alone, at
        // every point of a reach without wild vertices: it lies left of the reach, or
        // its ends lie beyond the band of 4 GEO_EPS about the reach's heights (as
        // rounded from its lowest and highest) and on one side, a miss, or on both
        // sides with its line clear of the reach (StepOfStraddlerOverBox). Rounding is
        // monotone, so each point's band lies within the reach's band, and an end
        // beyond the reach's band on one side lies beyond each point's band on that
        // side: a segment with both ends there misses, and a straddler's ends lie off
        // the point's ray line, its heights more than 8 GEO_EPS apart. crossings
        // receives the number of crossings mod 2.
        bool SettledOver(const Reach& points, int& crossings) const;

        // Whether the window's vertices all lie right of limit and no height lies from
        // below to above; crossings receives the chains' straddlers mod 2.
        bool SettledBeyond(double limit, double below, double above, int& crossings) const;

      private:
        void Include(const CGeoPoint& p);
    };

    // Once the zone is complete: the heights of each window in order.
    void SortHeights();

    // Then, and after a join of zones whose heights are sorted: the bounds of all
    // windows together, and for a zone of few windows the grown heights and rightmost
    // x of each side by side, for more those without wild vertices in order of their
    // grown low heights under a tree of the largest grown high height and the
    // rightmost x of each run of them.
    void Index();

    // Calls visit(window) for each window that a reach without wild vertices does not
    // clear (lie above its grown high, below its grown low or right of it), until
    // visit returns false, and returns false then: the wild windows, which clear
    // nothing, and the others that the reach does not clear, asked each in turn by
    // their bounds side by side in a zone of few windows, and found through the tree
    // in a larger one, which leaves out runs whose grown lows lie above the reach, or
    // whose grown highs or right ends lie below or left of it. A wild reach visits
    // every window. The order changes no answer: the callers add crossings mod 2 or
    // stop at the first window visited.
    template <class Visit>
    bool ForEachOpenWindow(const Reach& reach, Visit visit) const;
    template <class Visit>
    bool VisitOpenWindows(size_t node, size_t first, size_t end, size_t reachable,
                          const Reach& reach, Visit& visit) const;

    // Whether a reach without wild vertices clears every window by their bounds:
    // rounding is monotone, so a reach above, below or right of the bounds is so of
    // each window. One comparison per side in place of one per window, for the many
    // holes far from a change.
    bool ClearsBounds(const Reach& reach) const;

    // Adds the crossings of the point's ray with the segments of window w to parity,
    // mod 2; false when one of them does not decide alone (see CrossingParity).
    bool AddCrossings(size_t w, const CGeoPoint& p, int& parity) const;

    // For segment s of window w, ending on the ray's line at height py: whether its
    // curve leaves the line on the other side from its start, as the ray cast's walk
    // over the vertices on the line finds it, when the chain goes on to a vertex off
    // the line; -1 when it ends first.
    int PassesThroughEnd(size_t w, size_t s, double py) const;

    // The next segment starts a window: it lies apart from those before, and a window
    // holding both would reach over the space between them.
    void StartWindow() {
        m_breaks.startWindow = true;
        m_startChain = true;
    }

    // A window also holds segments of about one length only, so that a long one (a
    // bridge) does not spread its reach over short ones that would otherwise be
    // cleared. Which window holds a segment changes no answer, only how many are
    // asked: each window's reach clears only what each of its segments misses.
    void AddSegment(const CGeoPoint& start, const CGeoPoint& end);

    // The segments from vertex first to vertex last, a chain.
    void AddSegments(const CGeoCurve& curve, int first, int last);

    std::vector<Window> m_windows;
    SortedHeights m_partings;  // of the vertices where the curves part
    bool m_usable = false;
    WindowBreaks m_breaks;
    bool m_startChain = true;  // the next segment does not follow the one before
    Reach m_bounds;            // of every window
    // The grown low and high heights and the rightmost x of a window; for a wild one
    // bounds that clear nothing.
    struct WindowBounds {
        double low;
        double high;
        double right;
    };
    std::vector<WindowBounds> m_fewBounds;  // per window, for a zone of few windows
    std::vector<size_t> m_wildWindows;      // the rest for more windows

    std::vector<size_t> m_byLow;  // the other windows, by their grown low heights
    std::vector<double> m_lows;   // those heights
    size_t m_leaves = 1;
    std::vector<double> m_highs;   // per node of the tree
    std::vector<double> m_rights;  // the same
};

}  // namespace kestrelle::detail::fill
