// The dialog family: modal windows with push buttons, dialogs from templates,
// and the file-name prompt.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

struct DialogTemplate;

// A top-level window shown modally over its owner, with push buttons. A click
// on a button, Enter (the default button) or Escape (cancel) ends it; keys act
// on release, so that no key stays held for the window below.
class CModalWnd : public CWnd {
  public:
    // Creates the window, lays it out, centres it over pOwner and runs until
    // EndModal. With no display it returns IDCANCEL at once.
    int RunModal(CWnd* pOwner, const std::string& caption);
    void EndModal(int nResult);

  protected:
    struct Button {
        CRect rect;
        unsigned nID = 0;
        std::string text;
        bool bDefault = false;
    };
    // Places the controls; returns the client size wanted.
    virtual CSize Layout(CDC& dc) = 0;
    void DrawButtons(CDC& dc);

    void OnLButtonDown(CPoint pt) override;
    void OnLButtonUp(CPoint pt) override;
    void OnKeyDown(unsigned nKey, unsigned nModifiers) override;
    void OnKeyUp(unsigned nKey, unsigned nModifiers) override;
    void OnClose() override;
    void OnCommand(unsigned nID) override;

    std::vector<Button> m_buttons;

  private:
    int ButtonAt(CPoint pt) const;

    int m_nResult = IDCANCEL;
    bool m_bDone = false;
    int m_nPressed = -1;
    unsigned m_nKeyDown = 0;
};

// A modal dialog from a dialog template, laid out from its dialog units.
class CDialog : public CModalWnd {
  public:
    explicit CDialog(unsigned nIDTemplate, CWnd* pParentWnd = nullptr);
    // Shows the dialog and returns IDOK or IDCANCEL once it is closed.
    virtual int DoModal();
    // The pixel rectangle of a dialog-unit rectangle for the dialog font's
    // average character width (baseUnits.cx) and height (baseUnits.cy).
    static CRect MapDialogRect(int x, int y, int cx, int cy, CSize baseUnits);
    static CSize BaseUnits(CDC& dc);

  protected:
    CSize Layout(CDC& dc) override;
    void OnPaint() override;

  private:
    const DialogTemplate* Template() const;
    static void DrawIcon(CDC& dc, int x, int y, unsigned nIconID);

    unsigned m_nIDTemplate;
    CWnd* m_pParentWnd;
    CSize m_baseUnits;
};

// A small modal prompt for a file name; false when cancelled (or no display).
bool AfxPromptFileName(CWnd* pParent, const std::string& title, std::string& path);
