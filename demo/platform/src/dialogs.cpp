// Modal windows: the message box, the file-name prompt and dialogs from
// templates, all drawn by the layer.
#include "platform/dialogs.h"

#include <algorithm>
#include <cstdio>

#include "display_session.h"
#include "menu_bar.h"
#include "native.h"
#include "platform/frame.h"
#include "platform/framework_ids.h"
#include "platform/message_loop.h"
#include "ui_palette.h"

namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 80;

// Climbs the parent chain to the window that has no parent; null stays null, which callers take as
// having no owner.
CWnd* TopLevelOf(CWnd* pWnd) {
    while (pWnd != nullptr && pWnd->GetParent() != nullptr) pWnd = pWnd->GetParent();
    return pWnd;
}

// A modal window needs an open display and an owner that is on it. The owner is judged by its
// top-level window, and a null owner passes, so a message can still appear before there is a main
// window.
bool CanShowModalOver(CWnd* pOwner) {
    const CWnd* owner = TopLevelOf(pOwner);
    return IsDisplayOpen() && (owner == nullptr || !owner->IsOffscreen());
}

std::string DefaultCaption() {
    return AfxGetApp() != nullptr ? AfxGetApp()->GetAppName() : std::string();
}

void DrawPushButton(CDC& dc, const CRect& rect, const std::string& text, bool bDefault,
                    bool bPressed) {
    dc.FillSolidRect(rect, bPressed ? ui_palette::kShadow : ui_palette::kButtonFace);
    dc.Draw3dRect(rect, bDefault ? ui_palette::kHighlight : ui_palette::kShadow,
                  bDefault ? ui_palette::kHighlight : ui_palette::kDarkShadow);
    const CSize extent = dc.GetTextExtent(text);
    dc.TextOut(rect.left + (rect.Width() - extent.cx) / 2,
               rect.top + (rect.Height() - extent.cy) / 2, text, ui_palette::kText);
}

// Cuts at each newline and keeps empty pieces: "a\n" gives "a" and "", and an empty text gives one
// empty line. The result therefore holds at least one line, and the box has height for it.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

class CMessageBoxWnd : public CModalWnd {
  public:
    CMessageBoxWnd(std::string text, unsigned nType) : m_lines(SplitLines(text)), m_nType(nType) {}

  protected:
    // Sets the line height that OnPaint relies on and adds the buttons to the list without
    // clearing it, so it has to run once, before the first paint.
    CSize Layout(CDC& dc) override {
        m_nLineHeight = dc.GetTextHeight() + 2;
        // Starting at 172 pixels (two buttons and a margin) keeps room for both buttons under a
        // short text. With the side margins the box is then 220 wide: Cancel starts at 128 and OK
        // at 42.
        int width = 2 * kButtonWidth + kMargin;
        for (const std::string& line : m_lines) width = std::max(width, dc.GetTextExtent(line).cx);
        // One margin lies above the text and one below it: two lines of 16 pixels fill 12 to 44,
        // and the buttons start at 56.
        const int buttonsTop = kMargin * 2 + m_nLineHeight * static_cast<int>(m_lines.size());
        const int buttonHeight = dc.GetTextHeight() + 10;
        const CSize size{width + 4 * kMargin, buttonsTop + buttonHeight + kMargin};
        // Only the low four bits of the type choose the buttons; higher bits are ignored.
        const bool bCancel = (m_nType & 0xF) == MB_OKCANCEL;
        int left = size.cx - kMargin - kButtonWidth;
        if (bCancel) {
            m_buttons.push_back({{left, buttonsTop, left + kButtonWidth, buttonsTop + buttonHeight},
                                 static_cast<unsigned>(IDCANCEL),
                                 "取消",
                                 false});
            left -= kButtonWidth + kMargin / 2;
        }
        // OK goes first in the list but is placed last, since its position depends on whether
        // Cancel has already taken the right-hand corner.
        m_buttons.insert(m_buttons.begin(),
                         Button{{left, buttonsTop, left + kButtonWidth, buttonsTop + buttonHeight},
                                static_cast<unsigned>(IDOK),
                                "确定",
                                true});
        return size;
    }

    void OnPaint() override {
        CPaintDC dc(this);
        dc.FillSolidRect(GetClientRect(), ui_palette::kFace);
        for (size_t i = 0; i < m_lines.size(); ++i) {
            dc.TextOut(2 * kMargin, kMargin + static_cast<int>(i) * m_nLineHeight, m_lines[i],
                       ui_palette::kText);
        }
        DrawButtons(dc);
    }

