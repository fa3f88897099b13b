// The layer's connection to the X display: the one session with its fonts, the
// registry of its windows and the lock-key state, and the 2-D canvas that
// draws on a window through a backing pixmap.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <string>

#include "native.h"

class X11Window;

// Fonts: the primary one and, per character it lacks, a fallback that has it.
class FontSet {
  public:
    explicit FontSet(Display* display);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    XftFont* Primary() const { return m_primary; }
    XftFont* FontFor(FcChar32 codepoint);

  private:
    XftFont* OpenMatch(FcPattern* pattern);

    Display* m_display;
    XftFont* m_primary = nullptr;
    std::map<FcChar32, XftFont*> m_fallbacks;
};

class X11Session {
  public:
    // The open session, or null before the first display window (or when the
    // display could not be opened).
    static X11Session* Get() { return Instance().get(); }
    // Opens the display once; later calls return the same session (or null).
    static X11Session* OpenOnce();

    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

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

    LockKeyState LockState() const;
    void ToggleScroll() { m_bScrollToggle = !m_bScrollToggle; }
    int XkbEventBase() const { return m_xkbEventBase; }

  private:
    explicit X11Session(Display* display);
    static std::unique_ptr<X11Session>& Instance();
    static std::unique_ptr<X11Session> Open();
    bool NamedIndicator(const char* name) const;

    Display* m_display;
    std::unique_ptr<FontSet> m_fonts;
    Atom m_wmDeleteWindow = 0;
    Atom m_wmProtocols = 0;
    int m_xkbEventBase = -1;
    bool m_bScrollToggle = false;
    std::map<Window, X11Window*> m_windows;
};

// 2-D drawing into a backing pixmap, copied to the window on Flush, so that a
// repaint never flickers.
class X11Canvas : public Canvas {
  public:
    X11Canvas(X11Session& session, Window window) : m_session(session), m_window(window) {}
    ~X11Canvas() override { FreePixmap(); }
    X11Canvas(const X11Canvas&) = delete;
    X11Canvas& operator=(const X11Canvas&) = delete;

    void SetSize(CSize size);
    void FillRect(const CRect& rect, COLORREF color) override;
    void DrawText(int x, int y, const std::string& utf8, COLORREF color) override;
    CSize TextExtent(const std::string& utf8) override;
    int TextHeight() override;
    void Flush();

  private:
    int Advance(XftFont* font, const std::string& bytes);
    bool Prepare();
    void FreePixmap();

    X11Session& m_session;
    Window m_window;
    CSize m_size;
    Pixmap m_pixmap = 0;
    GC m_gc = nullptr;
    XftDraw* m_draw = nullptr;
    bool m_bDirty = false;
};
