#include "render_harness.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/kestrelle_view.h"
#include "app/offscreen_view.h"
#include "platform/gl_binding.h"

namespace {

class OffscreenViewEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // The software rasteriser gives the same pixels on every machine.
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        m_view = std::make_unique<COffscreenView>(DEFAULT_WIDTH, DEFAULT_HEIGHT);
        ASSERT_TRUE(m_view->IsReady()) << "no offscreen OpenGL context";
        ASSERT_NE(m_view->GetRenderer().find("llvmpipe"), std::string::npos)
            << "renderer: " << m_view->GetRenderer();
    }
    void TearDown() override { m_view.reset(); }

    // The view at the client size: its size handler sets the viewport.
    COffscreenView& ViewOfSize(int width, int height) {
        const CKestrelleView& view = m_view->GetView();
        if (view.m_nWidth != width || view.m_nHeight != height) m_view->Resize(width, height);
        return *m_view;
    }

  private:
    std::unique_ptr<COffscreenView> m_view;
};

OffscreenViewEnvironment* const environment = static_cast<OffscreenViewEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new OffscreenViewEnvironment));

}  // namespace

Image RenderMode(unsigned int mode, int width, int height) {
    COffscreenView& view = environment->ViewOfSize(width, height);
    view.SetMode(mode);
    return Image(view.Capture());
}

// The same steps as the view's repaint, with draw in place of the scene.
Image RenderDrawing(const std::function<void()>& draw, int width, int height) {
    COffscreenView& view = environment->ViewOfSize(width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFlush();
    SwapBuffers(wglGetCurrentDC());
    return Image(view.Capture());
}
