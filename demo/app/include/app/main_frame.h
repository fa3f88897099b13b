// The main window: the framework's frame with the status bar.
#pragma once

#include "platform/framework.h"

class CMainFrame : public CFrameWnd {
  public:
    static constexpr const char* kRuntimeClassName = "CMainFrame";
    const char* GetRuntimeClassName() const override { return kRuntimeClassName; }

    CStatusBar m_wndStatusBar;

  protected:
    int OnCreate(const CREATESTRUCT& cs) override;
};

// The status bar's panes: the message pane, then caps, num and scroll lock.
extern const unsigned indicators[4];
