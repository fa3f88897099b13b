/*
 * Creates the frame window first and its status bar second, and fails the creation with -1 if any
 * step fails.
 */
#include "app/main_frame.h"

const unsigned indicators[4] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                ID_INDICATOR_SCRL};

int CMainFrame::OnCreate(const CREATESTRUCT& cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, 4)) {
        return -1;
    }
    return 0;
}
