// The five demonstrations, in menu order: the one table that the renderer, the
// program's menu, its command handling and its command line all read.
#pragma once

#include <string>

#include "drawing/scenes.h"

// The command ids of the five demonstrations; the view's mode is one of them.
inline constexpr unsigned ID_FILL_TRIANGULATE = 32777;
inline constexpr unsigned ID_LINE_INTERSECT = 32781;
inline constexpr unsigned ID_POINT_IN_CURVE = 32782;
inline constexpr unsigned ID_CURVE_SUBTRACT = 32783;
inline constexpr unsigned ID_CURVE_SELF_INTERSECT = 32784;

struct DemoMode {
    unsigned nId;
    const char* name;           // in messages, e.g. "point in curve"
    const char* menuText;       // the menu item's caption
    void (*drawScene)();        // draws the scene into the current GL context
    const char* frameFileName;  // what --render-all names the frame
};

// All five, in the menu's order.
inline constexpr DemoMode kDemoModes[] = {
    {ID_LINE_INTERSECT, "line intersection", "直线相交测试", &DrawLineIntersectionScene,
     "32781-line-intersect.png"},
    {ID_POINT_IN_CURVE, "point in curve", "点是否在曲线内", &DrawPointInCurveScene,
     "32782-point-in-curve.png"},
    {ID_CURVE_SUBTRACT, "subtraction", "曲线相减", &DrawSubtractionScene,
     "32783-curve-subtract.png"},
    {ID_CURVE_SELF_INTERSECT, "self-intersection", "曲线自相交", &DrawSelfIntersectionScene,
     "32784-curve-self-intersect.png"},
    {ID_FILL_TRIANGULATE, "fill", "填充三角化", &DrawFillScene, "32777-fill-triangulate.png"},
};

// The demonstration with command id nId, or null when nId is none of the five.
const DemoMode* FindDemoMode(unsigned nId);

inline bool IsModeId(unsigned nId) { return FindDemoMode(nId) != nullptr; }

// "32781 (line intersection), ... or 32777 (fill)": every mode with its name.
std::string DescribeModeChoices();
