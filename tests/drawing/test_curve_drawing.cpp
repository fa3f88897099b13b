// Drawing of single curves and of result lists with their colour palette.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "drawing/curve_drawing.h"
#include "drawing_helpers.h"
#include "render_harness.h"

namespace {

// A small closed square with its lower left corner at (x, y).
std::vector<CGeoPoint> Square(double x, double y) {
    // The first vertex is repeated at the end because a line strip does not close itself. At 800
    // by 600 the square is 40 pixels wide and 30 high.
    return {{x, y}, {x + 0.1, y}, {x + 0.1, y + 0.1}, {x, y + 0.1}, {x, y}};
}

// The polyline is open, so a line drawn from the last vertex back to the first would show up as a
// difference. DrawCurve is expected to draw in the colour the caller has set.
TEST(DrawCurve, IsOneLineStripThroughEveryVertex) {
    const std::vector<CGeoPoint> open = {{-0.5, -0.5}, {0.2, -0.4}, {0.1, 0.3}};
    const Image drawn = RenderDrawing([&open] {
        glColor3d(1, 1, 1);
        DrawCurve(MakeCurve(open));
    });
    const Image expected = RenderDrawing([&open] { DrawExpectedStrip({Colour::White, open}); });
    EXPECT_EQ(DescribeDifferences(drawn, expected), "");
}

// The single point lies inside the square, where the expected picture is black, so a stray dot
// would be reported. Drawing the square last shows that the two degenerate calls leave OpenGL able
// to draw a normal curve.
TEST(DrawCurve, TooFewVerticesDrawNothingAndDisturbNothingAfter) {
    const std::vector<CGeoPoint> square = Square(0.2, 0.2);
    const Image drawn = RenderDrawing([&square] {
        glColor3d(1, 0, 0);
        DrawCurve(CGeoCurve());
        DrawCurve(MakeCurve({{0.25, 0.25}}));
        DrawCurve(MakeCurve(square));
    });
    const Image expected = RenderDrawing([&square] { DrawExpectedStrip({Colour::Red, square}); });
    EXPECT_EQ(DescribeDifferences(drawn, expected), "");
}

// Six curves: the palette runs cyan, white, magenta, yellow, and the curves after
// the fourth keep yellow.
TEST(DrawResultCurves, ColoursCurvesByTheirIndex) {
    CCurveArray curves;
    std::vector<ColouredPolyline> expectedOutlines;
    const Colour palette[] = {Colour::Cyan,   Colour::White,  Colour::Magenta,
                              Colour::Yellow, Colour::Yellow, Colour::Yellow};
    for (int i = 0; i < 6; ++i) {
        // Squares are 0.1 wide and start 0.3 apart, so none covers another's colour. The last
        // spans x = 0.6 to 0.7, still inside the window.
        const std::vector<CGeoPoint> square = Square(-0.9 + 0.3 * i, 0.0);
        curves.Add(MakeCurve(square));
        expectedOutlines.push_back({palette[i], square});
    }
    const Image drawn = RenderDrawing([&curves] {
        // Red is in neither the palette nor the expected picture, so a curve drawn in the caller's
        // colour would be reported.
        glColor3d(1, 0, 0);
        DrawResultCurves(curves);
    });
    const Image expected = RenderDrawing([&expectedOutlines] {
        for (const ColouredPolyline& outline : expectedOutlines) DrawExpectedStrip(outline);
    });
    EXPECT_EQ(DescribeDifferences(drawn, expected), "");
}

TEST(DrawResultCurves, EmptyListDrawsNothing) {
    const Image drawn = RenderDrawing([] { DrawResultCurves(CCurveArray()); });
    EXPECT_EQ(drawn.Count(Colour::Black), drawn.Width() * drawn.Height());
}

}  // namespace
