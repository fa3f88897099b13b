/*
 * Draws the frame's menu bar and runs its popups. A click or a key leads to OpenPopup, which calls
 * Track and waits in a modal loop until Finish records a choice. The chosen command is then posted
 * to the frame as a message. The enabled states come from the frame's command routing and are read
 * once as a popup opens.
 */
#include "menu_bar.h"

#include <algorithm>

#include "native.h"
#include "platform/message_loop.h"
#include "ui_palette.h"

namespace {
constexpr int kCaptionPadding = 8;
constexpr int kItemPaddingX = 24;
constexpr int kBorder = 2;
}  // namespace

// The enabled flags, one for each item, start false and are filled in by Track.
CPopupMenu::CPopupMenu(CFrameWnd& frame, const PopupResource& popup)
    : m_frame(frame), m_popup(popup), m_enabled(popup.items.size(), false) {}

// Also sets m_nItemHeight, on which painting and hit testing depend. Three items with text 16 high
// and at most 100 wide give rows of 24 and a popup of 152 by 76.
CSize CPopupMenu::MeasureItems() {
    CClientDC dc(this);
    int width = 0;
    for (const MenuItemResource& item : m_popup.items) {
        width = std::max(width, dc.GetTextExtent(item.caption).cx);
    }
    m_nItemHeight = dc.GetTextHeight() + 8;
    return {width + 2 * kItemPaddingX + 2 * kBorder,
            m_nItemHeight * static_cast<int>(m_popup.items.size()) + 2 * kBorder};
}

// Returns the chosen command, or 0 if the popup was dismissed or could not be created. The window
// starts at 1 by 1 because measuring text needs a window; it gets its real size before it is
// shown.
unsigned CPopupMenu::Track(CPoint screenTopLeft, bool bHighlightFirst) {
    for (size_t i = 0; i < m_popup.items.size(); ++i) {
        m_enabled[i] = m_frame.IsCommandEnabled(m_popup.items[i].nID);
    }
    CREATESTRUCT cs;
    cs.bPopup = true;
    cs.rect = {screenTopLeft.x, screenTopLeft.y, screenTopLeft.x + 1, screenTopLeft.y + 1};
    if (!CreateEx(cs)) return 0;
    const CSize size = MeasureItems();
    MoveWindow(
        {screenTopLeft.x, screenTopLeft.y, screenTopLeft.x + size.cx, screenTopLeft.y + size.cy});
    if (bHighlightFirst) MoveHighlight(1);
    ShowWindow(SW_SHOW);
    // Blocks here until Finish sets m_bDone.
    RunModalLoop(this, m_bDone);
    DestroyWindow();
    return m_nChosen;
}

// Returns -1 outside the items. The height test prevents a division by zero before the items are
// measured.
int CPopupMenu::ItemAt(CPoint pt) const {
    if (!GetClientRect().PtInRect(pt) || m_nItemHeight <= 0) return -1;
    const int index = (pt.y - kBorder) / m_nItemHeight;
    // The border needs its own test because division rounds toward zero: at y = 1, (1 - 2) / 24 is
    // 0, which would pass for the first item.
    return pt.y >= kBorder && index < static_cast<int>(m_popup.items.size()) ? index : -1;
}

// Moves to the next enabled item, wrapping at the ends, and gives up after one round if there is
// none. Without a highlight it starts at the first item going down and at the last going up.
void CPopupMenu::MoveHighlight(int step) {
    const int count = static_cast<int>(m_popup.items.size());
    int index = m_nHot;
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the sum from going negative: with 3 items, a step of -1 from 0 gives
        // (0 - 1 + 3) % 3 = 2.
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (m_enabled[static_cast<size_t>(index)]) {
            m_nHot = index;
            InvalidateRect(false);
            return;
        }
    }
}

