/*
 * Checks the growable arrays of integers, doubles, vertices and curves through the interface they
 * share. The rule behind most checks is that the reported capacity is the count rounded up to a
 * multiple of 100, on the way up and on the way down. The helpers fill arrays with values that
 * follow from the index, so a lost, doubled or shifted element shows up as a wrong value. Other
 * tests pin down how bad indices are treated, that copies are independent, and that reserved
 * memory stays out of the reported capacity. Each test builds its own arrays, so their order does
 * not matter.
 */
#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <climits>
#include <string>

namespace {

// Element i holds the value i, so after a removal or insertion a value still tells where it came
// from.
CIntArray MakeInts(int count) {
    CIntArray array;
    for (int i = 0; i < count; ++i) array.Add(i);
    return array;
}

// Each number is followed by a space, the last one too: three elements give "0 1 2 " and an empty
// array gives an empty string.
std::string Contents(const CIntArray& array) {
    std::string text;
    for (int i = 0; i < array.GetSize(); ++i) text += std::to_string(array.GetAt(i)) + " ";
    return text;
}

// Vertex i is (base + i, -i), so base tells curves apart and the last x is base + count - 1.
CGeoCurve MakeCurve(int count, double base) {
    CGeoCurve curve;
    for (int i = 0; i < count; ++i) curve.AddPoint(CGeoPoint(base + i, -i));
    return curve;
}

TEST(GrowArrayTest, CapacityGrowsInSteps) {
    CIntArray array;
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetGrowBy(), 100);
    // Pairs of count and expected capacity, on both sides of each step. One array grows through
    // all rows, so the counts must ascend.
    const int steps[][2] = {{1, 100}, {100, 100}, {101, 200}, {200, 200}, {201, 300}};
    for (const auto& step : steps) {
        while (array.GetSize() < step[0]) array.Add(array.GetSize());
        EXPECT_EQ(array.GetCapacity(), step[1]) << "count " << step[0];
    }
    for (int i = 0; i < array.GetSize(); ++i) ASSERT_EQ(array.GetAt(i), i);
}

TEST(GrowArrayTest, RemovalGivesBackOneStepWhenAWholeStepIsFree) {
    CIntArray array = MakeInts(101);
    EXPECT_EQ(array.GetCapacity(), 200);
    // Going from 101 to 100 elements frees a whole step, so the capacity drops from 200 to 100;
    // the next removal leaves 99, which still needs that 100.
    array.RemoveAt(0);
    EXPECT_EQ(array.GetSize(), 100);
    EXPECT_EQ(array.GetCapacity(), 100);
    EXPECT_EQ(array.GetAt(0), 1);
    EXPECT_EQ(array.GetAt(99), 100);
    array.RemoveAt(0);
    EXPECT_EQ(array.GetCapacity(), 100);

    CIntArray single = MakeInts(1);
    single.RemoveAt(0);
    EXPECT_EQ(single.GetSize(), 0);
    EXPECT_EQ(single.GetCapacity(), 0);
}

TEST(GrowArrayTest, CapacityFollowsCountThroughInsertAndRemove) {
    CIntArray array = MakeInts(100);
    // The array is full at 100, so this insertion has to grow it and shift the upper half in one
    // call.
    array.InsertAt(50, -1);
    EXPECT_EQ(array.GetSize(), 101);
    EXPECT_EQ(array.GetCapacity(), 200);
    EXPECT_EQ(array.GetAt(50), -1);
    EXPECT_EQ(array.GetAt(51), 50);
    while (array.GetSize() > 0) {
        array.RemoveAt(array.GetSize() / 2);
        const int count = array.GetSize();
        // Integer division rounds the count up to a whole step: 100 gives 100, 1 gives 100 and 0
        // gives 0.
        ASSERT_EQ(array.GetCapacity(), (count + 99) / 100 * 100) << "count " << count;
    }
}

TEST(GrowArrayTest, WritingOperationsIgnoreBadIndices) {
    CIntArray array = MakeInts(3);
    // An index equal to the count is refused as well: InsertAt needs an existing element to insert
    // before, so even index 0 of an empty array does nothing and Add is the way to append.
    array.InsertAt(3, 9);
    array.InsertAt(-1, 9);
    array.SetAt(3, 9);
    array.SetAt(-1, 9);
    array.RemoveAt(3);
    array.RemoveAt(-1);
    EXPECT_EQ(Contents(array), "0 1 2 ");

    CIntArray empty;
    empty.InsertAt(0, 5);
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_EQ(empty.GetCapacity(), 0);
}

