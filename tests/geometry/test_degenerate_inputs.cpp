// Every library operation on degenerate input: empty curves, one-vertex curves,
// repeated vertices, collinear curves, not-a-number and infinite coordinates.
// Nothing may crash, hang or touch memory it does not own (the sanitizer build
// runs these tests too).
#include <gtest/gtest.h>
#include <kestrelle/curve_algorithms.h>
#include <kestrelle/geo_box.h>
#include <kestrelle/geo_curve.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "curve_test_support.h"

namespace {

// Ends the test program when the guarded scope runs longer than the limit: a
// hang shows as a failure naming the operation instead of a stuck test run.
class HangGuard {
  public:
    // The watching thread starts here, so the time limit runs from the construction of the guard.
    explicit HangGuard(std::string what) : m_what(std::move(what)), m_thread([this] { Watch(); }) {}
    // The thread holds a pointer to this object, so the guard must stay where it was built.
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
    ~HangGuard() {
        {
            // The flag changes under the mutex, so the change cannot fall between the watcher's
            // test of it and its going to sleep, where the wake-up would be lost. The inner scope
            // releases the lock before the notification, so the woken thread can take it at once.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        // The watcher uses the members below, so it has to finish before they are destroyed.
        // Destroying a thread that is still joinable would also end the program.
        m_thread.join();
    }

  private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is tested before the first wait, so a scope that ends before the thread
        // gets going returns at once, and spurious wake-ups are ignored. The result is false only
        // if the flag is still unset after 120 seconds.
        if (!m_wake.wait_for(lock, std::chrono::seconds(120), [this] { return m_done; })) {
            std::fprintf(stderr, "hang in %s\n", m_what.c_str());
            // A thread stuck in a loop cannot be stopped from outside, so the whole process ends,
            // after the operation has been named on stderr.
            std::abort();
        }
    }

    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    // Must stay the last member: members are initialized in declaration order, and the thread
    // reads all the others as soon as it starts.
    std::thread m_thread;
};

// The finite flag is false when a vertex holds a NaN or an infinity; the 1e300 coordinates count
// as finite. The pair test uses it to decide whether a difference must come out closed.
struct DegenerateCurve {
    const char* name;
    CGeoCurve curve;
    bool finite;
};

std::vector<DegenerateCurve> DegenerateCurves() {
    return {
        {"empty", CGeoCurve(), true},
        {"one vertex", MakeCurve({{1, 1}}), true},
        {"one not-a-number vertex", MakeCurve({{kNaN, kNaN}}), false},
        {"repeated vertex", MakeCurve({{2, 2}, {2, 2}, {2, 2}}), true},
        {"square with repeated vertices",
         MakeCurve({{0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {0, 0}}), true},
        {"closed collinear", MakeCurve({{0, 0}, {1, 0}, {3, 0}, {0, 0}}), true},
        {"open collinear", MakeCurve({{1, -1}, {1, 1}, {1, 5}}), true},
        {"folded diagonal", MakeCurve({{0, 0}, {2, 2}, {1, 1}, {3, 3}, {0, 0}}), true},
        {"square", MakeCurve({{-1, -1}, {3, -1}, {3, 3}, {-1, 3}, {-1, -1}}), true},
        {"figure eight", MakeCurve({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}), true},
        // All vertices within the tolerance of y = 0, one segment still steep.
        {"flat sliver", MakeCurve({{0, -0.95e-8}, {3e-8, 0.25e-8}, {0, -0.95e-8}}), true},
        {"not-a-number inside", MakeCurve({{0, 0}, {4, 0}, {kNaN, 4}, {0, 4}, {0, 0}}), false},
        {"not-a-number ends", MakeCurve({{kNaN, 0}, {4, 0}, {4, 4}, {kNaN, 0}}), false},
        {"infinite vertex", MakeCurve({{0, 0}, {kInf, 0}, {4, 4}, {0, 0}}), false},
        {"huge coordinates",
         MakeCurve({{-1e300, -1e300}, {1e300, -1e300}, {0, 1e300}, {-1e300, -1e300}}), true},
    };
}

// Used as points, segment ends, box corners and offsets alike, so NaN and infinity reach each of
// these roles.
const CGeoPoint kProbes[] = {{0, 0}, {1, 1}, {-1, 0}, {kNaN, 0}, {0, kNaN}, {kInf, 1}, {2, -kInf}};

// Results cast to void have no expected value: the call only has to return. Checks are made only
// where a rule holds for all inputs, NaN included.
TEST(DegenerateInputsTest, PointsSegmentsAndBoxes) {
    for (const CGeoPoint& p : kProbes) {
        for (const CGeoPoint& q : kProbes) {
            CGeoPoint moved(p);
            moved.Offset(q.x, q.y);
            // The two comparisons must stay exact opposites even for NaN, where a plain == and a
            // plain < both give false.
            EXPECT_EQ(p.IsEqual(q), !p.IsNotEqual(q));
            (void)p.DistanceTo(q);
            const CGeoSegment segment(p, q);
            double a = 0, b = 0, c = 0;
            segment.GetLineCoefs(a, b, c);
            (void)segment.GetCenter();
            for (const bool asLine : {false, true}) {
                double x = 0;
                (void)segment.GetXAtY(x, p.y, asLine);
                for (const CGeoPoint& r : kProbes) {
                    CGeoPoint point;
                    // The two segments share the point q, and p, q and r may coincide, so touching
                    // ends and zero-length segments are covered. Whatever the coordinates, the
                    // code stays within 0, 1 and 2.
                    const int code = segment.Intersect(CGeoSegment(q, r), point, asLine);
                    EXPECT_TRUE(code == 0 || code == 1 || code == 2);
                }
            }
            // The corners go in as they come, so the box may be inverted, as with (1, 1) and (-1,
            // 0), or hold a NaN.
            CGeoBox box(p, q);
            box.AddPoint(moved);
            (void)box.Contains(p);
            CGeoBox fresh;
            fresh.AddPoint(p);
            (void)fresh.Contains(q);
        }
    }
}

// Every operation that reads or changes one curve.
void ExerciseOneCurve(const DegenerateCurve& entry) {
    const CGeoCurve& curve = entry.curve;
    const int count = curve.GetPointCount();
    // Both valid ends and the indices just outside them. For an empty curve count - 1 is -1, so
    // each of these is out of range.
    for (const int index : {-1, 0, count - 1, count}) {
        (void)curve.GetPoint(index);
        (void)curve.NextIndex(index);
        for (const int to : {-1, 0, 1, count - 1, count}) (void)curve.GetSubCurve(index, to);
    }
    (void)curve.GetFirstPoint();
    (void)curve.GetLastPoint();
    (void)curve.GetSegment(0);
    (void)curve.IsClosed();

    CGeoCurve changed(curve);
    changed.Offset(kNaN, 1);
    // Assigning the curve again discards the NaN coordinates before the next operations.
    changed = curve;
    changed.Reverse();
    EXPECT_EQ(changed.GetPointCount(), count);
    EXPECT_GE(changed.RemoveShortSegments(0.5), 0);
    curve.CopyTo(changed, true);
    curve.CopyTo(changed, false);

    (void)curve.GetBoundBox();
    int minX = -1, minY = -1, maxX = -1, maxY = -1;
    // Succeeds exactly when there is a vertex, even if its coordinates are NaN.
    EXPECT_EQ(curve.GetExtremeIndices(minX, minY, maxX, maxY), count > 0);
    CGeoPoint centroid;
    (void)curve.GetAreaCentroid(centroid);
    (void)curve.GetArea();
    for (const CGeoPoint& probe : kProbes) {
        const int nearest =
            curve.FindNearestVertex(probe, CGeoBox(CGeoPoint(-5, -5), CGeoPoint(5, 5)));
        // With count 0 only -1 passes, the answer for no vertex in the box.
        EXPECT_TRUE(nearest >= -1 && nearest < count);
        (void)curve.ContainsPoint(probe);
    }
    // The point the flat sliver's ray runs along.
    (void)curve.ContainsPoint(CGeoPoint(-1, 0));

    // Insertion changes the curve it is called on, so it works on a copy, and it records one index
    // per contact.
    CGeoCurve self(curve);
    CIntArray selfIndices;
    const int selfContacts = self.InsertSelfIntersections(selfIndices);
    EXPECT_EQ(selfIndices.GetSize(), selfContacts);
    CCurveArray loops;
    curve.SplitSelfIntersections(loops);
    // Even an empty curve has to yield at least one entry.
    EXPECT_GE(loops.GetSize(), 1);

    CIntArray indices;
    CGrowArray<CGeoPoint> points(curve);
    CDoubleArray keys;
    for (int i = 0; i < count; ++i) {
        indices.Add(i);
        // The keys are the x coordinates, so the sort also meets NaN, infinite and equal keys. The
        // three arrays are permuted together and need equal lengths.
        keys.Add(curve.GetPoint(i).x);
    }
    SortByDistance(indices, points, keys, false);
    SortByDistance(indices, points, keys, true);

    CGeoCurve minusSelf(curve);
    // The argument is the very object being changed, so the operation must not read it after it
    // has started to overwrite it.
    minusSelf.Subtract(minusSelf);
}

TEST(DegenerateInputsTest, EveryOperationOnOneCurve) {
    for (const DegenerateCurve& entry : DegenerateCurves()) {
        SCOPED_TRACE(entry.name);
        // Built anew for each curve, so the limit applies to one curve and the message names it.
        const HangGuard guard(entry.name);
        ExerciseOneCurve(entry);
    }
}

// Every operation that combines two curves.
void ExercisePair(const DegenerateCurve& first, const DegenerateCurve& second) {
    const CGeoCurve& a = first.curve;
    const CGeoCurve& b = second.curve;
    (void)a.SharesEndpoint(b);
    (void)a.HasSameEndpoints(b);
    CGeoCurve joined(a);
    (void)joined.Join(b);
    (void)a.ContainsCurve(b);

    CGeoCurve inserted(a);
    CIntArray vertexIndices;
    CIntArray segmentIndices;
    const int contacts = inserted.InsertIntersections(b, vertexIndices, segmentIndices);
    EXPECT_EQ(vertexIndices.GetSize(), contacts);
    EXPECT_EQ(segmentIndices.GetSize(), contacts);
    // Each contact inserts one vertex. An empty first curve is left out of this check.
    if (a.GetPointCount() > 0) {
        EXPECT_EQ(inserted.GetPointCount(), a.GetPointCount() + contacts);
    }

    CGeoCurve difference(a);
    // A refused subtraction must leave the vertex count as it was. After a successful one the
    // result has to be closed, but that is asked only when both inputs are finite.
    if (!difference.Subtract(b)) {
        EXPECT_EQ(difference.GetPointCount(), a.GetPointCount());
    } else if (first.finite && second.finite) {
        EXPECT_TRUE(difference.IsClosed());
    }

    // The outer curve is also put in as one of its own holes, after the second curve.
    CCurveArray holes;
    holes.Add(b);
    holes.Add(a);
    CCurveArray output;
    MergeHoles(output, a, holes);

    CCurveArray input;
    input.Add(a);
    input.Add(b);
    // The output list still holds the merged pieces from the call above, so the function is also
    // run on a list that is not empty.
    BuildFillContours(output, input);
    SortCurvesByArea(input, false);
}

TEST(DegenerateInputsTest, EveryOperationOnPairsOfCurves) {
    const std::vector<DegenerateCurve> curves = DegenerateCurves();
    for (const DegenerateCurve& first : curves) {
        // Both loops run over the full list, so each pair is met in both orders and each curve
        // also meets itself.
        for (const DegenerateCurve& second : curves) {
            const std::string name = std::string(first.name) + " with " + second.name;
            SCOPED_TRACE(name);
            const HangGuard guard(name);
            ExercisePair(first, second);
        }
    }
}

TEST(DegenerateInputsTest, FillContoursOfAllCurvesTogether) {
    const HangGuard guard("fill contours of all curves");
    CCurveArray input;
    for (const DegenerateCurve& entry : DegenerateCurves()) input.Add(entry.curve);
    CCurveArray output;
    BuildFillContours(output, input);
    // The input list may be reordered but must keep all its curves.
    EXPECT_EQ(input.GetSize(), static_cast<int>(DegenerateCurves().size()));
    EXPECT_GE(output.GetSize(), 1);
}

}  // namespace
