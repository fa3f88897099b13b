// A window on the X display: an Xlib window with its 2-D canvas and its GLX
// surface, mapped only while its client area is not empty.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "glx_surface.h"
#include "native.h"
#include "x11_session.h"

// The events every window of the layer asks for.
inline constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask |
                                   KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                   PointerMotionMask;

class X11Window : public NativeWindow {
  public:
    X11Window(X11Session& session, CWnd& owner, Window parent, const CREATESTRUCT& cs);
    ~X11Window() override;
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    CWnd& Owner() const { return m_owner; }
    Window Handle() const { return m_window; }
    bool IsTopLevel() const { return m_bTopLevel; }

    std::unique_ptr<NativeWindow> CreateChild(CWnd& owner, const CREATESTRUCT& cs) override;
    bool IsOffscreen() const override { return false; }
    void Show(bool bVisible) override;
    void SetTitle(const std::string& title) override;
    CSize ClientSize() const override { return m_size; }
    CPoint ClientToScreen(CPoint pt) const override;
    void Move(const CRect& rect) override;
    GlSurface& Surface() override { return *m_surface; }
    Canvas& Canvas2D() override { return *m_canvas; }
    void Flush() override;

    // A size reported by the server (the user or a window manager resized it).
    void ConfigureFromServer(int cx, int cy);
    void OnMapped();

  private:
    // A window whose client area is empty is unmapped: X windows are at least 1x1.
    void ApplyMapping();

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
