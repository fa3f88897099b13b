// The point-in-curve scene: a blue outline and 25 crosses, green inside, red outside.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/modes.h"
#include "drawing_helpers.h"
#include "render_harness.h"

namespace {

// Grid columns left to right; rows bottom to top.
constexpr double COLUMNS[] = {0.1312, 0.29184, 0.45248, 0.61312, 0.77376};
constexpr double ROWS[] = {0.0735, 0.24138, 0.40926, 0.57714, 0.74502};
constexpr bool INSIDE[5][5] = {
    {false, false, false, false, false}, {false, false, true, true, true},
    {false, true, true, true, true},     {false, true, true, true, true},
    {false, false, true, true, false},
};

Colour CrossColour(int column, int row) {
    return INSIDE[column][row] ? Colour::Green : Colour::Red;
}

void DrawOutline() { DrawExpectedStrip({Colour::Blue, TEST_CURVE}); }

void DrawCrosses() {
    for (int c = 0; c < 5; ++c) {
        for (int r = 0; r < 5; ++r) {
            DrawExpectedCross(CrossColour(c, r), {COLUMNS[c], ROWS[r]}, CROSS_HALF);
        }
    }
}

class PointInCurveScene : public ::testing::Test {
  protected:
    const Image scene = RenderMode(ID_POINT_IN_CURVE);
};

// The outline is drawn before the crosses, so where they share pixels blue stays.
TEST_F(PointInCurveScene, IsTheOutlineWithTheCrossesDrawnAfterIt) {
    const Image expected = RenderDrawing([] {
        DrawOutline();
        DrawCrosses();
    });
    EXPECT_EQ(DescribeDifferences(scene, expected), "");
}

TEST_F(PointInCurveScene, CrossesOverTheOutlineLeaveItBlue) {
    const Image outline = RenderDrawing(DrawOutline);
    const Image crosses = RenderDrawing(DrawCrosses);
    int shared = 0;
    for (int row = 0; row < scene.Height(); ++row) {
        for (int col = 0; col < scene.Width(); ++col) {
            const Pixel p{col, row};
            if (!outline.IsLit(p)) continue;
            EXPECT_EQ(scene.At(p), Colour::Blue) << "at (" << col << ", " << row << ")";
            shared += crosses.IsLit(p);
        }
    }
    EXPECT_GT(shared, 0) << "some cross should pass over the outline";
}

// Each cross is told apart by the colours within its own square.
TEST_F(PointInCurveScene, Has13GreenAnd12RedCrossesInThePattern) {
    int green = 0, red = 0;
    for (int c = 0; c < 5; ++c) {
        for (int r = 0; r < 5; ++r) {
            const Pixel centre = ToPixel({COLUMNS[c], ROWS[r]}, DEFAULT_WIDTH, DEFAULT_HEIGHT);
            std::set<Colour> colours;
            for (int dr = -9; dr <= 9; ++dr) {
                for (int dc = -12; dc <= 12; ++dc) {
                    colours.insert(scene.At({centre.col + dc, centre.row + dr}));
                }
            }
            colours.erase(Colour::Black);
            colours.erase(Colour::Blue);
            EXPECT_EQ(colours, std::set<Colour>{CrossColour(c, r)}) << "cross " << c << ", " << r;
            green += colours.count(Colour::Green) != 0;
            red += colours.count(Colour::Red) != 0;
        }
    }
    EXPECT_EQ(green, 13);
    EXPECT_EQ(red, 12);
}

// The box's right edge, x = 0.9344, would be a sixth column; the grid stops before
// it. Only a window wider than 1046 pixels shows a cross there.
TEST(PointInCurveSceneWide, HasNoColumnOnTheRightEdgeOfTheBox) {
    const Image scene = RenderMode(ID_POINT_IN_CURVE, 1600, 600);
    const int lastArmEnd = ToPixel({COLUMNS[4] + CROSS_HALF, 0.0}, 1600, 600).col;
    EXPECT_EQ(scene.ColoursInColumns(lastArmEnd + 2, scene.Width()),
              (std::set<Colour>{Colour::Black, Colour::Blue}));
}

// The outline's right-most corner lies at x = 0.9344, beyond the window's right
// edge at width 800, so the outline is cut off there.
TEST_F(PointInCurveScene, OutlineIsCutOffAtTheRightEdge) {
    const Pixel corner = ToPixel(TEST_CURVE[6], DEFAULT_WIDTH, DEFAULT_HEIGHT);
    EXPECT_GE(corner.col, DEFAULT_WIDTH);
    EXPECT_EQ(scene.ColoursInColumns(DEFAULT_WIDTH - 1, DEFAULT_WIDTH),
              (std::set<Colour>{Colour::Black, Colour::Blue}));
}

}  // namespace
