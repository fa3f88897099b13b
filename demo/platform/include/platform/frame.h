// The frame family: the main window with its menu bar, accelerators and
// status bar around the view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/document.h"
#include "platform/resources.h"
#include "platform/window.h"

class CMenuBar;

// A status bar: a stretching message pane followed by fixed indicator panes
// (caps, num and scroll lock) that show their text while the key's lock is on.
class CStatusBar : public CWnd {
  public:
    ~CStatusBar() override;
    bool Create(CWnd* pParentWnd, unsigned dwStyle, unsigned nID);
    bool SetIndicators(const unsigned* lpIDArray, int nIDCount);
    // The height the bar wants in its frame.
    int CalcHeight();

  protected:
    void OnPaint() override;
    void OnLockKeysChanged() override;

  private:
    struct Pane {
        unsigned nID = 0;
        std::string text;
    };
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    unsigned GetItemID(int nIndex) const;
    // Whether an indicator pane shows its text now (the key's lock is on).
    bool IsIndicatorOn(int nIndex) const;

    std::vector<Pane> m_panes;
    CFrameWnd* m_pFrame = nullptr;
};

// A frame window: menu bar at the top, control bars (the status bar) at the
// bottom, the view in between; accelerators, and command routing to the view,
// the document, the frame and the application.
class CFrameWnd : public CWnd {
  public:
    using FrameworkBase = CFrameWnd;

    CFrameWnd();
    ~CFrameWnd() override;

    virtual const char* GetRuntimeClassName() const = 0;
    // Creates the frame with menu, accelerators and title of resource nIDResource.
    bool LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CCreateContext* pContext);
    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* pView) { m_pActiveView = pView; }
    CDocument* GetActiveDocument() const;
    void RecalcLayout();
    void RegisterControlBar(CStatusBar* pBar);
    void UnregisterControlBar(CStatusBar* pBar);
    // Title from the document's title and the application title.
    void OnUpdateFrameTitle();

    const MenuResource& GetMenu() const { return m_menu; }
    // Asks the command targets whether command nID may be chosen now.
    bool IsCommandEnabled(unsigned nID);

    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;
    bool PreTranslateMessage(const MSG& msg) override;

  protected:
    int OnCreate(const CREATESTRUCT& cs) override;
    void OnSize(unsigned nType, int cx, int cy) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnPaint() override;

  private:
    std::unique_ptr<CView> m_view;
    CView* m_pActiveView = nullptr;
    std::unique_ptr<CMenuBar> m_menuBar;
    std::vector<CStatusBar*> m_controlBars;
    MenuResource m_menu;
    std::vector<ACCEL> m_accelerators;
    std::string m_strBaseTitle;
};
