// Offscreen windows: an EGL pbuffer on Mesa's surfaceless platform, which needs
// no display and no extra package. The pbuffer has the window's client size and
// is made anew when the window is resized.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "native.h"

namespace {

// The one surfaceless EGL display of the process, initialised on first use.
EGLDisplay SurfacelessDisplay() {
    // A function-local static runs the lambda once, even with several threads, and keeps its
    // result. A failure is kept too: later calls return EGL_NO_DISPLAY without trying again.
    static const EGLDisplay display = [] {
        // Asked without a display, EGL lists its client extensions, or returns null if it does not
        // support that query.
        const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (extensions == nullptr ||
            std::string(extensions).find("EGL_MESA_platform_surfaceless") == std::string::npos) {
            return EGL_NO_DISPLAY;
        }
        // This is an extension function, so its address has to be looked up at run time.
        const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
        EGLDisplay candidate =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, nullptr, nullptr)) {
            return EGL_NO_DISPLAY;
        }
        return candidate;
    }();
    return display;
}

// If the query fails, value stays 0, which the callers read as a missing feature or a size of 0
// bits.
EGLint ConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, attribute, &value);
    return value;
}

// Configs that can back an offscreen window: pbuffer, desktop OpenGL, exactly
// 8 bits per colour (Mesa lists 10-bit configs first).
std::vector<EGLConfig> UsableConfigs(EGLDisplay display) {
    EGLint count = 0;
    // With no array to fill, eglGetConfigs only reports how many configs there are.
    if (display == EGL_NO_DISPLAY || !eglGetConfigs(display, nullptr, 0, &count) || count <= 0) {
        return {};
    }
    std::vector<EGLConfig> all(static_cast<size_t>(count));
    eglGetConfigs(display, all.data(), count, &count);
    // The second call stores the number it really wrote, so the vector is cut to that length.
    all.resize(static_cast<size_t>(std::max(count, 0)));
    std::vector<EGLConfig> usable;
    for (EGLConfig config : all) {
        const bool bPbuffer =
            (ConfigAttrib(display, config, EGL_SURFACE_TYPE) & EGL_PBUFFER_BIT) != 0;
        const bool bDesktopGl =
            (ConfigAttrib(display, config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) != 0;
        const bool bRgb888 = ConfigAttrib(display, config, EGL_RED_SIZE) == 8 &&
                             ConfigAttrib(display, config, EGL_GREEN_SIZE) == 8 &&
                             ConfigAttrib(display, config, EGL_BLUE_SIZE) == 8 &&
                             ConfigAttrib(display, config, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER;
        // The order EGL gives is kept, because a config's place in this list determines its pixel
        // format number.
        if (bPbuffer && bDesktopGl && bRgb888) usable.push_back(config);
    }
    return usable;
}

// Owns one EGL context and destroys it. The context is released first, since EGL puts off
// destroying a context that is still current.
class EglContext : public GlContext {
  public:
    EglContext(EGLDisplay display, EGLContext context) : m_display(display), m_context(context) {}
    ~EglContext() override {
        Release();
        eglDestroyContext(m_display, m_context);
    }
    // Acts only if this context is current on the calling thread, so another window's context is
    // left in place. Having nothing to release counts as success.
    bool Release() override {
        if (eglGetCurrentContext() != m_context) return true;
        return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) ==
               EGL_TRUE;
    }
    EGLContext Handle() const { return m_context; }

  private:
    EGLDisplay m_display;
    EGLContext m_context;
};

// Gives a window a pbuffer to draw into. SetPixelFormat comes first, since it picks the config and
// makes the pbuffer; before that, CreateContext returns nullptr and MakeCurrent returns false.
// ChoosePixelFormat may precede it but is not required.
class EglPbufferSurface : public GlSurface {
  public:
    EglPbufferSurface(int cx, int cy) : m_display(SurfacelessDisplay()), m_cx(cx), m_cy(cy) {}
    ~EglPbufferSurface() override { DestroyPbuffer(); }

    int ChoosePixelFormat(const PIXELFORMATDESCRIPTOR& request) override {
        m_configs = UsableConfigs(m_display);
        std::vector<PixelFormatCandidate> candidates;
        // Candidates follow the order of m_configs, so a position means the same config in both
        // lists.
        for (const auto& config : m_configs) candidates.push_back(Describe(config));
        return ChooseClosestPixelFormat(candidates, request);
    }

    bool SetPixelFormat(int iPixelFormat) override {
        // The format can be set once. Repeating the same number succeeds, and a different one is
        // refused.
        if (m_pixelFormat != 0) return iPixelFormat == m_pixelFormat;
        if (m_configs.empty()) m_configs = UsableConfigs(m_display);
        // Format numbers start at 1, leaving 0 for "not set". With 12 configs, 1 to 12 are valid
        // and 12 selects index 11.
        if (iPixelFormat < 1 || iPixelFormat > static_cast<int>(m_configs.size())) return false;
        m_config = m_configs[static_cast<size_t>(iPixelFormat - 1)];
        if (!CreatePbuffer()) return false;
        // Recorded only once the pbuffer exists, so a failed attempt can be repeated.
        m_pixelFormat = iPixelFormat;
        return true;
    }

    std::unique_ptr<GlContext> CreateContext() override {
        // EGL's default API is OpenGL ES and the choice is kept per thread, so desktop OpenGL must
        // be bound before the context is created.
        if (m_pixelFormat == 0 || !eglBindAPI(EGL_OPENGL_API)) return nullptr;
        EGLContext context = eglCreateContext(m_display, m_config, EGL_NO_CONTEXT, nullptr);
        if (context == EGL_NO_CONTEXT) return nullptr;
        return std::make_unique<EglContext>(m_display, context);
    }

    bool MakeCurrent(GlContext& context) override {
        // Rejects a context of another GlContext class, which has no EGL handle to use.
        auto* eglContext = dynamic_cast<EglContext*>(&context);
        if (eglContext == nullptr || m_pbuffer == EGL_NO_SURFACE) return false;
        return eglMakeCurrent(m_display, m_pbuffer, m_pbuffer, eglContext->Handle()) == EGL_TRUE;
    }

    // A pbuffer has one buffer: the frame is already where glReadPixels reads it.
    bool SwapBuffers() override { return m_pbuffer != EGL_NO_SURFACE; }

    // A pbuffer's size is fixed, so a new size needs a new pbuffer; the old picture is not copied
    // and the window must be drawn again. Before a pixel format is set, only the size is stored,
    // for CreatePbuffer to use later.
    void Resize(int cx, int cy) override {
        if (cx == m_cx && cy == m_cy) return;
        m_cx = cx;
        m_cy = cy;
        if (m_pixelFormat == 0) return;
        const EGLSurface old = m_pbuffer;
        // Read before m_pbuffer is replaced, because the context has to be moved only if it was
        // drawing to the old pbuffer.
        const bool bWasCurrent = eglGetCurrentSurface(EGL_DRAW) == old && old != EGL_NO_SURFACE;
        const EGLContext context = eglGetCurrentContext();
        m_pbuffer = EGL_NO_SURFACE;
        if (CreatePbuffer() && bWasCurrent) {
            // Switching straight to the new pbuffer keeps the context current, so the caller need
            // not call MakeCurrent again after a resize.
            eglMakeCurrent(m_display, m_pbuffer, m_pbuffer, context);
        } else if (bWasCurrent) {
            // Without a new pbuffer, the context is asked to stay current with no surface, which
            // detaches it from the old one. MakeCurrent and SwapBuffers then return false.
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        }
        // The old pbuffer goes last, after the context has had the chance to leave it.
        if (old != EGL_NO_SURFACE) eglDestroySurface(m_display, old);
    }

  private:
    PixelFormatCandidate Describe(EGLConfig config) const {
        PixelFormatCandidate candidate;
        candidate.bDoubleBuffer = false;  // a pbuffer is single-buffered
        // Alpha is not counted here. UsableConfigs admits only 8 bits per channel, so the sum is 8
        // + 8 + 8 = 24.
        candidate.nColorBits = ConfigAttrib(m_display, config, EGL_RED_SIZE) +
                               ConfigAttrib(m_display, config, EGL_GREEN_SIZE) +
                               ConfigAttrib(m_display, config, EGL_BLUE_SIZE);
        candidate.nAlphaBits = ConfigAttrib(m_display, config, EGL_ALPHA_SIZE);
        candidate.nDepthBits = ConfigAttrib(m_display, config, EGL_DEPTH_SIZE);
        candidate.nStencilBits = ConfigAttrib(m_display, config, EGL_STENCIL_SIZE);
        return candidate;
    }

    // A client area 0 pixels high or wide still gets a 1-pixel buffer.
    bool CreatePbuffer() {
        const EGLint attributes[] = {EGL_WIDTH, std::max(m_cx, 1), EGL_HEIGHT, std::max(m_cy, 1),
                                     EGL_NONE};
        m_pbuffer = eglCreatePbufferSurface(m_display, m_config, attributes);
        return m_pbuffer != EGL_NO_SURFACE;
    }

    // Detaches the pbuffer before destroying it, since EGL keeps a surface alive while it is
    // current. Checking the draw surface is enough because this class binds the same pbuffer for
    // reading. A second call does nothing.
    void DestroyPbuffer() {
        if (m_pbuffer == EGL_NO_SURFACE) return;
        if (eglGetCurrentSurface(EGL_DRAW) == m_pbuffer) {
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroySurface(m_display, m_pbuffer);
        m_pbuffer = EGL_NO_SURFACE;
    }

    EGLDisplay m_display;
    // Pixel format n is entry n - 1.
    std::vector<EGLConfig> m_configs;
    EGLConfig m_config = nullptr;
    EGLSurface m_pbuffer = EGL_NO_SURFACE;
    // 0 until SetPixelFormat succeeds; the other methods use it to tell whether m_config is valid.
    int m_pixelFormat = 0;
    int m_cx;
    int m_cy;
};

// Offscreen windows draw no 2-D parts; text is measured at a nominal 8 by 16
// pixels per byte so that layouts stay sensible.
class NullCanvas : public Canvas {
  public:
    void FillRect(const CRect&, COLORREF) override {}
    void DrawText(int, int, const std::string&, COLORREF) override {}
    CSize TextExtent(const std::string& utf8) override {
        // Counts bytes, not characters: "abc" measures 24 by 16, and so does a single character
        // that takes three bytes in UTF-8.
        return {static_cast<int>(utf8.size()) * 8, 16};
    }
    int TextHeight() override { return 16; }
};

// Keeps the client size and passes changes to its surface. Nothing appears on a screen, so
// showing, titling and flushing do nothing.
class OffscreenWindow : public NativeWindow {
  public:
    explicit OffscreenWindow(CSize size) : m_size(size), m_surface(size.cx, size.cy) {}

    // The child gets a pbuffer of its own; neither its parent nor its position is used, so it is
    // not drawn into the parent's picture.
    std::unique_ptr<NativeWindow> CreateChild(CWnd&, const CREATESTRUCT& cs) override {
        return std::make_unique<OffscreenWindow>(CSize{cs.rect.Width(), cs.rect.Height()});
    }
    bool IsOffscreen() const override { return true; }
    void Show(bool) override {}
    void SetTitle(const std::string&) override {}
    CSize ClientSize() const override { return m_size; }
    // With no screen, client and screen coordinates are the same.
    CPoint ClientToScreen(CPoint pt) const override { return pt; }
    void Move(const CRect& rect) override {
        // Only the size matters here. A rectangle 640 wide and -5 high is stored as 640 by 0, and
        // CreatePbuffer then makes a buffer of 640 by 1.
        m_size = {std::max(rect.Width(), 0), std::max(rect.Height(), 0)};
        m_surface.Resize(m_size.cx, m_size.cy);
    }
    GlSurface& Surface() override { return m_surface; }
    Canvas& Canvas2D() override { return m_canvas; }
    void Flush() override {}

  private:
    CSize m_size;
    EglPbufferSurface m_surface;
    NullCanvas m_canvas;
};

}  // namespace

std::unique_ptr<NativeWindow> CreateOffscreenWindow(CWnd&, const CREATESTRUCT& cs) {
    return std::make_unique<OffscreenWindow>(
        CSize{std::max(cs.rect.Width(), 0), std::max(cs.rect.Height(), 0)});
}
