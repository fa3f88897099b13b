// The frame window and its status bar.
#include "platform/frame.h"

#include <algorithm>

#include "menu_bar.h"
#include "native.h"
#include "platform/app.h"
#include "platform/framework_ids.h"
#include "platform/message_loop.h"
#include "ui_palette.h"

CFrameWnd::CFrameWnd() = default;

// The frame's window goes first, so that the view's destruction handler runs
// while the view is whole.
CFrameWnd::~CFrameWnd() { DestroyWindow(); }

// The menu and the accelerators share one resource ID with the title string; an ID without either
// leaves that member as it was. Both are stored before CreateEx because OnCreate reads m_menu to
// decide whether to build a menu bar.
bool CFrameWnd::LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CCreateContext* pContext) {
    const CResourceSet& resources = AfxGetResources();
    if (const auto menu = resources.menus.find(nIDResource); menu != resources.menus.end()) {
        m_menu = menu->second;
    }
    if (const auto table = resources.accelerators.find(nIDResource);
        table != resources.accelerators.end()) {
        m_accelerators = table->second;
    }
    std::string title;
    CDocTemplate::ParseDocString(LoadResourceString(nIDResource), CDocTemplate::windowTitle, title);
    CREATESTRUCT cs;
    cs.style = dwDefaultStyle;
    cs.rect = {0, 0, 800, 600};
    cs.title = title;
    cs.pContext = pContext;
    // Kept for OnUpdateFrameTitle, which falls back to it when there is no application object or
    // its name is empty.
    m_strBaseTitle = title;
    return CreateEx(cs);
}

// Returns -1 to fail the creation and 0 to go on. The menu bar exists only when the menu has
// popups, so other methods test m_menuBar first.
int CFrameWnd::OnCreate(const CREATESTRUCT& cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    if (!m_menu.popups.empty()) {
        m_menuBar = std::make_unique<CMenuBar>(*this);
        if (!m_menuBar->Create()) return -1;
    }
    // A frame without a view class is still a success; m_view then stays empty.
    if (cs.pContext == nullptr || cs.pContext->m_pNewViewClass == nullptr) return 0;
    m_view = cs.pContext->m_pNewViewClass->m_pfnCreateObject();
    CREATESTRUCT viewCs;
    viewCs.pParent = this;
    viewCs.style = WS_CHILD | WS_VISIBLE;
    viewCs.nID = AFX_IDW_PANE_FIRST;
    viewCs.rect = GetClientRect();
    viewCs.pContext = cs.pContext;
    // A view whose window could not be made is dropped at once, and m_pActiveView is set only
    // after success, so commands are not routed to a view without a window.
    if (!m_view->CreateEx(viewCs)) {
        m_view.reset();
        return -1;
    }
    m_pActiveView = m_view.get();
    return 0;
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pActiveView != nullptr ? m_pActiveView->GetDocument() : nullptr;
}

// The list holds plain pointers and does not own the bars; a bar takes itself out in its
// destructor. Registration order is layout order: the first bar gets the lowest strip.
void CFrameWnd::RegisterControlBar(CStatusBar* pBar) {
    m_controlBars.push_back(pBar);
    RecalcLayout();
}

void CFrameWnd::UnregisterControlBar(CStatusBar* pBar) {
    m_controlBars.erase(std::remove(m_controlBars.begin(), m_controlBars.end(), pBar),
                        m_controlBars.end());
}

// Cuts strips off the client rectangle and gives the view what is left. With a client 600 high, a
// menu bar of 28 and one status bar of 24, the menu takes 0 to 28, the bar 576 to 600 and the view
// 28 to 576.
void CFrameWnd::RecalcLayout() {
    CRect client = GetClientRect();
    if (m_menuBar && m_menuBar->HasWindow()) {
        // Limited to the height still free, so a very small frame does not push the remaining
        // rectangle below zero height.
        const int height = std::min(m_menuBar->CalcHeight(), client.Height());
        m_menuBar->MoveWindow({client.left, client.top, client.right, client.top + height});
        client.top += height;
    }
    for (CStatusBar* bar : m_controlBars) {
        if (!bar->HasWindow()) continue;
        const int height = std::min(bar->CalcHeight(), client.Height());
        bar->MoveWindow({client.left, client.bottom - height, client.right, client.bottom});
        client.bottom -= height;
    }
    if (m_view && m_view->HasWindow()) m_view->MoveWindow(client);
}

void CFrameWnd::OnSize(unsigned, int, int) { RecalcLayout(); }

// Gives "document - application" when the active document has a title, otherwise the application
// part alone.
void CFrameWnd::OnUpdateFrameTitle() {
    const CDocument* document = GetActiveDocument();
    const std::string appTitle = AfxGetApp() != nullptr && !AfxGetApp()->GetAppName().empty()
                                     ? AfxGetApp()->GetAppName()
                                     : m_strBaseTitle;
    SetWindowText(document != nullptr && !document->GetTitle().empty()
                      ? document->GetTitle() + " - " + appTitle
                      : appTitle);
}

// Sends the command along the normal route with a CCmdUI, which asks for its state instead of
// running it. A command that nobody answers counts as disabled.
bool CFrameWnd::IsCommandEnabled(unsigned nID) {
    CCmdUI ui(nID);
    OnCmdMsg(nID, &ui);
    return ui.m_bAnswered && ui.m_bEnabled;
}