// Only records the result; Track destroys the window after its loop has ended, not while a handler
// is still running.
void CPopupMenu::Finish(unsigned nCommand) {
    m_nChosen = nCommand;
    m_bDone = true;
}

void CPopupMenu::OnPaint() {
    CPaintDC dc(this);
    const CRect client = GetClientRect();
    dc.FillSolidRect(client, ui_palette::kFace);
    dc.Draw3dRect(client, ui_palette::kLight, ui_palette::kShadow);
    const int textHeight = dc.GetTextHeight();
    for (size_t i = 0; i < m_popup.items.size(); ++i) {
        const int top = kBorder + static_cast<int>(i) * m_nItemHeight;
        const bool bHot = static_cast<int>(i) == m_nHot;
        if (bHot) {
            dc.FillSolidRect({kBorder, top, client.right - kBorder, top + m_nItemHeight},
                             ui_palette::kHighlight);
        }
        const COLORREF color = !m_enabled[i] ? ui_palette::kGrayText
                               : bHot        ? ui_palette::kHighlightText
                                             : ui_palette::kText;
        dc.TextOut(kBorder + kItemPaddingX, top + (m_nItemHeight - textHeight) / 2,
                   m_popup.items[i].caption, color);
    }
}

void CPopupMenu::OnMouseMove(CPoint pt) {
    const int index = ItemAt(pt);
    // Disabled items are not highlighted, and a repaint is requested only on a change.
    const int hot = index >= 0 && m_enabled[static_cast<size_t>(index)] ? index : -1;
    if (hot != m_nHot) {
        m_nHot = hot;
        InvalidateRect(false);
    }
}

// A press outside the popup dismisses it; inside, the release chooses.
void CPopupMenu::OnLButtonDown(CPoint pt) {
    if (!GetClientRect().PtInRect(pt)) Finish(0);
}

// A release on the border, on a disabled item or outside leaves the popup open.
void CPopupMenu::OnLButtonUp(CPoint pt) {
    const int index = ItemAt(pt);
    if (index >= 0 && m_enabled[static_cast<size_t>(index)]) {
        Finish(m_popup.items[static_cast<size_t>(index)].nID);
    }
}

void CPopupMenu::OnKeyDown(unsigned nKey, unsigned) {
    switch (nKey) {
        case VK_DOWN:
            MoveHighlight(1);
            break;
        case VK_UP:
            MoveHighlight(-1);
            break;
        case VK_ESCAPE:
        case VK_F10:
        case VK_MENU:
            Finish(0);
            break;
        case VK_RETURN:
        case VK_SPACE:
            // Without a highlighted item the key does nothing and the popup stays open.
            if (m_nHot >= 0 && m_enabled[static_cast<size_t>(m_nHot)]) {
                Finish(m_popup.items[static_cast<size_t>(m_nHot)].nID);
            }
            break;
        default:
            break;
    }
}

bool CMenuBar::Create() {
    CREATESTRUCT cs;
    cs.pParent = &m_frame;
    cs.style = WS_CHILD | WS_VISIBLE;
    // A placeholder; the frame's RecalcLayout sets the real rectangle.
    cs.rect = {0, 0, 1, 1};
    return CreateEx(cs);
}

int CMenuBar::CalcHeight() {
    CClientDC dc(this);
    return dc.GetTextHeight() + 2 * kCaptionPadding - 4;
}

// Adds up the widths of the captions before it. Painting, clicks and popup placement share this
// result, so they agree. Texts 30 and 40 wide put the second caption at 46 to 102. An index out of
// range gives an empty rectangle.
CRect CMenuBar::CaptionRect(size_t index) {
    CClientDC dc(this);
    int left = 0;
    const auto& popups = m_frame.GetMenu().popups;
    for (size_t i = 0; i < popups.size(); ++i) {
        const int width = dc.GetTextExtent(popups[i].caption).cx + 2 * kCaptionPadding;
        if (i == index) return {left, 0, left + width, GetClientRect().bottom};
        left += width;
    }
    return {};
}

