// Windows on the X display: Xlib windows, Xft text with a Chinese-capable font
// and per-glyph fallback, GLX pixel formats and contexts, input events, and
// the lock-key state through XKB.
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "display_session.h"
#include "native.h"
#include "platform/message_loop.h"

namespace {

// The UI font: 9 points at 96 dpi, from a family that has Chinese glyphs.
constexpr char kFontPattern[] = "sans-serif:lang=zh-cn:pixelsize=12";

class X11Window;

// Fonts: the primary one and, per character it lacks, a fallback that has it.
class FontSet {
  public:
    explicit FontSet(Display* display) : m_display(display) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontPattern));
        // OpenMatch frees the pattern, so it must not be used or destroyed here afterwards.
        m_primary = OpenMatch(pattern);
    }
    ~FontSet() {
        for (auto& [codepoint, font] : m_fallbacks) {
            // An entry may be the primary font itself, stored when no better font was found; it is
            // closed once, below. The other entries each hold a reference of their own from
            // opening.
            if (font != m_primary) XftFontClose(m_display, font);
        }
        if (m_primary != nullptr) XftFontClose(m_display, m_primary);
    }
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    XftFont* Primary() const { return m_primary; }

    // Gives the primary font when it has the character, then a remembered fallback, and only then
    // searches through fontconfig. The result is null only when the primary font could not be
    // opened, so callers test for that.
    XftFont* FontFor(FcChar32 codepoint) {
        if (m_primary == nullptr || XftCharExists(m_display, m_primary, codepoint))
            return m_primary;
        const auto cached = m_fallbacks.find(codepoint);
        if (cached != m_fallbacks.end()) return cached->second;
        FcPattern* pattern =
            FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:pixelsize=12"));
        FcCharSet* charset = FcCharSetCreate();
        FcCharSetAddChar(charset, codepoint);
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        // The pattern keeps its own reference to the set, so this one can be dropped at once.
        FcCharSetDestroy(charset);
        XftFont* font = OpenMatch(pattern);
        // Fontconfig returns its closest match even if that font lacks the character, hence the
        // second test. Storing the primary font after a failure spares a new search each time the
        // character is drawn.
        if (font == nullptr || !XftCharExists(m_display, font, codepoint)) {
            if (font != nullptr) XftFontClose(m_display, font);
            font = m_primary;
        }
        m_fallbacks[codepoint] = font;
        return font;
    }

  private:
    // Takes over the pattern and frees it whether or not a font is found. Both substitutions must
    // come before FcFontMatch, which expects a pattern already completed with the user's
    // configuration and the display's defaults.
    XftFont* OpenMatch(FcPattern* pattern) {
        if (pattern == nullptr) return nullptr;
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        XftDefaultSubstitute(m_display, DefaultScreen(m_display), pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (match == nullptr) return nullptr;
        XftFont* font = XftFontOpenPattern(m_display, match);  // takes the match
        if (font == nullptr) FcPatternDestroy(match);
        return font;
    }

    Display* m_display;
    XftFont* m_primary = nullptr;
    std::map<FcChar32, XftFont*> m_fallbacks;
};

// Decodes UTF-8; a malformed byte stands for itself as one Latin-1 character.
std::vector<std::pair<FcChar32, std::string>> DecodeUtf8(const std::string& text) {
    std::vector<std::pair<FcChar32, std::string>> characters;
    size_t i = 0;
    while (i < text.size()) {
        FcChar32 codepoint = 0;
        const int length = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(text.data() + i),
                                        &codepoint, static_cast<int>(text.size() - i));
        // A malformed or cut-off sequence gives a length of zero or less. Advancing by one byte
        // then keeps the loop moving and lets decoding resume at the next byte.
        const size_t step = length > 0 ? static_cast<size_t>(length) : 1;
        if (length <= 0) codepoint = static_cast<unsigned char>(text[i]);
        characters.emplace_back(codepoint, text.substr(i, step));
        i += step;
    }
    return characters;
}

// What all display windows share: the connection, the fonts, the atoms and the map from X window
// IDs to their X11Window. A view's GL child window is entered under the view's X11Window, so one
// object can have two entries. Windows, canvases and surfaces hold references to the session and
// use its connection in their destructors, so they must be gone before it is.
class X11Session {
  public:
    // The open session, or null before the first display window (or when the
    // display could not be opened).
    static X11Session* Get() { return Instance().get(); }

    // Opens the display once; later calls return the same session (or null).
    static X11Session* OpenOnce() {
        // The static initialiser runs once per process, so a failed opening is remembered as well:
        // later windows get null without another attempt or another message.
        static const bool bTried = [] {
            Instance() = Open();
            return true;
        }();
        (void)bTried;
        return Get();
    }

