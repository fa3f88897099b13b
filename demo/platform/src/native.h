// Internal interfaces between the layer's windows and its two back ends: X11
// with GLX for windows on the display, EGL for offscreen windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gl_binding.h"
#include "platform/window.h"

// A rendering context of one back end.
class GlContext {
  public:
    virtual ~GlContext() = default;
    // Releases the context from this thread when it is current there.
    virtual bool Release() = 0;
};

// The OpenGL side of a window: its pixel formats, contexts and presentation.
class GlSurface {
  public:
    virtual ~GlSurface() = default;
    virtual int ChoosePixelFormat(const PIXELFORMATDESCRIPTOR& request) = 0;
    virtual bool SetPixelFormat(int iPixelFormat) = 0;
    virtual std::unique_ptr<GlContext> CreateContext() = 0;
    virtual bool MakeCurrent(GlContext& context) = 0;
    virtual bool SwapBuffers() = 0;
    // Follows a change of the window's client size.
    virtual void Resize(int cx, int cy) = 0;
};

// 2-D drawing on a window (menus, status bar, dialogs).
class Canvas {
  public:
    virtual ~Canvas() = default;
    virtual void FillRect(const CRect& rect, COLORREF color) = 0;
    virtual void DrawText(int x, int y, const std::string& utf8, COLORREF color) = 0;
    virtual CSize TextExtent(const std::string& utf8) = 0;
    virtual int TextHeight() = 0;
};

class NativeWindow {
  public:
    virtual ~NativeWindow() = default;
    virtual std::unique_ptr<NativeWindow> CreateChild(CWnd& owner, const CREATESTRUCT& cs) = 0;
    virtual bool IsOffscreen() const = 0;
    virtual void Show(bool bVisible) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual CSize ClientSize() const = 0;
    virtual CPoint ClientToScreen(CPoint pt) const = 0;
    virtual void Move(const CRect& rect) = 0;
    virtual GlSurface& Surface() = 0;
    virtual Canvas& Canvas2D() = 0;
    // Shows the drawing of the last paint (2-D drawing may be buffered).
    virtual void Flush() = 0;
};

// Top-level windows of each back end.
std::unique_ptr<NativeWindow> CreateOffscreenWindow(CWnd& owner, const CREATESTRUCT& cs);
std::unique_ptr<NativeWindow> CreateDisplayWindow(CWnd& owner, const CREATESTRUCT& cs);

// What a back end's pixel format offers, for choosing the closest to a request.
struct PixelFormatCandidate {
    bool bDoubleBuffer = false;
    int nColorBits = 0;
    int nAlphaBits = 0;
    int nDepthBits = 0;
    int nStencilBits = 0;
};
// The 1-based index of the candidate closest to the request, 0 when there is
// none: any usable format is chosen. Shared by both back ends so that they
// choose alike.
int ChooseClosestPixelFormat(const std::vector<PixelFormatCandidate>& candidates,
                             const PIXELFORMATDESCRIPTOR& request);

// Releases the thread's current context when its device context belongs to
// pWnd, whose native window is about to go away.
void ReleaseContextOfWindow(const CWnd* pWnd);

// The windows waiting for a paint, served by the message loop when idle.
void NoteInvalidWindow(CWnd* pWnd);
void ForgetInvalidWindow(CWnd* pWnd);

// A modal message box over pOwner (or the main window); its text also goes to
// standard error, which is all that happens when there is no display.
int ShowMessageBox(CWnd* pOwner, const std::string& text, const std::string& caption,
                   unsigned nType);

// Lock keys as the display reports them (all off with no display). Scroll Lock
// lights no indicator in the default keymap, so the layer toggles its own.
struct LockKeyState {
    bool bCaps = false;
    bool bNum = false;
    bool bScroll = false;
};
LockKeyState GetLockKeyState();