  private:
    std::vector<std::string> m_lines;
    unsigned m_nType;
    int m_nLineHeight = 0;
};

// One line of text input for a file name.
class CPromptWnd : public CModalWnd {
  public:
    explicit CPromptWnd(std::string text) : m_text(std::move(text)) {}
    const std::string& Text() const { return m_text; }

  protected:
    CSize Layout(CDC& dc) override {
        const int lineHeight = dc.GetTextHeight();
        const int width = 420;
        m_label = {kMargin, kMargin, width - kMargin, kMargin + lineHeight};
        // The field is 6 pixels taller than a line, which leaves 3 above and 3 below the text that
        // OnPaint draws at top + 3.
        m_field = {kMargin, m_label.bottom + 6, width - kMargin, m_label.bottom + 12 + lineHeight};
        const int top = m_field.bottom + kMargin;
        const int buttonHeight = lineHeight + 10;
        const int cancelLeft = width - kMargin - kButtonWidth;
        const int okLeft = cancelLeft - kMargin / 2 - kButtonWidth;
        m_buttons = {{{okLeft, top, okLeft + kButtonWidth, top + buttonHeight},
                      static_cast<unsigned>(IDOK),
                      "确定",
                      true},
                     {{cancelLeft, top, cancelLeft + kButtonWidth, top + buttonHeight},
                      static_cast<unsigned>(IDCANCEL),
                      "取消",
                      false}};
        return {width, top + buttonHeight + kMargin};
    }

    void OnPaint() override {
        CPaintDC dc(this);
        dc.FillSolidRect(GetClientRect(), ui_palette::kFace);
        dc.TextOut(m_label.left, m_label.top, "文件名:", ui_palette::kText);
        dc.FillSolidRect(m_field, ui_palette::kLight);
        dc.Draw3dRect(m_field, ui_palette::kShadow, ui_palette::kLight);
        // An untouched proposal is drawn as a selection without a caret. Otherwise a "|" is drawn
        // after the text as the caret; it is never stored in m_text.
        if (m_bProposed && !m_text.empty()) {
            const CSize extent = dc.GetTextExtent(m_text);
            dc.FillSolidRect({m_field.left + 3, m_field.top + 2, m_field.left + 5 + extent.cx,
                              m_field.bottom - 2},
                             ui_palette::kHighlight);
            dc.TextOut(m_field.left + 4, m_field.top + 3, m_text, ui_palette::kHighlightText);
        } else {
            dc.TextOut(m_field.left + 4, m_field.top + 3, m_text + "|", ui_palette::kText);
        }
        DrawButtons(dc);
    }

    // The proposed name is selected: typing replaces it.
    void OnChar(const std::string& text) override {
        TakeProposal();
        for (const char c : text) {
            // Drops control characters and DEL. The cast matters where char is signed: bytes of a
            // multi-byte UTF-8 character would be negative there and be dropped as well.
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) m_text += c;
        }
        InvalidateRect(false);
    }

    void OnKeyDown(unsigned nKey, unsigned nModifiers) override {
        // Backspace on a selected proposal removes all of it, not just its last character.
        if (nKey == VK_BACK && m_bProposed) {
            TakeProposal();
            InvalidateRect(false);
        } else if (nKey == VK_BACK && !m_text.empty()) {
            // Remove one whole UTF-8 character.
            size_t end = m_text.size() - 1;
            while (end > 0 && (static_cast<unsigned char>(m_text[end]) & 0xC0) == 0x80) --end;
            // The loop has stepped back over the continuation bytes to the lead byte. For "a文" (61
            // E6 96 87) end goes from 3 to 1, so the erase leaves "a".
            m_text.erase(end);
            InvalidateRect(false);
        }
        // The base class has to see every key press, because its OnKeyUp acts on Enter and Escape
        // only if the press was recorded.
        CModalWnd::OnKeyDown(nKey, nModifiers);
    }

  private:
    // Clears the text only the first time; later calls leave what has been typed.
    void TakeProposal() {
        if (m_bProposed) m_text.clear();
        m_bProposed = false;
    }

    std::string m_text;
    bool m_bProposed = true;
    CRect m_label;
    CRect m_field;
};

}  // namespace