    ~X11Session() {
        // Closing the fonts needs the open display, so this cannot be left to the member's own
        // destruction, which would come after XCloseDisplay.
        m_fonts.reset();
        XCloseDisplay(m_display);  // also frees Xft's font cache of the display
        // fontconfig keeps its parsed configuration until told to let it go.
        FcFini();
    }

    Display* GetDisplay() const { return m_display; }
    int Screen() const { return DefaultScreen(m_display); }
    FontSet& Fonts() { return *m_fonts; }
    Atom WmDeleteWindow() const { return m_wmDeleteWindow; }
    Atom WmProtocols() const { return m_wmProtocols; }

    void Register(Window window, X11Window* native) { m_windows[window] = native; }
    void Unregister(Window window) { m_windows.erase(window); }
    X11Window* Find(Window window) const {
        const auto found = m_windows.find(window);
        return found == m_windows.end() ? nullptr : found->second;
    }
    const std::map<Window, X11Window*>& Windows() const { return m_windows; }

    LockKeyState LockState() const {
        LockKeyState state;
        state.bCaps = NamedIndicator("Caps Lock");
        state.bNum = NamedIndicator("Num Lock");
        // The indicator and the layer's own toggle are combined, so Scroll Lock works whether or
        // not the keymap lights a lamp for it.
        state.bScroll = NamedIndicator("Scroll Lock") || m_bScrollToggle;
        return state;
    }
    void ToggleScroll() { m_bScrollToggle = !m_bScrollToggle; }
    int XkbEventBase() const { return m_xkbEventBase; }

  private:
    explicit X11Session(Display* display)
        : m_display(display), m_fonts(std::make_unique<FontSet>(display)) {
        m_wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        m_wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
        int opcode = 0;
        int errorBase = 0;
        // The version numbers go in as those of the headers and come back as those in use. Without
        // the extension the event base becomes -1, which turns off both the indicator queries and
        // the test for XKB events in Translate.
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        if (XkbQueryExtension(display, &opcode, &m_xkbEventBase, &errorBase, &major, &minor)) {
            XkbSelectEvents(display, XkbUseCoreKbd, XkbIndicatorStateNotifyMask,
                            XkbIndicatorStateNotifyMask);
        } else {
            m_xkbEventBase = -1;
        }
    }

    static std::unique_ptr<X11Session>& Instance() {
        static std::unique_ptr<X11Session> session;
        return session;
    }

    static std::unique_ptr<X11Session> Open() {
        const char* name = std::getenv("DISPLAY");
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            std::fprintf(stderr, "Cannot open the X display \"%s\".\n",
                         name != nullptr ? name : "");
            return nullptr;
        }
        return std::unique_ptr<X11Session>(new X11Session(display));
    }

    bool NamedIndicator(const char* name) const {
        if (m_xkbEventBase < 0) return false;
        Bool bOn = False;
        const Atom atom = XInternAtom(m_display, name, False);
        // The call fails when the keyboard has no indicator of that name, which then counts as
        // off.
        return XkbGetNamedIndicator(m_display, atom, nullptr, &bOn, nullptr, nullptr) && bOn;
    }

    Display* m_display;
    std::unique_ptr<FontSet> m_fonts;
    Atom m_wmDeleteWindow = 0;
    Atom m_wmProtocols = 0;
    int m_xkbEventBase = -1;
    bool m_bScrollToggle = false;
    std::map<Window, X11Window*> m_windows;
};

// COLORREF keeps red in its lowest byte and the visual's pixel keeps it in the third, so red and
// blue change places and green stays. The highlight RGB(0, 120, 215) is 0xD77800 as a COLORREF and
// becomes the pixel 0x0078D7.
unsigned long PixelOf(COLORREF color) {
    // The 2-D windows use the default TrueColor visual with 8 bits a channel.
    return (static_cast<unsigned long>(color & 0xFF) << 16) | (color & 0xFF00) |
           ((color >> 16) & 0xFF);
}

XRenderColor RenderColorOf(COLORREF color) {
    XRenderColor render;
    // Multiplying by 257 spreads 8 bits over the full 16: 255 becomes 65535 and 128 becomes 32896,
    // or 0x8080.
    render.red = static_cast<unsigned short>((color & 0xFF) * 257);
    render.green = static_cast<unsigned short>(((color >> 8) & 0xFF) * 257);
    render.blue = static_cast<unsigned short>(((color >> 16) & 0xFF) * 257);
    render.alpha = 0xFFFF;
    return render;
}

// 2-D drawing into a backing pixmap, copied to the window on Flush, so that a
// repaint never flickers.
class X11Canvas : public Canvas {
  public:
    X11Canvas(X11Session& session, Window window) : m_session(session), m_window(window) {}
    ~X11Canvas() override { FreePixmap(); }
    X11Canvas(const X11Canvas&) = delete;
    X11Canvas& operator=(const X11Canvas&) = delete;