// Commands go to the active view, its document, the frame and the application,
// in that order; the first that handles one ends the search.
bool CFrameWnd::OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) {
    if (m_pActiveView != nullptr && m_pActiveView->OnCmdMsg(nID, pCmdUI)) return true;
    if (CDocument* document = GetActiveDocument();
        document != nullptr && document->OnCmdMsg(nID, pCmdUI)) {
        return true;
    }
    if (nID == ID_NEXT_PANE || nID == ID_PREV_PANE) {
        // With a single pane there is nowhere to move.
        if (pCmdUI != nullptr) pCmdUI->Enable(false);
        // Also returned when the command is being run, which keeps the pane commands from reaching
        // the application.
        return true;
    }
    return AfxGetApp() != nullptr && AfxGetApp()->OnCmdMsg(nID, pCmdUI);
}

// Accelerators are tried before the menu bar. Returning true means the key is used up.
bool CFrameWnd::PreTranslateMessage(const MSG& msg) {
    if (msg.message == MessageType::KeyDown) {
        if (const unsigned nCommand = TranslateAccelerator(m_accelerators, msg); nCommand != 0) {
            // The result is ignored: a key that matches an accelerator is consumed even if no
            // handler takes the command.
            OnCmdMsg(nCommand, nullptr);
            return true;
        }
    }
    return m_menuBar && m_menuBar->HandleFrameKey(msg);
}

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnDestroy() {
    CWnd::OnDestroy();
    // Only the application's main window ends the message loop; closing another frame leaves it
    // running.
    if (AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd == this) PostQuitMessage(0);
}

void CFrameWnd::OnPaint() {
    CPaintDC dc(this);
    dc.FillSolidRect(GetClientRect(), ui_palette::kFace);
}

// m_pFrame is set only by a successful Create, so a bar that was not created has nothing to
// unregister.
CStatusBar::~CStatusBar() {
    if (m_pFrame != nullptr) m_pFrame->UnregisterControlBar(this);
}

// The parent must be a CFrameWnd; the cast also turns a null parent into a failure. The 1 by 1
// rectangle is a placeholder, replaced when registration runs RecalcLayout. The window has to
// exist by then, since the layout skips bars without one.
bool CStatusBar::Create(CWnd* pParentWnd, unsigned dwStyle, unsigned nID) {
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    if (frame == nullptr) return false;
    CREATESTRUCT cs;
    cs.pParent = pParentWnd;
    cs.style = dwStyle;
    cs.nID = nID;
    cs.rect = {0, 0, 1, 1};
    if (!CreateEx(cs)) return false;
    m_pFrame = frame;
    frame->RegisterControlBar(this);
    return true;
}

// Replaces all panes. Bad arguments or a missing window return false and leave the old panes in
// place.
bool CStatusBar::SetIndicators(const unsigned* lpIDArray, int nIDCount) {
    if (lpIDArray == nullptr || nIDCount <= 0 || !HasWindow()) return false;
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        Pane pane;
        pane.nID = lpIDArray[i];
        // A separator has no string of its own and shows the idle message instead.
        pane.text = LoadResourceString(pane.nID == ID_SEPARATOR ? AFX_IDS_IDLEMESSAGE : pane.nID);
        m_panes.push_back(pane);
    }
    InvalidateRect(true);
    return true;
}

// Returns 0 for an index out of range.
unsigned CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

int CStatusBar::CalcHeight() {
    CClientDC dc(this);
    return dc.GetTextHeight() + 8;
}

// Only the three lock keys can switch a pane off; other IDs count as on.
bool CStatusBar::IsIndicatorOn(int nIndex) const {
    const LockKeyState state = GetLockKeyState();
    switch (GetItemID(nIndex)) {
        case ID_INDICATOR_CAPS:
            return state.bCaps;
        case ID_INDICATOR_NUM:
            return state.bNum;
        case ID_INDICATOR_SCRL:
            return state.bScroll;
        default:
            return true;
    }
}

// The message pane stretches; each indicator pane is as wide as its text
// (shown only while its lock is on) plus a margin, right-aligned.
void CStatusBar::OnPaint() {
    CPaintDC dc(this);
    const CRect client = GetClientRect();
    dc.FillSolidRect(client, ui_palette::kFace);
    dc.FillSolidRect({client.left, client.top, client.right, client.top + 1}, ui_palette::kShadow);
    const int textHeight = dc.GetTextHeight();
    const int textTop = client.top + (client.Height() - textHeight) / 2;
    int right = client.right - 4;
    // Runs from the last pane back to pane 1, moving the right edge inward. In a client 800 wide
    // the edge starts at 796; a text 30 wide makes a pane from 754 to 796, and the next one ends
    // at 752. Pane 0 takes the rest afterwards.
    for (int i = GetCount() - 1; i >= 1; --i) {
        const std::string& text = m_panes[static_cast<size_t>(i)].text;
        const int width = dc.GetTextExtent(text).cx + 12;
        const CRect pane{right - width, client.top + 3, right, client.bottom - 2};
        dc.Draw3dRect(pane, ui_palette::kShadow, ui_palette::kLight);
        // The border is drawn and the width reserved even with the lock off, so panes don't shift
        // when a key is toggled.
        if (IsIndicatorOn(i)) dc.TextOut(pane.left + 6, textTop, text, ui_palette::kText);
        right = pane.left - 2;
    }
    if (GetCount() > 0) {
        const CRect pane{client.left + 2, client.top + 3, right, client.bottom - 2};
        dc.Draw3dRect(pane, ui_palette::kShadow, ui_palette::kLight);
        dc.TextOut(pane.left + 4, textTop, m_panes[0].text, ui_palette::kText);
    }
}

// The lock state is read while painting, so a repaint is enough to show the change.
void CStatusBar::OnLockKeysChanged() { InvalidateRect(false); }