TEST(GrowArrayTest, InsertAtPlacesBeforeElement) {
    CIntArray array;
    for (int v : {10, 20, 30}) array.Add(v);
    array.InsertAt(1, 15);
    EXPECT_EQ(Contents(array), "10 15 20 30 ");
    array.InsertAt(0, 5);
    EXPECT_EQ(Contents(array), "5 10 15 20 30 ");
    array.SetAt(4, 35);
    EXPECT_EQ(Contents(array), "5 10 15 20 35 ");
}

// Reads outside the array yield a default value for the element type: zero, a vertex whose x is 0,
// or a curve without vertices.
TEST(GrowArrayTest, ReadOutOfRangeGivesDefaultElement) {
    const CIntArray empty;
    EXPECT_EQ(empty.GetAt(0), 0);
    const CDoubleArray doubles;
    EXPECT_EQ(doubles.GetAt(-5), 0.0);
    const CGeoCurve curve;
    EXPECT_EQ(curve.GetPoint(3).x, 0.0);
    const CCurveArray curves;
    EXPECT_EQ(curves.GetAt(1).GetPointCount(), 0);
}

TEST(GrowArrayTest, RemoveAllResetsToNewArray) {
    CIntArray array = MakeInts(250);
    array.RemoveAll();
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
    array.Add(7);
    EXPECT_EQ(array.GetSize(), 1);
    EXPECT_EQ(array.GetCapacity(), 100);
}

TEST(GrowArrayTest, AppendCopiesInOrderAndLeavesSource) {
    CIntArray target = MakeInts(2);
    const CIntArray source = MakeInts(3);
    target.Append(source);
    EXPECT_EQ(Contents(target), "0 1 0 1 2 ");
    EXPECT_EQ(Contents(source), "0 1 2 ");
}

TEST(GrowArrayTest, AppendToItselfDoublesOnce) {
    CIntArray array = MakeInts(3);
    // The source grows while it is being read, so the number of elements to copy has to be fixed
    // beforehand; three elements must become six.
    array.Append(array);
    EXPECT_EQ(Contents(array), "0 1 2 0 1 2 ");
}

TEST(GrowArrayTest, AppendOfARangeTakesThePartTheSourceHolds) {
    const CIntArray source = MakeInts(250);
    struct Case {
        int first, count;
        const char* contents;
    };
    // The range is cut to the indices the source has: first -2 with count 4 covers -2 to 1 and
    // leaves 0 and 1. With INT_MAX twice, first + count does not fit in an int.
    const Case cases[] = {
        {1, 2, "1 2 "}, {-2, 4, "0 1 "}, {248, 5, "248 249 "},   {3, 0, ""},
        {3, -1, ""},    {250, 1, ""},    {INT_MAX, INT_MAX, ""}, {-5, -5, ""},
    };
    for (const Case& c : cases) {
        CIntArray target;
        target.Append(source, c.first, c.count);
        EXPECT_EQ(Contents(target), c.contents) << c.first << ", " << c.count;
    }
    // A long range, and the capacity that adding one by one gives.
    CIntArray target = MakeInts(99);
    // 99 + 150 = 249 elements, so the capacity is 300; index 99 holds 10 and index 248 holds 159.
    target.Append(source, 10, 150);
    EXPECT_EQ(target.GetSize(), 249);
    EXPECT_EQ(target.GetCapacity(), 300);
    EXPECT_EQ(target.GetAt(99), 10);
    EXPECT_EQ(target.GetAt(248), 159);
    CIntArray itself = MakeInts(150);
    // Only 140 to 149 exist before the call, so 10 of the 20 are added, and the new elements do
    // not feed the range.
    itself.Append(itself, 140, 20);
    EXPECT_EQ(itself.GetSize(), 160);
    EXPECT_EQ(itself.GetAt(150), 140);
    EXPECT_EQ(itself.GetAt(159), 149);
}

