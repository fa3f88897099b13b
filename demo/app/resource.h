// Resource and command ids of the program.
#pragma once

constexpr unsigned IDR_MAINFRAME = 128;  // menu, accelerators, icon and template string
constexpr unsigned IDD_ABOUTBOX = 100;
constexpr unsigned IDP_OLE_INIT_FAILED = 100;

// The five demonstration commands; the view's mode is one of them.
constexpr unsigned ID_FILL_TRIANGULATE = 32777;
constexpr unsigned ID_LINE_INTERSECT = 32781;
constexpr unsigned ID_POINT_IN_CURVE = 32782;
constexpr unsigned ID_CURVE_SUBTRACT = 32783;
constexpr unsigned ID_CURVE_SELF_INTERSECT = 32784;

constexpr unsigned kModeIds[] = {ID_LINE_INTERSECT, ID_POINT_IN_CURVE, ID_CURVE_SUBTRACT,
                                 ID_CURVE_SELF_INTERSECT, ID_FILL_TRIANGULATE};

// Whether nMode is one of the five demonstration commands.
constexpr bool IsModeId(unsigned nMode) {
    for (const unsigned id : kModeIds) {
        if (id == nMode) return true;
    }
    return false;
}
