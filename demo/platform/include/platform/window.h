// Windows of the layer: a window on the X display or an offscreen window (no
// display needed), its device contexts, messages and notifications.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cmd_target.h"
#include "platform/geometry_types.h"

class CWnd;
class NativeWindow;
class Canvas;
class GlSurface;
struct CCreateContext;

using COLORREF = unsigned int;  // 0x00BBGGRR
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// Window styles (the layer reads visibility and the child flag; the others are
// kept for the program's own style decisions).
constexpr unsigned WS_CHILD = 0x40000000;
constexpr unsigned WS_VISIBLE = 0x10000000;
constexpr unsigned WS_CLIPSIBLINGS = 0x04000000;
constexpr unsigned WS_CLIPCHILDREN = 0x02000000;
constexpr unsigned WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr unsigned CBRS_ALIGN_BOTTOM = 0x00008000;
constexpr unsigned CBRS_BORDER_TOP = 0x00000200;
constexpr unsigned CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr unsigned SIZE_RESTORED = 0;

// Message-box buttons and results.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Virtual keys (letters and digits are their upper-case ASCII codes).
enum : unsigned {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F6 = 0x75,
    VK_F10 = 0x79,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91
};

// Modifier state of a key or mouse message.
constexpr unsigned MK_SHIFT = 0x1;
constexpr unsigned MK_CONTROL = 0x2;
constexpr unsigned MK_ALT = 0x4;

enum class MessageType {
    Nothing,
    KeyDown,
    KeyUp,
    Char,
    LButtonDown,
    LButtonUp,
    MouseMove,
    Close,
    Paint,
    Command,
    LockKeysChanged
};

// One message of the queue, addressed to a window.
struct MSG {
    CWnd* hwnd = nullptr;
    MessageType message = MessageType::Nothing;
    unsigned nKey = 0;        // virtual key (KeyDown, KeyUp)
    unsigned nModifiers = 0;  // MK_ flags
    std::string text;         // typed characters (Char)
    CPoint pt;                // client coordinates (mouse)
    unsigned nCommand = 0;    // command id (Command)
};

struct CREATESTRUCT {
    CWnd* pParent = nullptr;
    CRect rect;
    unsigned style = 0;
    unsigned nID = 0;
    std::string title;
    bool bOffscreen = false;  // a top-level window with no display
    bool bPopup = false;      // a borderless top-level window above the others (menus)
    CWnd* pOwner = nullptr;   // the window a top-level dialog belongs to
    CCreateContext* pContext = nullptr;
};

// A device context: the drawing target of one window. 2-D drawing goes to the
// window's own surface (it does nothing on an offscreen window); OpenGL goes
// through the pixel format and rendering context bound to the window.
class CDC {
  public:
    explicit CDC(CWnd* pWnd) : m_pWnd(pWnd) {}
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    CWnd* GetWindow() const { return m_pWnd; }

    void FillSolidRect(const CRect& rect, COLORREF color);
    // Draws UTF-8 text with its top-left corner at (x, y).
    void TextOut(int x, int y, const std::string& text, COLORREF color);
    CSize GetTextExtent(const std::string& text);
    int GetTextHeight();
    // Lines of a sunken (or raised) frame around rect.
    void Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight);

  private:
    Canvas* GetCanvas();
    CWnd* m_pWnd;
};

// The device context of a window's client area, held for as long as the object lives.
class CClientDC : public CDC {
  public:
    explicit CClientDC(CWnd* pWnd) : CDC(pWnd) {}
};

// The device context handed to a paint handler.
class CPaintDC : public CDC {
  public:
    explicit CPaintDC(CWnd* pWnd) : CDC(pWnd) {}
};

class CWnd : public CCmdTarget {
  public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creates the window: PreCreateWindow, the native window, OnCreate (−1
    // destroys it again and fails), then OnSize with the client size.
    bool CreateEx(CREATESTRUCT cs);
    // Destroys the window: OnDestroy of the window, then of its children, then
    // the native windows; false when there is no window.
    bool DestroyWindow();
    bool HasWindow() const { return m_native != nullptr; }
    bool IsOffscreen() const;

    void ShowWindow(int nCmdShow);
    void SetWindowText(const std::string& text);
    CRect GetClientRect() const;
    // Moves a child window within its parent, or resizes a top-level window.
    void MoveWindow(const CRect& rect);
    CWnd* GetParent() const { return m_pParent; }

    // Marks the whole client area for repainting; bErase asks for the
    // background to be erased first (OnEraseBkgnd decides).
    void InvalidateRect(bool bErase);
    // Paints the window now when part of it is invalid.
    void UpdateWindow();
    bool IsInvalid() const { return m_bInvalid; }

    // A modal message box over this window; with no display the text goes to
    // standard error and the box answers IDOK.
    int MessageBox(const std::string& text, const std::string& caption = {},
                   unsigned nType = MB_OK);

    // Sends a message to this window's handlers now.
    virtual void WindowProc(const MSG& msg);
    // Lets a window act on a message before it is dispatched; true when used.
    virtual bool PreTranslateMessage(const MSG& msg);

    // The layer's access to the window's native parts.
    NativeWindow* GetNative() const { return m_native.get(); }
    GlSurface* GetGlSurface() const;
    void OnNativeExpose();
    void OnNativeResize(int cx, int cy);

  protected:
    virtual bool PreCreateWindow(CREATESTRUCT& cs);
    virtual int OnCreate(const CREATESTRUCT& cs);
    virtual void OnSize(unsigned nType, int cx, int cy);
    // Returns true when the background counts as erased; the default fills it
    // with the window's background colour.
    virtual bool OnEraseBkgnd(CDC* pDC);
    virtual void OnPaint();
    virtual void OnDestroy();
    virtual void OnClose();
    virtual void OnKeyDown(unsigned nKey, unsigned nModifiers);
    virtual void OnKeyUp(unsigned nKey, unsigned nModifiers);
    virtual void OnChar(const std::string& text);
    virtual void OnLButtonDown(CPoint pt);
    virtual void OnLButtonUp(CPoint pt);
    virtual void OnMouseMove(CPoint pt);
    virtual void OnLockKeysChanged();
    // Runs a command sent to this window (menus, accelerators, buttons).
    virtual void OnCommand(unsigned nID);

  private:
    void PaintNow();
    void DestroyNativeTree();

    std::unique_ptr<NativeWindow> m_native;
    CWnd* m_pParent = nullptr;
    std::vector<CWnd*> m_children;
    std::string m_title;
    unsigned m_style = 0;
    unsigned m_nID = 0;
    bool m_bVisible = false;
    bool m_bInvalid = false;
    bool m_bEraseRequested = false;
    CSize m_size;
};
