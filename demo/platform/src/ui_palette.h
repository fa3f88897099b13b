// The colours of everything the layer draws itself: menus, status bar, dialogs
// and window backgrounds.
#pragma once

#include "platform/window.h"

namespace ui_palette {
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kButtonFace = RGB(225, 225, 225);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(160, 160, 160);
constexpr COLORREF kDarkShadow = RGB(110, 110, 110);
constexpr COLORREF kLight = RGB(255, 255, 255);
}  // namespace ui_palette
