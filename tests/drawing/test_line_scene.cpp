// The line-intersection scene: two red segments and a green cross at their crossing.
#include <gtest/gtest.h>

#include "drawing/modes.h"
#include "drawing_helpers.h"
#include "render_harness.h"

namespace {

// The directions are (0.1, -0.45) and (0.5, 0.47), which gives the determinant 0.1 * 0.47 + 0.45 *
// 0.5 = 0.272. The crossing, about (0.539, 0.625), lies within both segments.
const CGeoPoint FIRST_START(0.5, 0.8), FIRST_END(0.6, 0.35);
const CGeoPoint SECOND_START(0.3, 0.4), SECOND_END(0.8, 0.87);
// The crossing of the two lines, from the determinant 0.272.
const CGeoPoint CROSSING(0.1466 / 0.272, 0.1699 / 0.272);

void DrawSegments() {
    DrawExpectedSegment(Colour::Red, FIRST_START, FIRST_END);
    DrawExpectedSegment(Colour::Red, SECOND_START, SECOND_END);
}

// Besides the scene, each test gets the segments and the cross as separate frames, which tell
// which pixels each covers on its own.
class LineIntersectionScene : public ::testing::Test {
  protected:
    const Image scene = RenderMode(ID_LINE_INTERSECT);
    const Image segments = RenderDrawing(DrawSegments);
    const Image cross =
        RenderDrawing([] { DrawExpectedCross(Colour::Green, CROSSING, CROSS_HALF); });
};

// The segments are drawn before the cross, so where they share pixels red stays.
TEST_F(LineIntersectionScene, IsTheSegmentsWithTheCrossDrawnAfterThem) {
    const Image expected = RenderDrawing([] {
        DrawSegments();
        DrawExpectedCross(Colour::Green, CROSSING, CROSS_HALF);
    });
    EXPECT_EQ(DescribeDifferences(scene, expected), "");
}

TEST_F(LineIntersectionScene, CrossPixelsOnTheSegmentsStayRed) {
    int shared = 0;
    for (int row = 0; row < scene.Height(); ++row) {
        for (int col = 0; col < scene.Width(); ++col) {
            const Pixel p{col, row};
            if (!cross.IsLit(p)) continue;
            const Colour wanted = segments.IsLit(p) ? Colour::Red : Colour::Green;
            shared += segments.IsLit(p);
            EXPECT_EQ(scene.At(p), wanted) << "at (" << col << ", " << row << ")";
        }
    }
    // Without an overlap the loop would never have checked that red wins.
    EXPECT_GT(shared, 0) << "the cross should overlap the segments";
}

TEST_F(LineIntersectionScene, CrossIsCentredOnThePixelOfTheCrossing) {
    // Column 50 + 1.53897 / 2 * 800 = 665.6 and row 1.62463 / 2 * 600 = 487.4, both rounded down.
    const Pixel centre = ToPixel(CROSSING, DEFAULT_WIDTH, DEFAULT_HEIGHT);
    EXPECT_EQ(centre.col, 665);
    EXPECT_EQ(centre.row, 487);
    // Horizontal arm: 0.03 is 12 pixels at width 800; vertical arm: 9 pixels at 600.
    for (const int dc : {-11, -6, 6, 11}) {
        EXPECT_EQ(scene.At({centre.col + dc, centre.row}), Colour::Green) << "column offset " << dc;
    }
    // The offsets stay clear of the centre, where the segments cover the arms: five rows away the
    // steeper segment is already about 1.5 columns off the vertical arm.
    for (const int dr : {-8, -5, 5, 8}) {
        EXPECT_EQ(scene.At({centre.col, centre.row + dr}), Colour::Green) << "row offset " << dr;
    }
    EXPECT_EQ(scene.At({centre.col + 14, centre.row}), Colour::Black);
    EXPECT_EQ(scene.At({centre.col, centre.row + 11}), Colour::Black);
    EXPECT_EQ(scene.At(centre), Colour::Red);
}

TEST_F(LineIntersectionScene, ShowsOnlyRedAndGreenInTheUpperRightQuarter) {
    EXPECT_EQ(scene.ColoursInColumns(0, 450), std::set<Colour>{Colour::Black});
    EXPECT_EQ(scene.ColoursInColumns(450, scene.Width()),
              (std::set<Colour>{Colour::Black, Colour::Red, Colour::Green}));
    // The first segment spans 135 rows and the second 200 columns, so together they light roughly
    // 335 pixels.
    EXPECT_GT(scene.Count(Colour::Red), 200);
}

}  // namespace
