// The view on an offscreen context: the same set-up, size and draw code as in
// the window, read back and written as PNG.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/kestrelle_view.h"
#include "app/offscreen_view.h"
#include "platform/gl_binding.h"
#include "png_files.h"
#include "test_helpers.h"

namespace {

class OffscreenViewTest : public ::testing::Test {
  protected:
    // This runs once, before the first test creates a context, because Mesa reads the variable
    // when it picks its driver. Software rendering keeps the pixels independent of the machine's
    // graphics card.
    static void SetUpTestSuite() { setenv("GALLIUM_DRIVER", "llvmpipe", 1); }
};

TEST_F(OffscreenViewTest, CreatesContextOnLlvmpipeWithViewState) {
    COffscreenView view(800, 600);
    ASSERT_TRUE(view.IsReady());
    EXPECT_NE(view.GetRenderer().find("llvmpipe"), std::string::npos) << view.GetRenderer();
    const CKestrelleView& state = view.GetView();
    EXPECT_EQ(state.m_nWidth, 800);
    EXPECT_EQ(state.m_nHeight, 600);
    EXPECT_EQ(state.m_nMode, ID_LINE_INTERSECT);
    EXPECT_NE(state.m_pDC, nullptr);
    // The constructor leaves its context current, which lets the tests below call OpenGL directly.
    EXPECT_EQ(wglGetCurrentDC(), state.m_pDC.get());
}

TEST_F(OffscreenViewTest, UnknownModeGivesBlackFrame) {
    COffscreenView view(64, 48);
    ASSERT_TRUE(view.IsReady());
    view.SetMode(12345);
    const CRgbImage frame = view.Capture();
    ASSERT_EQ(frame.nWidth, 64);
    ASSERT_EQ(frame.nHeight, 48);
    for (int y = 0; y < frame.nHeight; ++y) {
        // ASSERT ends the test at the first wrong pixel; EXPECT could report up to 64 * 48 = 3072
        // of them.
        for (int x = 0; x < frame.nWidth; ++x) ASSERT_EQ(frame.GetPixel(x, y), (CRgb{0, 0, 0}));
    }
}

// OpenGL counts rows from the bottom; the capture and the PNG file from the top.
TEST_F(OffscreenViewTest, CaptureAndPngPutTopRowFirst) {
    COffscreenView view(64, 48);
    ASSERT_TRUE(view.IsReady());
    // The scene is drawn first and the red row painted over it by hand. Another Redraw before
    // Capture would wipe the row out.
    view.Redraw();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 47, 64, 1);  // the top row in OpenGL's coordinates
    glClearColor(1, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    const CRgbImage frame = view.Capture();
    EXPECT_EQ(frame.GetPixel(10, 0), (CRgb{255, 0, 0}));
    // The row below must still be black, which shows that the red band is one row high and not
    // merely somewhere near the top.
    EXPECT_EQ(frame.GetPixel(10, 1), (CRgb{0, 0, 0}));

    const std::string path = UniqueTempPath("offscreen_top_row.png");
    std::string error;
    ASSERT_TRUE(WritePngFile(path, frame, error)) << error;
    CRgbImage read;
    ASSERT_TRUE(ReadPngFile(path, read, error)) << error;
    EXPECT_EQ(read.nWidth, 64);
    EXPECT_EQ(read.nHeight, 48);
    EXPECT_EQ(read.pixels, frame.pixels);
    std::remove(path.c_str());
}

TEST_F(OffscreenViewTest, ModeCommandSetsModeAndRepaints) {
    COffscreenView view(100, 80);
    ASSERT_TRUE(view.IsReady());
    view.SetMode(ID_CURVE_SUBTRACT);
    EXPECT_EQ(view.GetView().m_nMode, ID_CURVE_SUBTRACT);
    EXPECT_FALSE(view.GetView().IsInvalid());
}

TEST_F(OffscreenViewTest, HeightZeroIsStoredAsOne) {
    COffscreenView view(200, 100);
    ASSERT_TRUE(view.IsReady());
    // 200x0 becomes 200x1, and the captured image has to follow the stored height. The later
    // resize to 300x150 shows that the replacement does not stick.
    view.Resize(200, 0);
    EXPECT_EQ(view.GetView().m_nHeight, 1);
    view.Redraw();
    EXPECT_EQ(view.Capture().nHeight, 1);
    view.Resize(300, 150);
    view.Redraw();
    EXPECT_EQ(view.GetView().m_nWidth, 300);
    EXPECT_EQ(view.Capture().nHeight, 150);
}

TEST_F(OffscreenViewTest, DestructionReleasesAndDeletesContext) {
    {
        // The inner block ends the view's life, so its destructor has run before the current
        // context and device context are checked.
        COffscreenView view(32, 32);
        ASSERT_TRUE(view.IsReady());
    }
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
}

}  // namespace