TEST(CurveStorageTest, CopyIsIndependentWithCapacityForItsCount) {
    CGeoCurve source = MakeCurve(250, 0.5);
    CGeoCurve extra = MakeCurve(301, 0);
    extra.RemoveAt(0);  // count 300, capacity 300
    const CGeoCurve copy(source);
    EXPECT_EQ(copy.GetPointCount(), 250);
    EXPECT_EQ(copy.GetCapacity(), 300);
    for (int i = 0; i < 250; ++i) {
        ASSERT_EQ(copy.GetPoint(i).x, source.GetPoint(i).x);
        ASSERT_EQ(copy.GetPoint(i).y, source.GetPoint(i).y);
    }
    CGeoCurve changed(copy);
    changed.SetAt(0, CGeoPoint(99, 99));
    EXPECT_EQ(copy.GetPoint(0).x, 0.5);

    CGeoCurve assigned = MakeCurve(450, 0);
    // Assigning over a longer curve must also bring the capacity down, from 500 for 450 vertices
    // to 300 for 250.
    assigned = source;
    EXPECT_EQ(assigned.GetPointCount(), 250);
    EXPECT_EQ(assigned.GetCapacity(), 300);
    assigned.SetAt(1, CGeoPoint(-1, -1));
    EXPECT_EQ(source.GetPoint(1).x, 1.5);
}

TEST(CurveArrayTest, StoredCurvesAreIndependentCopies) {
    CCurveArray curves;
    CGeoCurve curve = MakeCurve(3, 0);
    curves.Add(curve);
    // Changing the original after Add, and below a fetched curve, must leave the stored one alone;
    // SetAt is what puts a changed curve back.
    curve.SetAt(0, CGeoPoint(50, 50));
    EXPECT_EQ(curves.GetAt(0).GetPoint(0).x, 0.0);

    CGeoCurve fetched = curves.GetAt(0);
    fetched.AddPoint(CGeoPoint(9, 9));
    EXPECT_EQ(curves.GetAt(0).GetPointCount(), 3);

    curves.SetAt(0, fetched);
    fetched.RemoveAll();
    EXPECT_EQ(curves.GetAt(0).GetPointCount(), 4);
}

TEST(CurveArrayTest, GrowingShrinkingAndShiftingKeepEveryCurveIntact) {
    CCurveArray curves;
    // Curve i has 1 + i % 7 vertices starting at x = i, so both its length and its coordinates
    // identify it after the moves below.
    for (int i = 0; i < 250; ++i) curves.Add(MakeCurve(1 + i % 7, i));
    EXPECT_EQ(curves.GetCapacity(), 300);
    curves.InsertAt(0, MakeCurve(2, -1000));
    curves.RemoveAt(100);  // the curve added as number 99
    for (int i = 0; i < 50; ++i) curves.RemoveAt(curves.GetSize() - 1);
    EXPECT_EQ(curves.GetSize(), 200);
    EXPECT_EQ(curves.GetCapacity(), 200);
    EXPECT_EQ(curves.GetAt(0).GetPoint(0).x, -1000.0);
    for (int k = 1; k < curves.GetSize(); ++k) {
        // The inserted curve shifts the others up by one, and the removal undoes that from index
        // 100 on: index 99 holds curve 98, index 100 holds curve 100. Curve 100 has 3 vertices,
        // the last at x = 102.
        const int i = k <= 99 ? k - 1 : k;
        const CGeoCurve curve = curves.GetAt(k);
        ASSERT_EQ(curve.GetPointCount(), 1 + i % 7) << k;
        ASSERT_EQ(curve.GetLastPoint().x, i + i % 7) << k;
    }
}

}  // namespace