// Creates the window at 1 x 1 pixel and hidden, because Layout needs its device context to measure
// text; only then is it sized, placed and shown. A window that cannot be shown or created counts
// as cancelled.
int CModalWnd::RunModal(CWnd* pOwner, const std::string& caption) {
    CWnd* owner = TopLevelOf(pOwner);
    if (!CanShowModalOver(owner)) return IDCANCEL;
    CREATESTRUCT cs;
    cs.rect = {0, 0, 1, 1};
    cs.title = caption.empty() ? DefaultCaption() : caption;
    cs.pOwner = owner;
    if (!CreateEx(cs)) return IDCANCEL;
    CSize size;
    {
        CClientDC dc(this);
        size = Layout(dc);
    }
    // Screen position used when there is no owner window to centre on.
    CPoint origin{100, 100};
    if (owner != nullptr && owner->HasWindow()) {
        const CRect ownerRect = owner->GetClientRect();
        const CPoint ownerOrigin = owner->GetNative()->ClientToScreen({0, 0});
        // Centres over the owner's client area: for an owner of 800 x 600 at (50, 40) and a box of
        // 220 x 100 the origin is (340, 290).
        origin = {ownerOrigin.x + (ownerRect.Width() - size.cx) / 2,
                  ownerOrigin.y + (ownerRect.Height() - size.cy) / 2};
    }
    MoveWindow({origin.x, origin.y, origin.x + size.cx, origin.y + size.cy});
    ShowWindow(SW_SHOW);
    // The loop watches m_bDone by reference, so EndModal called from a handler ends it.
    RunModalLoop(this, m_bDone);
    DestroyWindow();
    return m_nResult;
}

// Only records the result. The window is destroyed by RunModal after the loop, so the handler that
// called this still has a live window when it returns.
void CModalWnd::EndModal(int nResult) {
    m_nResult = nResult;
    m_bDone = true;
}

void CModalWnd::DrawButtons(CDC& dc) {
    // A frame line, since without a window manager nothing else edges the window.
    dc.Draw3dRect(GetClientRect(), ui_palette::kShadow, ui_palette::kDarkShadow);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        DrawPushButton(dc, m_buttons[i].rect, m_buttons[i].text, m_buttons[i].bDefault,
                       static_cast<int>(i) == m_nPressed);
    }
}

// Index of the button under the point, or -1, the same value that m_nPressed uses for no button.
int CModalWnd::ButtonAt(CPoint pt) const {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].rect.PtInRect(pt)) return static_cast<int>(i);
    }
    return -1;
}

void CModalWnd::OnLButtonDown(CPoint pt) {
    m_nPressed = ButtonAt(pt);
    InvalidateRect(false);
}

// A click counts only when press and release fall on the same button, so dragging off it cancels.
// The pressed state is cleared before the command runs.
void CModalWnd::OnLButtonUp(CPoint pt) {
    const int pressed = m_nPressed;
    m_nPressed = -1;
    InvalidateRect(false);
    if (pressed >= 0 && pressed == ButtonAt(pt))
        OnCommand(m_buttons[static_cast<size_t>(pressed)].nID);
}

void CModalWnd::OnKeyDown(unsigned nKey, unsigned) { m_nKeyDown = nKey; }

// Acts on release, and only for the key last pressed in this window. If Enter was already down
// when the window opened, its release is ignored and does not close the window at once.
void CModalWnd::OnKeyUp(unsigned nKey, unsigned) {
    if (nKey != m_nKeyDown) return;
    m_nKeyDown = 0;
    if (nKey == VK_ESCAPE) {
        OnCommand(IDCANCEL);
    } else if (nKey == VK_RETURN) {
        for (const Button& button : m_buttons) {
            if (button.bDefault) OnCommand(button.nID);
        }
    }
}

void CModalWnd::OnClose() { EndModal(IDCANCEL); }

// Only OK and Cancel end the dialog here; other button ids have no effect unless a derived class
// handles them.
void CModalWnd::OnCommand(unsigned nID) {
    if (nID == static_cast<unsigned>(IDOK) || nID == static_cast<unsigned>(IDCANCEL)) {
        EndModal(static_cast<int>(nID));
    }
}

