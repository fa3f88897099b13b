// Every frame: the clear, the viewport strip at the left and the right edge.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "drawing/modes.h"
#include "drawing/renderer.h"
#include "render_harness.h"

namespace {

class EveryScene : public ::testing::TestWithParam<unsigned int> {};

TEST_P(EveryScene, DrawsSomethingAndLeavesTheLeftStripBlack) {
    const Image frame = RenderMode(GetParam());
    EXPECT_EQ(frame.ColoursInColumns(0, 50), std::set<Colour>{Colour::Black});
    EXPECT_GT(frame.ColoursInColumns(50, frame.Width()).size(), 1u);
}

TEST_P(EveryScene, IsTheSameOnEveryRepaint) {
    const Image first = RenderMode(GetParam());
    const Image second = RenderMode(GetParam());
    EXPECT_EQ(DescribeDifferences(second, first), "");
}

TEST_P(EveryScene, StretchesWithTheWindowAndKeepsTheStrip) {
    const Image frame = RenderMode(GetParam(), 321, 123);
    EXPECT_EQ(frame.ColoursInColumns(0, 50), std::set<Colour>{Colour::Black});
    EXPECT_GT(frame.ColoursInColumns(50, frame.Width()).size(), 1u);
}

std::vector<unsigned int> ModeIds() {
    std::vector<unsigned int> ids;
    for (const DemoMode& mode : kDemoModes) ids.push_back(mode.nId);
    return ids;
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryScene, ::testing::ValuesIn(ModeIds()));

TEST(Frame, AnyOtherModeGivesABlackFrame) {
    for (const unsigned int mode : {0u, 1u, 32776u, 32778u, 32780u, 32785u, 0xFFFFFFFFu}) {
        RenderMode(ID_LINE_INTERSECT);  // something a stale frame would still show
        const Image frame = RenderMode(mode);
        EXPECT_EQ(frame.Count(Colour::Black), frame.Width() * frame.Height()) << "mode " << mode;
    }
}

// The viewport starts 50 pixels in, so its right-most 50 pixels lie beyond the
// window: at width 800 anything right of x = 0.875 is cut off.
TEST(Frame, RightEdgeOfAWindow800PixelsWide) {
    const auto verticalLineAt = [](double x) {
        return RenderDrawing([x] {
            glColor3d(1, 1, 1);
            DrawSegment(CGeoSegment(CGeoPoint(x, -0.5), CGeoPoint(x, 0.5)));
        });
    };
    const Image hidden = verticalLineAt(0.9);
    EXPECT_EQ(hidden.Count(Colour::White), 0);

    const Image shown = verticalLineAt(0.8);
    EXPECT_GT(shown.Count(Colour::White), 250);
    // x = 0.8 falls on the border between columns 769 and 770.
    EXPECT_EQ(ToPixel({0.8, 0.0}, 800, 600).col, 770);
    EXPECT_TRUE(shown.HasNear(ToPixel({0.8, 0.0}, 800, 600), Colour::White));
}

TEST(Frame, LeftEdgeOfTheViewportIs50PixelsIn) {
    const Image frame = RenderDrawing([] {
        glColor3d(1, 1, 1);
        DrawSegment(CGeoSegment(CGeoPoint(-1.5, 0.001), CGeoPoint(0.0, 0.001)));
    });
    const int row = ToPixel({0.0, 0.001}, 800, 600).row;
    EXPECT_EQ(frame.At({49, row}), Colour::Black);
    EXPECT_EQ(frame.At({50, row}), Colour::White);
}

}  // namespace
