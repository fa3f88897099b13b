// The program's view on an offscreen window: no display needed. The same view
// code as in the window runs (OnCreate with InitializeOpenGL, OnSize, the mode
// commands, OnDraw and RenderScene); the frame is then read back.
//
// Usage (tests and the program's --render option):
//   setenv("GALLIUM_DRIVER", "llvmpipe", 1);   // before the first context, for fixed pixels
//   COffscreenView view(800, 600);             // document + view, OnCreate, OnSize(800, 600)
//   ASSERT_TRUE(view.IsReady());               // a rendering context is current
//   EXPECT_NE(view.GetRenderer().find("llvmpipe"), std::string::npos);
//   view.SetMode(ID_CURVE_SUBTRACT);           // the menu command: m_nMode, repaint now
//   CRgbImage frame = view.Capture();          // RGB, frame.GetPixel(x, y), y = 0 is the TOP row
//   view.Resize(800, 0);                       // OnSize; the next SetMode or Redraw paints
//   view.GetView().m_nHeight;                  // the view's own fields
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/frame_image.h"

class CKestrelleDoc;
class CKestrelleView;

class COffscreenView {
  public:
    COffscreenView(int width, int height);
    ~COffscreenView();
    COffscreenView(const COffscreenView&) = delete;
    COffscreenView& operator=(const COffscreenView&) = delete;

    // Whether the view has its rendering context (current on this thread).
    bool IsReady() const;
    // GL_RENDERER of the view's context.
    std::string GetRenderer();
    CKestrelleView& GetView() { return *m_view; }

    // One of the five modes goes through the view's command handler; any other
    // value is stored in m_nMode and painted, to show what the renderer does with it.
    void SetMode(unsigned nMode);
    // Invalidates and paints the view now (OnDraw, RenderScene).
    void Redraw();
    // Resizes the window's client area (the view's size handler runs).
    void Resize(int width, int height);
    // The client area's pixels as last presented (at least one row).
    CRgbImage Capture();

  private:
    void MakeCurrent();

    std::unique_ptr<CKestrelleDoc> m_document;
    std::unique_ptr<CKestrelleView> m_view;
};

// The largest frame the program renders: 256 MiB of RGB pixels, 3 bytes each.
// Linux promises memory it may not have, so a larger frame would not fail to
// allocate but get the program killed; the GL buffers behind it take as much again.
inline constexpr std::size_t kMaxFrameBytes = std::size_t{256} << 20;

// Empty when a width x height frame fits the limits and kMaxFrameBytes,
// otherwise what does not fit. A limit of 0 (not reported) is no limit.
std::string FrameSizeProblem(int width, int height, const CFrameLimits& limits);

// Checks a frame size before any rendering, against the limits of an offscreen
// context (made at 1 x 1 pixel for the purpose) and kMaxFrameBytes. On failure
// returns false with the reason in error.
bool CheckFrameSize(int width, int height, std::string& error);

// Renders one mode at a size to a PNG file, whole or not at all. On failure
// returns false with the reason in error.
bool RenderModeToPng(unsigned nMode, int width, int height, const std::string& path,
                     std::string& error);