CDialog::CDialog(unsigned nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

// The pointer leads into the application's resource set and is not owned here; null means there is
// no template with this id.
const DialogTemplate* CDialog::Template() const {
    const auto& dialogs = AfxGetResources().dialogs;
    const auto found = dialogs.find(m_nIDTemplate);
    return found == dialogs.end() ? nullptr : &found->second;
}

int CDialog::DoModal() {
    const DialogTemplate* dialog = Template();
    if (dialog == nullptr) return IDCANCEL;
    // Without an explicit parent the main window becomes the owner, if there is an application
    // object.
    CWnd* owner = m_pParentWnd != nullptr  ? m_pParentWnd
                  : AfxGetApp() != nullptr ? AfxGetApp()->m_pMainWnd
                                           : nullptr;
    return RunModal(owner, dialog->caption);
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. Multiplying first keeps precision: with base units 7 x 16, x = 10 gives 70 / 4 = 17.
// Width is scaled apart from left, so controls of equal size stay equal in pixels.
CRect CDialog::MapDialogRect(int x, int y, int cx, int cy, CSize baseUnits) {
    const int left = x * baseUnits.cx / 4;
    const int top = y * baseUnits.cy / 8;
    return {left, top, left + cx * baseUnits.cx / 4, top + cy * baseUnits.cy / 8};
}

// Averages the width of the 52 letters, rounded to the nearest pixel: 364 / 26 = 14, and (14 + 1)
// / 2 = 7.
CSize CDialog::BaseUnits(CDC& dc) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int width = dc.GetTextExtent(kAlphabet).cx;
    return {(width / 26 + 1) / 2, dc.GetTextHeight()};
}

// Stores the base units that OnPaint needs to put text and icons on the same grid as the buttons.
// Clearing the list first keeps a repeated layout from doubling the buttons.
CSize CDialog::Layout(CDC& dc) {
    const DialogTemplate* dialog = Template();
    if (dialog == nullptr) return {1, 1};
    m_baseUnits = BaseUnits(dc);
    m_buttons.clear();
    for (const DialogControl& control : dialog->controls) {
        const bool bDefault = control.kind == DialogControlKind::DefPushButton;
        if (bDefault || control.kind == DialogControlKind::PushButton) {
            m_buttons.push_back(
                {MapDialogRect(control.x, control.y, control.cx, control.cy, m_baseUnits),
                 control.nID, control.text, bDefault});
        }
    }
    const CRect client = MapDialogRect(0, 0, dialog->cx, dialog->cy, m_baseUnits);
    return {client.Width(), client.Height()};
}

void CDialog::OnPaint() {
    CPaintDC dc(this);
    dc.FillSolidRect(GetClientRect(), ui_palette::kFace);
    const DialogTemplate* dialog = Template();
    if (dialog == nullptr) return;
    for (const DialogControl& control : dialog->controls) {
        const CRect rect = MapDialogRect(control.x, control.y, control.cx, control.cy, m_baseUnits);
        if (control.kind == DialogControlKind::Static) {
            dc.TextOut(rect.left, rect.top, control.text, ui_palette::kText);
        } else if (control.kind == DialogControlKind::Icon) {
            DrawIcon(dc, rect.left, rect.top, control.nIconID);
        }
    }
    // Buttons come from the list built in Layout, not from the loop above, so drawing and hit
    // testing use the same rectangles.
    DrawButtons(dc);
}

void CDialog::DrawIcon(CDC& dc, int x, int y, unsigned nIconID) {
    const auto& icons = AfxGetResources().icons;
    const auto found = icons.find(nIconID);
    if (found == icons.end()) return;
    // Icons are drawn at twice their resource size, as 32-pixel icons.
    const IconResource& icon = found->second;
    for (size_t row = 0; row < icon.rows.size(); ++row) {
        for (size_t column = 0; column < icon.rows[row].size(); ++column) {
            const auto color = icon.palette.find(icon.rows[row][column]);
            // A character with no palette entry is transparent: the background shows through.
            if (color == icon.palette.end()) continue;
            const int px = x + static_cast<int>(column) * 2;
            const int py = y + static_cast<int>(row) * 2;
            // Each icon pixel becomes a 2 x 2 block: column 3, row 1 of an icon at (10, 20) fills
            // x 16 to 17 and y 22 to 23.
            dc.FillSolidRect({px, py, px + 2, py + 2}, color->second);
        }
    }
}

int ShowMessageBox(CWnd* pOwner, const std::string& text, const std::string& caption,
                   unsigned nType) {
    const std::string title = caption.empty() ? DefaultCaption() : caption;
    // Written even when a box follows, so standard error holds every message.
    std::fprintf(stderr, "%s: %s\n", title.empty() ? "message" : title.c_str(), text.c_str());
    // With no window to show it on, the text on standard error is the message.
    if (!CanShowModalOver(pOwner)) return IDOK;
    CMessageBoxWnd box(text, nType);
    return box.RunModal(pOwner, title);
}

// On entry path is the proposed name. It is replaced only when OK is chosen with some text; on
// cancel, an empty name or no display it stays as it was and the result is false.
bool AfxPromptFileName(CWnd* pParent, const std::string& title, std::string& path) {
    CPromptWnd prompt(path);
    if (prompt.RunModal(pParent, title) != IDOK || prompt.Text().empty()) return false;
    path = prompt.Text();
    return true;
}