void CMenuBar::OpenPopup(size_t index, bool bHighlightFirst) {
    const auto& popups = m_frame.GetMenu().popups;
    if (index >= popups.size()) return;
    m_nOpen = static_cast<int>(index);
    InvalidateRect(false);
    // Paints the highlight now, because Track does not return until the popup closes.
    UpdateWindow();
    const CRect caption = CaptionRect(index);
    CPopupMenu popup(m_frame, popups[index]);
    const unsigned nCommand =
        popup.Track(GetNative()->ClientToScreen({caption.left, caption.bottom}), bHighlightFirst);
    m_nOpen = -1;
    m_nKeyboardHot = -1;
    InvalidateRect(false);
    // Zero means nothing was chosen. A command is posted, not called, so it runs from the message
    // loop after the popup is gone.
    if (nCommand != 0) {
        MSG msg;
        msg.hwnd = &m_frame;
        msg.message = MessageType::Command;
        msg.nCommand = nCommand;
        PostMessage(msg);
    }
}

// Returns true for keys the menu bar uses up. An m_nKeyboardHot of 0 or more means the bar has the
// keyboard.
bool CMenuBar::HandleFrameKey(const MSG& msg) {
    if (msg.message == MessageType::KeyDown) {
        // Remembers an Alt press, so that its release can switch keyboard mode; another key
        // arriving here cancels that.
        m_bAltAlone = msg.nKey == VK_MENU;
        if (m_nKeyboardHot >= 0) {
            if (msg.nKey == VK_RETURN || msg.nKey == VK_DOWN || msg.nKey == VK_SPACE) {
                OpenPopup(static_cast<size_t>(m_nKeyboardHot), true);
            } else if (msg.nKey == VK_ESCAPE || msg.nKey == VK_F10) {
                m_nKeyboardHot = -1;
                InvalidateRect(false);
            }
            // In keyboard mode even keys without a meaning here are swallowed.
            return true;
        }
        if (msg.nKey == VK_F10 && (msg.nModifiers & (MK_SHIFT | MK_CONTROL | MK_ALT)) == 0) {
            m_nKeyboardHot = 0;
            InvalidateRect(false);
            return true;
        }
        return false;
    }
    if (msg.message == MessageType::KeyUp && msg.nKey == VK_MENU && m_bAltAlone) {
        m_bAltAlone = false;
        // Alt toggles: it highlights the first caption, or leaves keyboard mode if that was on.
        m_nKeyboardHot = m_nKeyboardHot < 0 ? 0 : -1;
        InvalidateRect(false);
        return true;
    }
    return false;
}

void CMenuBar::OnPaint() {
    CPaintDC dc(this);
    const CRect client = GetClientRect();
    dc.FillSolidRect(client, ui_palette::kFace);
    const auto& popups = m_frame.GetMenu().popups;
    const int textHeight = dc.GetTextHeight();
    for (size_t i = 0; i < popups.size(); ++i) {
        const CRect caption = CaptionRect(i);
        // A caption is highlighted both while its popup is open and while the keyboard is on it.
        const bool bHot = static_cast<int>(i) == m_nOpen || static_cast<int>(i) == m_nKeyboardHot;
        if (bHot) dc.FillSolidRect(caption, ui_palette::kHighlight);
        dc.TextOut(caption.left + kCaptionPadding, (client.Height() - textHeight) / 2,
                   popups[i].caption, bHot ? ui_palette::kHighlightText : ui_palette::kText);
    }
}

void CMenuBar::OnLButtonDown(CPoint pt) {
    const auto& popups = m_frame.GetMenu().popups;
    for (size_t i = 0; i < popups.size(); ++i) {
        if (CaptionRect(i).PtInRect(pt)) {
            // Opened by mouse, the popup starts with no item highlighted.
            OpenPopup(i, false);
            return;
        }
    }
}
