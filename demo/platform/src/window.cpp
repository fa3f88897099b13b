// Window creation, destruction, painting and message dispatch, common to the
// display and offscreen back ends.
#include "platform/window.h"

#include <algorithm>
#include <cstdio>

#include "display_session.h"
#include "native.h"
#include "platform/message_loop.h"
#include "ui_palette.h"

void CDC::FillSolidRect(const CRect& rect, COLORREF color) {
    if (Canvas* canvas = GetCanvas()) canvas->FillRect(rect, color);
}

void CDC::TextOut(int x, int y, const std::string& text, COLORREF color) {
    if (Canvas* canvas = GetCanvas()) canvas->DrawText(x, y, text, color);
}

CSize CDC::GetTextExtent(const std::string& text) {
    Canvas* canvas = GetCanvas();
    return canvas != nullptr ? canvas->TextExtent(text) : CSize{};
}

int CDC::GetTextHeight() {
    Canvas* canvas = GetCanvas();
    return canvas != nullptr ? canvas->TextHeight() : 0;
}

// Each edge is one pixel wide and lies inside the rectangle, whose right and bottom are exclusive:
// for {0, 0, 10, 5} the last row is 4 and the last column 9. The bottom and right edges come last
// and so own the corners they share with the other two.
void CDC::Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect({rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
    FillSolidRect({rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
    FillSolidRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
    FillSolidRect({rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

// Null before the window is created and after it is destroyed; the drawing calls then do nothing
// and the measuring calls give zero.
Canvas* CDC::GetCanvas() {
    if (m_pWnd == nullptr || m_pWnd->GetNative() == nullptr) return nullptr;
    return &m_pWnd->GetNative()->Canvas2D();
}

CWnd::CWnd() { RegisterWindowObject(this); }

CWnd::~CWnd() {
    // Owners destroy their windows before deleting them; this only frees what
    // is left without running handlers of parts already gone.
    DestroyNativeTree();
    if (m_pParent != nullptr) {
        auto& siblings = m_pParent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Children are only detached, not deleted. One that outlives this window must not look for
    // itself in a list that no longer exists.
    for (CWnd* child : m_children) child->m_pParent = nullptr;
    ForgetInvalidWindow(this);
    UnregisterWindowObject(this);
}

// The native window, the parent link and the size are all set before OnCreate runs, so that
// handler can already create children and measure itself. The structure is a copy that
// PreCreateWindow may change.
bool CWnd::CreateEx(CREATESTRUCT cs) {
    if (m_native || !PreCreateWindow(cs)) return false;
    if (cs.pParent != nullptr) {
        if (cs.pParent->m_native == nullptr) return false;
        m_native = cs.pParent->m_native->CreateChild(*this, cs);
    } else {
        m_native =
            cs.bOffscreen ? CreateOffscreenWindow(*this, cs) : CreateDisplayWindow(*this, cs);
    }
    if (!m_native) return false;
    m_pParent = cs.pParent;
    if (m_pParent != nullptr) m_pParent->m_children.push_back(this);
    m_style = cs.style;
    m_nID = cs.nID;
    m_title = cs.title;
    m_size = m_native->ClientSize();
    if (OnCreate(cs) == -1) {
        // Also takes down any children that OnCreate had made before it gave up, and runs
        // OnDestroy.
        DestroyWindow();
        return false;
    }
    // OnNativeResize stays silent when the size is unchanged, so the first size has to be
    // announced here.
    OnSize(SIZE_RESTORED, m_size.cx, m_size.cy);
    if ((m_style & WS_VISIBLE) != 0) ShowWindow(SW_SHOW);
    return true;
}

bool CWnd::DestroyWindow() {
    if (!m_native) return false;
    // The handler runs while the native window and the children still exist.
    OnDestroy();
    // Children in creation order; a child's handler may not remove siblings.
    const std::vector<CWnd*> children = m_children;
    for (CWnd* child : children) child->DestroyWindow();
    // Comes after the children, because destroying an X window destroys its subwindows on the
    // server and the children would then release windows already gone.
    DestroyNativeTree();
    return true;
}

void CWnd::DestroyNativeTree() {
    if (!m_native) return;
    // Must precede the reset: a current context would otherwise still be bound to a drawable that
    // is gone.
    ReleaseContextOfWindow(this);
    ForgetInvalidWindow(this);
    m_native.reset();
    m_bVisible = false;
}

bool CWnd::IsOffscreen() const { return m_native != nullptr && m_native->IsOffscreen(); }

void CWnd::ShowWindow(int nCmdShow) {
    if (!m_native) return;
    m_bVisible = nCmdShow != SW_HIDE;
    m_native->Show(m_bVisible);
    if (m_bVisible) InvalidateRect(true);
}

void CWnd::SetWindowText(const std::string& text) {
    m_title = text;
    if (m_native) m_native->SetTitle(text);
}

CRect CWnd::GetClientRect() const { return {0, 0, m_size.cx, m_size.cy}; }

void CWnd::MoveWindow(const CRect& rect) {
    if (!m_native) return;
    m_native->Move(rect);
    // The X back end reports sizes from the server for top-level windows only, so a child learns
    // its new size here. A later report of the same size is ignored.
    OnNativeResize(rect.Width(), rect.Height());
}

void CWnd::InvalidateRect(bool bErase) {
    if (!m_native) return;
    m_bInvalid = true;
    // An erase request lasts until the next paint, even if later calls ask for none.
    m_bEraseRequested = m_bEraseRequested || bErase;
    NoteInvalidWindow(this);
}

void CWnd::UpdateWindow() {
    if (m_native && m_bInvalid) PaintNow();
}

void CWnd::PaintNow() {
    // The flags are cleared before the handlers run, so an invalidation made during the paint is
    // kept for another one.
    m_bInvalid = false;
    ForgetInvalidWindow(this);
    if (m_bEraseRequested) {
        m_bEraseRequested = false;
        CClientDC dc(this);
        OnEraseBkgnd(&dc);
    }
    OnPaint();
    // A handler may have destroyed the window in the meantime.
    if (m_native) m_native->Flush();
}

int CWnd::MessageBox(const std::string& text, const std::string& caption, unsigned nType) {
    return ShowMessageBox(this, text, caption, nType);
}

GlSurface* CWnd::GetGlSurface() const { return m_native ? &m_native->Surface() : nullptr; }

void CWnd::OnNativeExpose() { InvalidateRect(false); }

void CWnd::OnNativeResize(int cx, int cy) {
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    if (cx == m_size.cx && cy == m_size.cy) return;
    m_size = {cx, cy};
    // The GL side is resized before OnSize, so a handler that sets its viewport or draws there
    // already has a drawable of the new size.
    if (m_native) m_native->Surface().Resize(cx, cy);
    OnSize(SIZE_RESTORED, cx, cy);
    InvalidateRect(true);
}

void CWnd::WindowProc(const MSG& msg) {
    switch (msg.message) {
        case MessageType::KeyDown:
            OnKeyDown(msg.nKey, msg.nModifiers);
            break;
        case MessageType::KeyUp:
            OnKeyUp(msg.nKey, msg.nModifiers);
            break;
        case MessageType::Char:
            OnChar(msg.text);
            break;
        case MessageType::LButtonDown:
            OnLButtonDown(msg.pt);
            break;
        case MessageType::LButtonUp:
            OnLButtonUp(msg.pt);
            break;
        case MessageType::MouseMove:
            OnMouseMove(msg.pt);
            break;
        case MessageType::Close:
            OnClose();
            break;
        case MessageType::Paint:
            UpdateWindow();
            break;
        case MessageType::Command:
            OnCommand(msg.nCommand);
            break;
        case MessageType::LockKeysChanged:
            OnLockKeysChanged();
            break;
        case MessageType::Nothing:
            break;
    }
}

bool CWnd::PreTranslateMessage(const MSG&) { return false; }

bool CWnd::PreCreateWindow(CREATESTRUCT&) { return true; }
int CWnd::OnCreate(const CREATESTRUCT&) { return 0; }
void CWnd::OnSize(unsigned, int, int) {}

bool CWnd::OnEraseBkgnd(CDC* pDC) {
    pDC->FillSolidRect(GetClientRect(), ui_palette::kFace);
    return true;
}

void CWnd::OnPaint() {
    CPaintDC dc(this);
    OnEraseBkgnd(&dc);
}

void CWnd::OnDestroy() {}
void CWnd::OnClose() { DestroyWindow(); }
void CWnd::OnKeyDown(unsigned, unsigned) {}
void CWnd::OnKeyUp(unsigned, unsigned) {}
void CWnd::OnChar(const std::string&) {}
void CWnd::OnLButtonDown(CPoint) {}
void CWnd::OnLButtonUp(CPoint) {}
void CWnd::OnMouseMove(CPoint) {}
// Passes the change down the window tree. An override that does not call this version cuts off its
// own children.
void CWnd::OnLockKeysChanged() {
    for (CWnd* child : m_children) child->OnLockKeysChanged();
}
void CWnd::OnCommand(unsigned nID) { OnCmdMsg(nID, nullptr); }
