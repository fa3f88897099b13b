// The frame's menu bar and its drop-down popups, drawn by the layer.
#pragma once

#include <string>
#include <vector>

#include "platform/framework.h"

// A drop-down list of commands. Before it shows, each item asks the frame's
// command targets whether it may be chosen; greyed items cannot be chosen. A
// chosen command is posted to the frame and runs after the popup has closed.
class CPopupMenu : public CWnd {
  public:
    CPopupMenu(CFrameWnd& frame, const PopupResource& popup);
    // Shows the popup with its top-left corner at a screen point and runs until
    // an item is chosen or the popup is dismissed. Returns the chosen command or 0.
    unsigned Track(CPoint screenTopLeft, bool bHighlightFirst);
    bool IsItemEnabled(size_t index) const { return m_enabled[index]; }

  protected:
    void OnPaint() override;
    void OnMouseMove(CPoint pt) override;
    void OnLButtonDown(CPoint pt) override;
    void OnLButtonUp(CPoint pt) override;
    void OnKeyDown(unsigned nKey, unsigned nModifiers) override;

  private:
    int ItemAt(CPoint pt) const;
    void MoveHighlight(int step);
    void Finish(unsigned nCommand);
    CSize MeasureItems();

    CFrameWnd& m_frame;
    const PopupResource& m_popup;
    std::vector<bool> m_enabled;
    int m_nItemHeight = 0;
    int m_nHot = -1;
    bool m_bDone = false;
    unsigned m_nChosen = 0;
};

// The strip of popup captions at the top of the frame. A click on a caption,
// or F10 (or Alt alone) and then Enter or Down, opens its popup.
class CMenuBar : public CWnd {
  public:
    explicit CMenuBar(CFrameWnd& frame) : m_frame(frame) {}
    bool Create();
    int CalcHeight();
    // The caption rectangle of popup index, in the bar's client coordinates.
    CRect CaptionRect(size_t index);
    // Opens popup index under its caption.
    void OpenPopup(size_t index, bool bHighlightFirst);
    // Keyboard access from the frame: F10 or a lone Alt enters the bar.
    bool HandleFrameKey(const MSG& msg);

  protected:
    void OnPaint() override;
    void OnLButtonDown(CPoint pt) override;

  private:
    CFrameWnd& m_frame;
    int m_nOpen = -1;
    int m_nKeyboardHot = -1;
    bool m_bAltAlone = false;
};