    // Only drops the old pixmap; the next drawing call makes one of the new size. The old drawing
    // is lost, so a size change has to be followed by a repaint, which CWnd::OnNativeResize
    // requests.
    void SetSize(CSize size) {
        if (size.cx == m_size.cx && size.cy == m_size.cy) return;
        m_size = size;
        FreePixmap();
    }

    void FillRect(const CRect& rect, COLORREF color) override {
        // Empty and inverted rectangles stop here, because a negative width cast to unsigned would
        // become a huge one.
        if (!Prepare() || rect.Width() <= 0 || rect.Height() <= 0) return;
        Display* display = m_session.GetDisplay();
        XSetForeground(display, m_gc, PixelOf(color));
        XFillRectangle(display, m_pixmap, m_gc, rect.left, rect.top,
                       static_cast<unsigned>(rect.Width()), static_cast<unsigned>(rect.Height()));
        m_bDirty = true;
    }

    void DrawText(int x, int y, const std::string& utf8, COLORREF color) override {
        XftFont* primary = m_session.Fonts().Primary();
        if (!Prepare() || primary == nullptr) return;
        Display* display = m_session.GetDisplay();
        XftColor xftColor;
        const XRenderColor render = RenderColorOf(color);
        const int screen = m_session.Screen();
        if (!XftColorAllocValue(display, DefaultVisual(display, screen),
                                DefaultColormap(display, screen), &render, &xftColor)) {
            return;
        }
        // Callers give the top of the line while Xft wants the baseline. The primary font's ascent
        // is used for the whole text, so characters from fallback fonts stand on the same line.
        const int baseline = y + primary->ascent;
        for (const auto& [codepoint, bytes] : DecodeUtf8(utf8)) {
            XftFont* font = m_session.Fonts().FontFor(codepoint);
            XftDrawStringUtf8(m_draw, &xftColor, font, x, baseline,
                              reinterpret_cast<const FcChar8*>(bytes.data()),
                              static_cast<int>(bytes.size()));
            // TextExtent adds up the same advances, so a measured width agrees with where the
            // drawing ends. Changing one without the other would misplace centred or right-aligned
            // text.
            x += Advance(font, bytes);
        }
        XftColorFree(display, DefaultVisual(display, screen), DefaultColormap(display, screen),
                     &xftColor);
        m_bDirty = true;
    }

    CSize TextExtent(const std::string& utf8) override {
        int width = 0;
        for (const auto& [codepoint, bytes] : DecodeUtf8(utf8)) {
            width += Advance(m_session.Fonts().FontFor(codepoint), bytes);
        }
        return {width, TextHeight()};
    }

    int TextHeight() override {
        XftFont* primary = m_session.Fonts().Primary();
        return primary != nullptr ? primary->ascent + primary->descent : 12;
    }

    void Flush() {
        // Skips the copy when nothing was drawn since the last one. This also covers a canvas that
        // has no pixmap, and so no graphics context, yet.
        if (!m_bDirty || m_pixmap == 0) return;
        XCopyArea(m_session.GetDisplay(), m_pixmap, m_window, m_gc, 0, 0,
                  static_cast<unsigned>(m_size.cx), static_cast<unsigned>(m_size.cy), 0, 0);
        m_bDirty = false;
    }

  private:
    int Advance(XftFont* font, const std::string& bytes) {
        if (font == nullptr) return 0;
        XGlyphInfo info;
        XftTextExtentsUtf8(m_session.GetDisplay(), font,
                           reinterpret_cast<const FcChar8*>(bytes.data()),
                           static_cast<int>(bytes.size()), &info);
        // The offset to the next character, not the width of the inked area, so that a space moves
        // the pen too.
        return info.xOff;
    }

    // Makes the pixmap, its graphics context and its Xft drawing together on first use, so a
    // nonzero m_pixmap vouches for all three. False means that the window has no area, and the
    // drawing calls then do nothing. A new pixmap has undefined content until it is painted.
    bool Prepare() {
        if (m_pixmap != 0) return true;
        if (m_size.cx <= 0 || m_size.cy <= 0) return false;
        Display* display = m_session.GetDisplay();
        const int screen = m_session.Screen();
        m_pixmap = XCreatePixmap(display, m_window, static_cast<unsigned>(m_size.cx),
                                 static_cast<unsigned>(m_size.cy),
                                 static_cast<unsigned>(DefaultDepth(display, screen)));
        m_gc = XCreateGC(display, m_pixmap, 0, nullptr);
        m_draw = XftDrawCreate(display, m_pixmap, DefaultVisual(display, screen),
                               DefaultColormap(display, screen));
        return true;
    }

