/*
 * Ties a NativeWindow to an Xlib window and to the canvas and GLX surface that draw on it.
 * CreateDisplayWindow opens the session on first use and places a window under the root;
 * CreateChild places one under an existing window. A size comes from the program through Move or
 * from the server through ConfigureFromServer, and both hand it to the canvas. A window stays
 * unmapped until Show asks for it and its size is not empty. The constructor registers the window
 * with the session, and the destructor removes it.
 */
#include "x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

X11Window::X11Window(X11Session& session, CWnd& owner, Window parent, const CREATESTRUCT& cs)
    : m_session(session), m_owner(owner), m_bPopup(cs.bPopup), m_bTopLevel(cs.pParent == nullptr) {
    Display* display = session.GetDisplay();
    XSetWindowAttributes attributes;
    attributes.background_pixmap = None;  // the server never erases: the program paints
    attributes.border_pixel = 0;
    attributes.event_mask = kEventMask;
    attributes.override_redirect = cs.bPopup ? True : False;
    m_size = {std::max(cs.rect.Width(), 0), std::max(cs.rect.Height(), 0)};
    // X refuses a zero width or height, so the server gets at least 1 while m_size keeps the true
    // value. A 0 by 20 client area becomes a 1 by 20 window that ApplyMapping keeps hidden.
    m_window = XCreateWindow(
        display, parent, cs.rect.left, cs.rect.top, static_cast<unsigned>(std::max(m_size.cx, 1)),
        static_cast<unsigned>(std::max(m_size.cy, 1)), 0, CopyFromParent, InputOutput,
        CopyFromParent, CWBackPixmap | CWBorderPixel | CWEventMask | CWOverrideRedirect,
        &attributes);
    session.Register(m_window, this);
    if (m_bTopLevel && !cs.bPopup) {
        Atom protocols[] = {session.WmDeleteWindow()};
        // With this protocol set, the window manager sends a message when the user closes the
        // window instead of cutting the connection.
        XSetWMProtocols(display, m_window, protocols, 1);
        if (cs.pOwner != nullptr) {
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

X11Window::~X11Window() {
    Display* display = m_session.GetDisplay();
    if (m_bGrabbed) {
        XUngrabPointer(display, CurrentTime);
        XUngrabKeyboard(display, CurrentTime);
    }
    // The surface and the canvas were made for m_window, so they are released while it still
    // exists.
    m_surface.reset();
    m_canvas.reset();
    m_session.Unregister(m_window);
    XDestroyWindow(display, m_window);
    XFlush(display);
}

std::unique_ptr<NativeWindow> X11Window::CreateChild(CWnd& owner, const CREATESTRUCT& cs) {
    return std::make_unique<X11Window>(m_session, owner, m_window, cs);
}

void X11Window::Show(bool bVisible) {
    m_bWantVisible = bVisible;
    ApplyMapping();
}

void X11Window::SetTitle(const std::string& title) {
    Display* display = m_session.GetDisplay();
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // The title goes into both properties: _NET_WM_NAME for newer window managers and WM_NAME for
    // those that read only the older one.
    XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XChangeProperty(display, m_window, XA_WM_NAME, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
}

CPoint X11Window::ClientToScreen(CPoint pt) const {
    Display* display = m_session.GetDisplay();
    int x = 0;
    int y = 0;
    Window child = 0;
    // Asks the server and waits for its answer, so the result includes any move made by a window
    // manager.
    XTranslateCoordinates(display, m_window, RootWindow(display, m_session.Screen()), pt.x, pt.y,
                          &x, &y, &child);
    return {x, y};
}

void X11Window::Move(const CRect& rect) {
    m_size = {std::max(rect.Width(), 0), std::max(rect.Height(), 0)};
    const unsigned width = static_cast<unsigned>(std::max(m_size.cx, 1));
    const unsigned height = static_cast<unsigned>(std::max(m_size.cy, 1));
    XMoveResizeWindow(m_session.GetDisplay(), m_window, rect.left, rect.top, width, height);
    m_canvas->SetSize(m_size);
    // A move can make the client area empty or fill it again, so the mapping is decided anew.
    ApplyMapping();
}

void X11Window::Flush() {
    // The canvas queues its copy first; XFlush then sends it to the server.
    m_canvas->Flush();
    XFlush(m_session.GetDisplay());
}

// Only local state changes. The server already has this size, so no request goes back that could
// cause another report.
void X11Window::ConfigureFromServer(int cx, int cy) {
    m_size = {cx, cy};
    m_canvas->SetSize(m_size);
}

// Grabs and focus fail on a window that is not viewable, so they wait for the mapping instead of
// following XMapWindow directly. Child windows need neither.
void X11Window::OnMapped() {
    if (!m_bPopup && !m_bTopLevel) return;
    Display* display = m_session.GetDisplay();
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

void X11Window::ApplyMapping() {
    Display* display = m_session.GetDisplay();
    // Both conditions are needed: a window shown while empty appears once Move gives it a size,
    // with no second Show.
    const bool bMapped = m_bWantVisible && m_size.cx > 0 && m_size.cy > 0;
    if (bMapped) {
        XMapWindow(display, m_window);
    } else {
        XUnmapWindow(display, m_window);
    }
    XFlush(display);
}

std::unique_ptr<NativeWindow> CreateDisplayWindow(CWnd& owner, const CREATESTRUCT& cs) {
    X11Session* session = X11Session::OpenOnce();
    if (session == nullptr) return nullptr;
    Display* display = session->GetDisplay();
    return std::make_unique<X11Window>(*session, owner, RootWindow(display, session->Screen()), cs);
}
