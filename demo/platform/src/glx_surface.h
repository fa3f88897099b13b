// The OpenGL side of a window on the display: GLX pixel formats (frame-buffer
// configurations), contexts and a child window that takes the chosen visual.
#pragma once

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "native.h"

class X11Session;
class X11Window;

class GlxContext : public GlContext {
  public:
    GlxContext(Display* display, GLXContext context) : m_display(display), m_context(context) {}
    ~GlxContext() override {
        Release();
        glXDestroyContext(m_display, m_context);
    }
    bool Release() override {
        if (glXGetCurrentContext() != m_context) return true;
        return glXMakeCurrent(m_display, None, nullptr) == True;
    }
    GLXContext Handle() const { return m_context; }

  private:
    Display* m_display;
    GLXContext m_context;
};

// The OpenGL side of a window: setting the pixel format makes a child window
// with the format's visual and its own colormap (an X window's visual is fixed
// when it is made), which then fills the window and takes its input.
class GlxSurface : public GlSurface {
  public:
    GlxSurface(X11Session& session, X11Window& owner, Window parent)
        : m_session(session), m_owner(owner), m_parent(parent) {}
    ~GlxSurface() override;
    GlxSurface(const GlxSurface&) = delete;
    GlxSurface& operator=(const GlxSurface&) = delete;

    int ChoosePixelFormat(const PIXELFORMATDESCRIPTOR& request) override;
    bool SetPixelFormat(int iPixelFormat) override;
    std::unique_ptr<GlContext> CreateContext() override;
    bool MakeCurrent(GlContext& context) override;
    bool SwapBuffers() override;
    // A new GL window replaces the old one at the new size: Mesa's software
    // driver may keep drawing a resized window at its old size for several
    // frames, while a new window is read at its real size.
    void Resize(int cx, int cy) override;

  private:
    // Hard requirements: a window drawable, RGBA rendering, a TrueColor visual.
    std::vector<GLXFBConfig> UsableConfigs() const;
    PixelFormatCandidate Describe(GLXFBConfig config) const;
    Window CreateGlWindow();

    X11Session& m_session;
    X11Window& m_owner;
    Window m_parent;
    std::vector<GLXFBConfig> m_configs;
    GLXFBConfig m_config = nullptr;
    int m_pixelFormat = 0;
    Window m_glWindow = 0;
    Colormap m_colormap = 0;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    CSize m_size;
};