    void FreePixmap() {
        if (m_pixmap == 0) return;
        Display* display = m_session.GetDisplay();
        // The Xft drawing refers to the pixmap and goes before it. Setting m_pixmap to zero marks
        // all three handles as unusable, so the other two need no reset.
        XftDrawDestroy(m_draw);
        XFreeGC(display, m_gc);
        XFreePixmap(display, m_pixmap);
        m_pixmap = 0;
        m_bDirty = false;
    }

    X11Session& m_session;
    Window m_window;
    CSize m_size;
    Pixmap m_pixmap = 0;
    GC m_gc = nullptr;
    XftDraw* m_draw = nullptr;
    bool m_bDirty = false;
};

int FbConfigAttrib(Display* display, GLXFBConfig config, int attribute) {
    int value = 0;
    glXGetFBConfigAttrib(display, config, attribute, &value);
    return value;
}

class GlxContext : public GlContext {
  public:
    GlxContext(Display* display, GLXContext context) : m_display(display), m_context(context) {}
    ~GlxContext() override {
        // GLX puts off destroying a context that is still current, so it is released first.
        Release();
        glXDestroyContext(m_display, m_context);
    }
    bool Release() override {
        // Another context may be current on this thread; unbinding that one would break its
        // window's drawing, so this counts as released already.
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

    int ChoosePixelFormat(const PIXELFORMATDESCRIPTOR& request) override {
        // The list is kept because the returned number refers to it: format n is m_configs[n - 1]
        // in SetPixelFormat.
        m_configs = UsableConfigs();
        std::vector<PixelFormatCandidate> candidates;
        for (const auto& config : m_configs) candidates.push_back(Describe(config));
        return ChooseClosestPixelFormat(candidates, request);
    }

    bool SetPixelFormat(int iPixelFormat) override;

    std::unique_ptr<GlContext> CreateContext() override {
        // The pixel format has to be set first, as it supplies both the GL window and the m_config
        // that the context must be compatible with.
        if (m_glWindow == 0) return nullptr;
        GLXContext context =
            glXCreateNewContext(m_session.GetDisplay(), m_config, GLX_RGBA_TYPE, nullptr, True);
        if (context == nullptr) return nullptr;
        return std::make_unique<GlxContext>(m_session.GetDisplay(), context);
    }

    bool MakeCurrent(GlContext& context) override {
        // A context that comes from the other back end fails the cast and is refused.
        auto* glxContext = dynamic_cast<GlxContext*>(&context);
        if (glxContext == nullptr || m_glWindow == 0) return false;
        return glXMakeCurrent(m_session.GetDisplay(), m_glWindow, glxContext->Handle()) == True;
    }

    bool SwapBuffers() override {
        if (m_glWindow == 0) return false;
        glXSwapBuffers(m_session.GetDisplay(), m_glWindow);
        return true;
    }

    // A new GL window replaces the old one at the new size: Mesa's software
    // driver may keep drawing a resized window at its old size for several
    // frames, while a new window is read at its real size.
    void Resize(int cx, int cy) override {
        if (m_glWindow == 0 || (cx == m_size.cx && cy == m_size.cy)) return;
        m_size = {cx, cy};
        Display* display = m_session.GetDisplay();
        const Window old = m_glWindow;
        // The new window is made while the old one still exists, so that a current context can
        // move straight from one to the other.
        m_glWindow = CreateGlWindow();
        const GLXContext current = glXGetCurrentContext();
        // The context is moved only if it was drawing into the window being replaced. One that is
        // current on another window stays where it is.
        if (current != nullptr && glXGetCurrentDrawable() == old) {
            glXMakeCurrent(display, m_glWindow, current);
        }
        m_session.Unregister(old);
        XDestroyWindow(display, old);
    }

  private:
    // Hard requirements: a window drawable, RGBA rendering, a TrueColor visual.
    std::vector<GLXFBConfig> UsableConfigs() const {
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
        // Frees only the array that GLX allocated; the config handles copied from it remain valid.
        if (all != nullptr) XFree(all);
        return usable;
    }

    PixelFormatCandidate Describe(GLXFBConfig config) const {
        Display* display = m_session.GetDisplay();
        PixelFormatCandidate candidate;
        candidate.bDoubleBuffer = FbConfigAttrib(display, config, GLX_DOUBLEBUFFER) != 0;
        // Colour bits are red, green and blue only: an 8-8-8-8 format counts as 24 colour bits and
        // 8 alpha bits.
        candidate.nColorBits = FbConfigAttrib(display, config, GLX_RED_SIZE) +
                               FbConfigAttrib(display, config, GLX_GREEN_SIZE) +
                               FbConfigAttrib(display, config, GLX_BLUE_SIZE);
        candidate.nAlphaBits = FbConfigAttrib(display, config, GLX_ALPHA_SIZE);
        candidate.nDepthBits = FbConfigAttrib(display, config, GLX_DEPTH_SIZE);
        candidate.nStencilBits = FbConfigAttrib(display, config, GLX_STENCIL_SIZE);
        return candidate;
    }

    X11Session& m_session;
    X11Window& m_owner;
    Window m_parent;
    std::vector<GLXFBConfig> m_configs;
    GLXFBConfig m_config = nullptr;
    int m_pixelFormat = 0;
    Window CreateGlWindow();

    Window m_glWindow = 0;
    Colormap m_colormap = 0;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    CSize m_size;
};

// StructureNotifyMask brings the size and map events that Translate handles; GL child windows are
// created without it.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// One X window with its 2-D canvas and its GL surface. A top-level window, a popup and a child
// differ only in the two flags: popups bypass the window manager and grab input once mapped, while
// other top-level windows take the keyboard focus. m_size is the logical client size and may be
// zero, although the X window itself stays at least 1x1.
class X11Window : public NativeWindow {
  public:
    X11Window(X11Session& session, CWnd& owner, Window parent, const CREATESTRUCT& cs)
        : m_session(session),
          m_owner(owner),
          m_bPopup(cs.bPopup),
          m_bTopLevel(cs.pParent == nullptr) {
        Display* display = session.GetDisplay();
        XSetWindowAttributes attributes;
        attributes.background_pixmap = None;  // the server never erases: the program paints
        attributes.border_pixel = 0;
        attributes.event_mask = kEventMask;
        // Keeps the window manager from decorating, moving or delaying a popup.
        attributes.override_redirect = cs.bPopup ? True : False;
        m_size = {std::max(cs.rect.Width(), 0), std::max(cs.rect.Height(), 0)};
        m_window = XCreateWindow(display, parent, cs.rect.left, cs.rect.top,
                                 static_cast<unsigned>(std::max(m_size.cx, 1)),
                                 static_cast<unsigned>(std::max(m_size.cy, 1)), 0, CopyFromParent,
                                 InputOutput, CopyFromParent,
                                 CWBackPixmap | CWBorderPixel | CWEventMask | CWOverrideRedirect,
                                 &attributes);
        // Events are matched to windows through this map, and those for an unregistered window are
        // dropped.
        session.Register(m_window, this);
        if (m_bTopLevel && !cs.bPopup) {
            Atom protocols[] = {session.WmDeleteWindow()};
            // Asks the window manager to send a message when the user closes the window. Without
            // it the manager would typically cut the whole connection.
            XSetWMProtocols(display, m_window, protocols, 1);
            if (cs.pOwner != nullptr) {
                // The cast gives null when the owner has no native window or an offscreen one; the
                // window then opens without the hint that ties it to its owner.
                if (auto* ownerWindow = dynamic_cast<X11Window*>(cs.pOwner->GetNative())) {
                    XSetTransientForHint(display, m_window, ownerWindow->m_window);
                }
            }
            SetTitle(cs.title);
        }
        m_canvas = std::make_unique<X11Canvas>(session, m_window);
        m_canvas->SetSize(m_size);
        m_surface = std::make_unique<GlxSurface>(session, *this, m_window);
    }