namespace {

TEST(GrowArrayTest, TruncateKeepsFrontAndTheStepCapacity) {
    CIntArray array = MakeInts(350);
    // A length above the count or below zero is ignored; Truncate does not extend the array.
    array.Truncate(351);
    array.Truncate(-1);
    EXPECT_EQ(array.GetSize(), 350);
    array.Truncate(201);
    EXPECT_EQ(array.GetSize(), 201);
    EXPECT_EQ(array.GetCapacity(), 300);
    EXPECT_EQ(array.GetAt(200), 200);
    array.Truncate(7);
    EXPECT_EQ(array.GetCapacity(), 100);
    EXPECT_EQ(Contents(array), "0 1 2 3 4 5 6 ");
    array.Truncate(0);
    EXPECT_EQ(array.GetCapacity(), 0);
    array.Add(4);
    EXPECT_EQ(Contents(array), "4 ");

    CCurveArray curves;
    for (int i = 0; i < 150; ++i) curves.Add(MakeCurve(3, i));
    curves.Truncate(2);
    EXPECT_EQ(curves.GetCapacity(), 100);
    EXPECT_EQ(curves.GetAt(1).GetPoint(0).x, 1.0);
}

TEST(GrowArrayTest, SwapAtExchangesWholeElements) {
    CCurveArray curves;
    curves.Add(MakeCurve(2, 0));
    curves.Add(MakeCurve(250, 10));
    curves.SwapAt(0, 1);
    // Index 2 equals the count and -1 is below it, so both calls must change nothing; otherwise
    // the long curve would not still be first.
    curves.SwapAt(0, 2);
    curves.SwapAt(-1, 0);
    EXPECT_EQ(curves.GetAt(0).GetPointCount(), 250);
    EXPECT_EQ(curves.GetAt(0).GetCapacity(), 300);
    EXPECT_EQ(curves.ElementAt(1).GetPointCount(), 2);
    EXPECT_EQ(curves.ElementAt(1).GetPoint(1).x, 1.0);
}

// Filling, shrinking and refilling far past the steps keeps the step capacity and
// every element, whatever block the array keeps behind it.
TEST(GrowArrayTest, LongFillAndDrainKeepCapacityRule) {
    CGeoCurve curve;
    for (int i = 0; i < 25000; ++i) {
        curve.AddPoint(CGeoPoint(i, -i));
        // The count is i + 1 here, so this is the same rounding: i = 99 gives 100 and i = 100
        // gives 200.
        ASSERT_EQ(curve.GetCapacity(), (i + 100) / 100 * 100);
    }
    while (curve.GetPointCount() > 20) {
        curve.RemoveAt(curve.GetPointCount() - 1);
        const int count = curve.GetPointCount();
        ASSERT_EQ(curve.GetCapacity(), (count + 99) / 100 * 100);
    }
    CGeoCurve copy(curve);
    // The copy now holds the 20 remaining vertices twice, which is why index 25 has x = 5 below.
    // With 30000 more the count is 30040 and the capacity 30100.
    copy.Append(curve);
    for (int i = 0; i < 30000; ++i) copy.AddPoint(CGeoPoint(-1, -1));
    EXPECT_EQ(copy.GetCapacity(), 30100);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(copy.GetPoint(i).x, i % 20);
}

// Reserve leaves the count and the step capacity as they are: growing to the reserved
// count keeps the block where it is, and the step rule holds on the way up and down.
TEST(GrowArrayTest, ReserveKeepsTheStepCapacityAndTheBlock) {
    struct Case {
        int before;
        int reserved;
        int after;
    };
    // The rows reserve nothing, exactly the count, more than the count, and less than it, as in
    // 120 for 300 elements.
    const Case cases[] = {{0, 0, 5},     {0, 1, 1},         {0, 250, 250},
                          {40, 40, 100}, {150, 1000, 1000}, {300, 120, 301}};
    for (const Case& c : cases) {
        CIntArray array = MakeInts(c.before);
        array.Reserve(c.reserved);
        EXPECT_EQ(array.GetSize(), c.before) << c.reserved;
        EXPECT_EQ(array.GetCapacity(), (c.before + 99) / 100 * 100) << c.reserved;
        // Taken after Reserve, which may itself move the block; from here on it must stay put up
        // to the reserved count.
        const int* block = array.GetData();
        while (array.GetSize() < c.after) {
            array.Add(array.GetSize());
            ASSERT_EQ(array.GetCapacity(), (array.GetSize() + 99) / 100 * 100);
        }
        // Growth past the reserved count may move the elements, so the address is compared just
        // for rows that stay within it, such as 150 growing to 1000.
        if (c.after <= c.reserved) {
            EXPECT_EQ(array.GetData(), block) << c.reserved;
        }
        array.Truncate(c.after / 2);
        EXPECT_EQ(array.GetCapacity(), (c.after / 2 + 99) / 100 * 100) << c.reserved;
        for (int i = 0; i < array.GetSize(); ++i) ASSERT_EQ(array.GetAt(i), i);
    }
    CIntArray empty;
    // The reserved block is given back by RemoveAll even though no element was ever added.
    empty.Reserve(500);
    empty.RemoveAll();
    EXPECT_EQ(empty.GetCapacity(), 0);
    EXPECT_EQ(empty.GetData(), nullptr);
    // INT_MAX rounded up to a step of 100 would not fit in an int; such a request must end in an
    // exception.
    EXPECT_THROW(empty.Reserve(INT_MAX), std::bad_alloc);
}

}  // namespace
