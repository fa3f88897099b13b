/*
 * Implements a window's OpenGL surface with GLX. ChoosePixelFormat lists the usable configurations
 * and picks one by number; SetPixelFormat turns that number into a colormap and a child window.
 * Contexts, drawing and swapping need that child, and fail while m_glWindow is 0. Resize replaces
 * the child but keeps the configuration and the colormap.
 */
#include "glx_surface.h"

#include <algorithm>

#include "x11_session.h"
#include "x11_window.h"

namespace {

int FbConfigAttrib(Display* display, GLXFBConfig config, int attribute) {
    // Starts at 0, so an attribute that cannot be read counts as absent.
    int value = 0;
    glXGetFBConfigAttrib(display, config, attribute, &value);
    return value;
}

}  // namespace

int GlxSurface::ChoosePixelFormat(const PIXELFORMATDESCRIPTOR& request) {
    // Kept because the returned number is a position in this list, which SetPixelFormat looks up.
    m_configs = UsableConfigs();
    std::vector<PixelFormatCandidate> candidates;
    for (const auto& config : m_configs) candidates.push_back(Describe(config));
    return ChooseClosestPixelFormat(candidates, request);
}

// Made from the same configuration as the child window, as GLX needs the two to be compatible. It
// shares no objects with other contexts, and the returned object destroys it.
std::unique_ptr<GlContext> GlxSurface::CreateContext() {
    if (m_glWindow == 0) return nullptr;
    GLXContext context =
        glXCreateNewContext(m_session.GetDisplay(), m_config, GLX_RGBA_TYPE, nullptr, True);
    if (context == nullptr) return nullptr;
    return std::make_unique<GlxContext>(m_session.GetDisplay(), context);
}

bool GlxSurface::MakeCurrent(GlContext& context) {
    auto* glxContext = dynamic_cast<GlxContext*>(&context);
    if (glxContext == nullptr || m_glWindow == 0) return false;
    return glXMakeCurrent(m_session.GetDisplay(), m_glWindow, glxContext->Handle()) == True;
}

bool GlxSurface::SwapBuffers() {
    if (m_glWindow == 0) return false;
    glXSwapBuffers(m_session.GetDisplay(), m_glWindow);
    return true;
}

void GlxSurface::Resize(int cx, int cy) {
    if (m_glWindow == 0 || (cx == m_size.cx && cy == m_size.cy)) return;
    // Set before CreateGlWindow, which takes the size from here.
    m_size = {cx, cy};
    Display* display = m_session.GetDisplay();
    const Window old = m_glWindow;
    m_glWindow = CreateGlWindow();
    const GLXContext current = glXGetCurrentContext();
    // The context moves to the new window before the old one is destroyed. It is touched only if
    // it is drawing on this surface.
    if (current != nullptr && glXGetCurrentDrawable() == old) {
        glXMakeCurrent(display, m_glWindow, current);
    }
    m_session.Unregister(old);
    XDestroyWindow(display, old);
}

std::vector<GLXFBConfig> GlxSurface::UsableConfigs() const {
    Display* display = m_session.GetDisplay();
    int count = 0;
    GLXFBConfig* all = glXGetFBConfigs(display, m_session.Screen(), &count);
    std::vector<GLXFBConfig> usable;
    for (int i = 0; i < count; ++i) {
        const GLXFBConfig config = all[i];
        if ((FbConfigAttrib(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0 &&
            (FbConfigAttrib(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0 &&
            FbConfigAttrib(display, config, GLX_X_VISUAL_TYPE) == GLX_TRUE_COLOR &&
            FbConfigAttrib(display, config, GLX_VISUAL_ID) != 0) {
            usable.push_back(config);
        }
    }
    // Frees the array only; the configurations copied from it remain usable.
    if (all != nullptr) XFree(all);
    return usable;
}

PixelFormatCandidate GlxSurface::Describe(GLXFBConfig config) const {
    Display* display = m_session.GetDisplay();
    PixelFormatCandidate candidate;
    candidate.bDoubleBuffer = FbConfigAttrib(display, config, GLX_DOUBLEBUFFER) != 0;
    // Alpha is not part of the colour bits: 8 + 8 + 8 gives 24, even with 8 alpha bits.
    candidate.nColorBits = FbConfigAttrib(display, config, GLX_RED_SIZE) +
                           FbConfigAttrib(display, config, GLX_GREEN_SIZE) +
                           FbConfigAttrib(display, config, GLX_BLUE_SIZE);
    candidate.nAlphaBits = FbConfigAttrib(display, config, GLX_ALPHA_SIZE);
    candidate.nDepthBits = FbConfigAttrib(display, config, GLX_DEPTH_SIZE);
    candidate.nStencilBits = FbConfigAttrib(display, config, GLX_STENCIL_SIZE);
    return candidate;
}

// Needs the colormap, visual, depth and size to be set already.
Window GlxSurface::CreateGlWindow() {
    Display* display = m_session.GetDisplay();
    XSetWindowAttributes attributes;
    attributes.colormap = m_colormap;
    attributes.background_pixmap = None;
    // A border pixel and a colormap must be given when the visual differs from the parent's, or X
    // answers with BadMatch.
    attributes.border_pixel = 0;
    // Leaves out the child's own structure events, such as its moves and resizes.
    attributes.event_mask = kEventMask & ~StructureNotifyMask;
    // X refuses a window of zero width or height, so each side is at least 1.
    const Window window = XCreateWindow(
        display, m_parent, 0, 0, static_cast<unsigned>(std::max(m_size.cx, 1)),
        static_cast<unsigned>(std::max(m_size.cy, 1)), 0, m_depth, InputOutput, m_visual,
        CWColormap | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    if (window == 0) return 0;
    m_session.Register(window, &m_owner);
    XMapWindow(display, window);
    return window;
}

// Both handles are still 0 if no format was set. The window goes before the colormap it uses.
GlxSurface::~GlxSurface() {
    Display* display = m_session.GetDisplay();
    if (m_glWindow != 0) {
        m_session.Unregister(m_glWindow);
        XDestroyWindow(display, m_glWindow);
    }
    if (m_colormap != 0) XFreeColormap(display, m_colormap);
}

// The format is fixed once set: the same number succeeds again, another one fails.
bool GlxSurface::SetPixelFormat(int iPixelFormat) {
    if (m_pixelFormat != 0) return iPixelFormat == m_pixelFormat;
    // Allows a format to be set without a call to ChoosePixelFormat first.
    if (m_configs.empty()) m_configs = UsableConfigs();
    if (iPixelFormat < 1 || iPixelFormat > static_cast<int>(m_configs.size())) return false;
    Display* display = m_session.GetDisplay();
    const GLXFBConfig config = m_configs[static_cast<size_t>(iPixelFormat - 1)];
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (visual == nullptr) return false;
    m_colormap = XCreateColormap(display, RootWindow(display, m_session.Screen()), visual->visual,
                                 AllocNone);
    // Copied out before XFree releases the info structure; the visual itself belongs to the
    // display.
    m_visual = visual->visual;
    m_depth = visual->depth;
    XFree(visual);
    m_size = m_owner.ClientSize();
    m_glWindow = CreateGlWindow();
    if (m_glWindow == 0) return false;
    m_config = config;
    m_pixelFormat = iPixelFormat;
    return true;
}