    ~X11Window() override {
        Display* display = m_session.GetDisplay();
        if (m_bGrabbed) {
            XUngrabPointer(display, CurrentTime);
            XUngrabKeyboard(display, CurrentTime);
        }
        // The GL window is a child of this one and the canvas draws on its behalf, so both go
        // first. Destroying m_window takes its subwindows along, and a later XDestroyWindow on the
        // GL window would be an X error.
        m_surface.reset();
        m_canvas.reset();
        m_session.Unregister(m_window);
        XDestroyWindow(display, m_window);
        // Sends the requests now, so the window disappears and the grabs end even if the program
        // does not return to its message loop at once.
        XFlush(display);
    }

    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    CWnd& Owner() const { return m_owner; }
    Window Handle() const { return m_window; }
    bool IsTopLevel() const { return m_bTopLevel; }

    std::unique_ptr<NativeWindow> CreateChild(CWnd& owner, const CREATESTRUCT& cs) override {
        return std::make_unique<X11Window>(m_session, owner, m_window, cs);
    }

    bool IsOffscreen() const override { return false; }

    void Show(bool bVisible) override {
        // The wish is kept apart from the mapping, so a window shown while its area is empty
        // appears when Move gives it one.
        m_bWantVisible = bVisible;
        ApplyMapping();
    }

    void SetTitle(const std::string& title) override {
        Display* display = m_session.GetDisplay();
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
        // The title is set twice because newer window managers read _NET_WM_NAME and older ones
        // WM_NAME.
        XChangeProperty(display, m_window, XA_WM_NAME, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
    }

    CSize ClientSize() const override { return m_size; }

    CPoint ClientToScreen(CPoint pt) const override {
        Display* display = m_session.GetDisplay();
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display, m_window, RootWindow(display, m_session.Screen()), pt.x,
                              pt.y, &x, &y, &child);
        return {x, y};
    }

    void Move(const CRect& rect) override {
        m_size = {std::max(rect.Width(), 0), std::max(rect.Height(), 0)};
        const unsigned width = static_cast<unsigned>(std::max(m_size.cx, 1));
        const unsigned height = static_cast<unsigned>(std::max(m_size.cy, 1));
        XMoveResizeWindow(m_session.GetDisplay(), m_window, rect.left, rect.top, width, height);
        // Follows the new size at once instead of waiting for the server's report, which Translate
        // uses for top-level windows only.
        m_canvas->SetSize(m_size);
        ApplyMapping();
    }

    GlSurface& Surface() override { return *m_surface; }
    Canvas& Canvas2D() override { return *m_canvas; }
    void Flush() override {
        m_canvas->Flush();
        XFlush(m_session.GetDisplay());
    }

    // A size reported by the server (the user or a window manager resized it).
    void ConfigureFromServer(int cx, int cy) {
        m_size = {cx, cy};
        m_canvas->SetSize(m_size);
    }

    // Called when the MapNotify event arrives, not from Show, because X refuses a grab or the
    // input focus for a window that is not viewable yet. Child windows need neither and return at
    // once.
    void OnMapped() {
        if (!m_bPopup && !m_bTopLevel) return;
        Display* display = m_session.GetDisplay();
        // The flag keeps a second mapping from grabbing again and tells the destructor to release
        // both grabs. With owner events off, clicks anywhere on the screen arrive in the popup's
        // own coordinates, which is how it can see one outside itself.
        if (m_bPopup && !m_bGrabbed) {
            // The popup takes all input until it closes; a click outside it dismisses it.
            XGrabPointer(display, m_window, False,
                         ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime);
            XGrabKeyboard(display, m_window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
            m_bGrabbed = true;
        } else if (!m_bPopup) {
            // Without a window manager nobody else gives the new window the keyboard.
            XSetInputFocus(display, m_window, RevertToPointerRoot, CurrentTime);
        }
    }

  private:
    // A window whose client area is empty is unmapped: X windows are at least 1x1.
    void ApplyMapping() {
        Display* display = m_session.GetDisplay();
        const bool bMapped = m_bWantVisible && m_size.cx > 0 && m_size.cy > 0;
        if (bMapped) {
            XMapWindow(display, m_window);
        } else {
            XUnmapWindow(display, m_window);
        }
        XFlush(display);
    }

    X11Session& m_session;
    CWnd& m_owner;
    bool m_bPopup;
    bool m_bTopLevel;
    Window m_window = 0;
    CSize m_size;
    bool m_bWantVisible = false;
    bool m_bGrabbed = false;
    std::unique_ptr<X11Canvas> m_canvas;
    std::unique_ptr<GlxSurface> m_surface;
};

// Relies on m_colormap, m_visual, m_depth and m_size being set. The window may have another visual
// than its parent, and X then demands an explicit colormap and border pixel; inheriting them would
// make the creation fail.
Window GlxSurface::CreateGlWindow() {
    Display* display = m_session.GetDisplay();
    XSetWindowAttributes attributes;
    attributes.colormap = m_colormap;
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    // Without structure events the GL window's own MapNotify does not arrive. It would be looked
    // up to the same X11Window and run OnMapped a second time.
    attributes.event_mask = kEventMask & ~StructureNotifyMask;
    const Window window = XCreateWindow(
        display, m_parent, 0, 0, static_cast<unsigned>(std::max(m_size.cx, 1)),
        static_cast<unsigned>(std::max(m_size.cy, 1)), 0, m_depth, InputOutput, m_visual,
        CWColormap | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    if (window == 0) return 0;
    // Entered under the view's X11Window, so keys and clicks that land on the GL window reach the
    // view.
    m_session.Register(window, &m_owner);
    XMapWindow(display, window);
    return window;
}

GlxSurface::~GlxSurface() {
    Display* display = m_session.GetDisplay();
    if (m_glWindow != 0) {
        m_session.Unregister(m_glWindow);
        XDestroyWindow(display, m_glWindow);
    }
    // The GL window uses the colormap, so it is destroyed first.
    if (m_colormap != 0) XFreeColormap(display, m_colormap);
}

bool GlxSurface::SetPixelFormat(int iPixelFormat) {
    // The format can be set once. Asking for the same number again succeeds without doing anything
    // and a different number fails; zero means that none is set yet.
    if (m_pixelFormat != 0) return iPixelFormat == m_pixelFormat;
    // Lets a caller set a format number without having called ChoosePixelFormat on this surface.
    if (m_configs.empty()) m_configs = UsableConfigs();
    if (iPixelFormat < 1 || iPixelFormat > static_cast<int>(m_configs.size())) return false;
    Display* display = m_session.GetDisplay();
    const GLXFBConfig config = m_configs[static_cast<size_t>(iPixelFormat - 1)];
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (visual == nullptr) return false;
    m_colormap = XCreateColormap(display, RootWindow(display, m_session.Screen()), visual->visual,
                                 AllocNone);
    // The Visual belongs to the display and outlives the XVisualInfo freed below, so keeping the
    // pointer is enough for Resize to make further windows.
    m_visual = visual->visual;
    m_depth = visual->depth;
    XFree(visual);
    m_size = m_owner.ClientSize();
    m_glWindow = CreateGlWindow();
    if (m_glWindow == 0) return false;
    // Recorded only after the GL window exists, so a failed attempt does not count as a format
    // that is set.
    m_config = config;
    m_pixelFormat = iPixelFormat;
    return true;
}

// Both cases of a letter give the capital's code, as virtual keys name keys and not characters:
// XK_c and XK_C both give 'C'. The ranges rely on consecutive keysyms, so XK_F5 gives VK_F1 + 4.
// Keys with no counterpart here give 0.
unsigned VirtualKeyOf(KeySym keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<unsigned>(keysym - XK_a + 'A');
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<unsigned>(keysym - XK_A + 'A');
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<unsigned>(keysym - XK_0 + '0');
    if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<unsigned>(VK_F1 + (keysym - XK_F1));
    switch (keysym) {
        case XK_BackSpace:
            return VK_BACK;
        case XK_Tab:
            return VK_TAB;
        case XK_Return:
        case XK_KP_Enter:
            return VK_RETURN;
        case XK_Escape:
            return VK_ESCAPE;
        case XK_space:
            return VK_SPACE;
        case XK_Home:
            return VK_HOME;
        case XK_End:
            return VK_END;
        case XK_Left:
            return VK_LEFT;
        case XK_Up:
            return VK_UP;
        case XK_Right:
            return VK_RIGHT;
        case XK_Down:
            return VK_DOWN;
        case XK_Insert:
            return VK_INSERT;
        case XK_Delete:
            return VK_DELETE;
        case XK_Shift_L:
        case XK_Shift_R:
            return VK_SHIFT;
        case XK_Control_L:
        case XK_Control_R:
            return VK_CONTROL;
        case XK_Alt_L:
        case XK_Alt_R:
            return VK_MENU;
        case XK_Caps_Lock:
            return VK_CAPITAL;
        case XK_Num_Lock:
            return VK_NUMLOCK;
        case XK_Scroll_Lock:
            return VK_SCROLL;
        default:
            return 0;
    }
}

unsigned ModifiersOf(unsigned state) {
    return ((state & ShiftMask) ? MK_SHIFT : 0u) | ((state & ControlMask) ? MK_CONTROL : 0u) |
           ((state & Mod1Mask) ? MK_ALT : 0u);
}

// Latin-1 text from XLookupString, as UTF-8.
std::string Latin1ToUtf8(const char* text, int length) {
    std::string utf8;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough. For
            // 0xE9 the top two bits give 0xC3 and the low six give 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// Only top-level windows are told; CWnd::OnLockKeysChanged passes the news to their children.
// Posting defers the handlers until event translation is over, and GetMessage looks at the posted
// queue again before it waits.
void BroadcastLockKeys(X11Session& session) {
    for (const auto& [window, native] : session.Windows()) {
        if (!native->IsTopLevel()) continue;
        MSG msg;
        msg.hwnd = &native->Owner();
        msg.message = MessageType::LockKeysChanged;
        PostMessage(msg);
    }
}

CWnd* OwnerOf(X11Session& session, Window window) {
    X11Window* native = session.Find(window);
    return native != nullptr ? &native->Owner() : nullptr;
}

bool TranslateKey(X11Session& session, XKeyEvent& event, MSG& msg) {
    char buffer[32];
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&event, buffer, sizeof buffer, &keysym, nullptr);
    msg.nKey = VirtualKeyOf(keysym);
    // X reports the modifiers as they were just before the event, so the press of Shift itself
    // comes without MK_SHIFT and its release comes with it.
    msg.nModifiers = ModifiersOf(event.state);
    const bool bPress = event.type == KeyPress;
    msg.message = bPress ? MessageType::KeyDown : MessageType::KeyUp;
    // The toggle flips on the press only; flipping on the release as well would undo it.
    if (bPress && keysym == XK_Scroll_Lock) {
        session.ToggleScroll();
        BroadcastLockKeys(session);
    }
    // Text is posted only for presses without Ctrl or Alt, which leaves those combinations to
    // commands. Codes below 0x20, such as the 0x0D of Return, are left out and arrive as key
    // messages alone.
    if (bPress && length > 0 && (msg.nModifiers & (MK_CONTROL | MK_ALT)) == 0 &&
        static_cast<unsigned char>(buffer[0]) >= 0x20) {
        MSG charMsg = msg;
        charMsg.message = MessageType::Char;
        charMsg.text = Latin1ToUtf8(buffer, length);
        // The KeyDown goes back through msg and is delivered first; the Char waits in the posted
        // queue and is the next message if nothing was queued ahead of it.
        PostMessage(charMsg);
    }
    // A press is reported even when it has no virtual key, so nKey may be 0 in a KeyDown. A
    // release without one is dropped.
    return msg.nKey != 0 || bPress;
}

// An event for the GL child window of a view counts as the view's own.
bool Translate(X11Session& session, XEvent& event, MSG& msg) {
    // XKB events share a single event type. Only indicator changes were selected, so this one
    // means that a lock lamp changed, and it belongs to no particular window.
    if (session.XkbEventBase() >= 0 && event.type == session.XkbEventBase()) {
        BroadcastLockKeys(session);
        return false;
    }
    X11Window* native = session.Find(event.xany.window);
    CWnd* owner = OwnerOf(session, event.xany.window);
    // Events can still arrive for a window that was just destroyed; its entry is gone, so they are
    // dropped here.
    if (owner == nullptr) return false;
    msg.hwnd = owner;
    switch (event.type) {
        case Expose:
            // One exposure may come as several rectangles, with count telling how many follow. The
            // whole window is repainted, so only the last one matters. It yields no message: the
            // window joins the invalid list and is painted when the loop is idle.
            if (event.xexpose.count == 0) owner->OnNativeExpose();
            return false;
        case ConfigureNotify:
            // Children get their sizes through MoveWindow; acting on their late reports could
            // bring back a size that has already been replaced.
            if (native != nullptr && native->IsTopLevel() &&
                event.xconfigure.window == native->Handle()) {
                native->ConfigureFromServer(event.xconfigure.width, event.xconfigure.height);
                owner->OnNativeResize(event.xconfigure.width, event.xconfigure.height);
            }
            return false;
        case MapNotify:
            if (native != nullptr) native->OnMapped();
            return false;
        case KeyPress:
        case KeyRelease:
            return TranslateKey(session, event.xkey, msg);
        case ButtonPress:
        case ButtonRelease:
            // The other buttons are ignored, including the wheel, which X reports as buttons 4 and
            // 5.
            if (event.xbutton.button != Button1) return false;
            msg.message =
                event.type == ButtonPress ? MessageType::LButtonDown : MessageType::LButtonUp;
            // The GL window sits at the view's origin, so positions on it are also the view's
            // client coordinates.
            msg.pt = {event.xbutton.x, event.xbutton.y};
            msg.nModifiers = ModifiersOf(event.xbutton.state);
            return true;
        case MotionNotify:
            msg.message = MessageType::MouseMove;
            msg.pt = {event.xmotion.x, event.xmotion.y};
            return true;
        case ClientMessage:
            // This is the window manager's request to close. It becomes a Close message, so
            // OnClose decides whether the window really goes.
            if (event.xclient.message_type == session.WmProtocols() &&
                static_cast<Atom>(event.xclient.data.l[0]) == session.WmDeleteWindow()) {
                msg.message = MessageType::Close;
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace

bool IsDisplayOpen() { return X11Session::Get() != nullptr; }

// Opens the display on first use. A null result makes CWnd::CreateEx return false.
std::unique_ptr<NativeWindow> CreateDisplayWindow(CWnd& owner, const CREATESTRUCT& cs) {
    X11Session* session = X11Session::OpenOnce();
    if (session == nullptr) return nullptr;
    Display* display = session->GetDisplay();
    return std::make_unique<X11Window>(*session, owner, RootWindow(display, session->Screen()), cs);
}

bool ReadDisplayMessage(MSG& msg) {
    X11Session* session = X11Session::Get();
    if (session == nullptr) return false;
    Display* display = session->GetDisplay();
    // XPending sends buffered requests and reads what has arrived without blocking. Events that
    // were handled on the spot or ignored are passed over until one gives a message or the queue
    // is empty.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Cleared for each event, because Translate may fill in the target of an event that it
        // then drops.
        msg = MSG();
        if (Translate(*session, event, msg)) return true;
    }
    return false;
}

bool WaitForDisplayInput() {
    X11Session* session = X11Session::Get();
    if (session == nullptr) return false;
    Display* display = session->GetDisplay();
    XFlush(display);
    // Events that Xlib has already read sit in its own queue and no longer make the socket
    // readable, so poll could sleep while input is waiting.
    if (XPending(display) > 0) return true;
    // An interrupted wait is just another turn of the loop.
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    poll(&descriptor, 1, -1);
    return true;
}

LockKeyState GetLockKeyState() {
    // Offscreen runs have no display and no lock keys.
    X11Session* session = X11Session::Get();
    return session != nullptr ? session->LockState() : LockKeyState{};
}
