// The five demonstration commands. Each command id is also the view's mode value
// while that demonstration is shown.
#pragma once

inline constexpr unsigned int ID_FILL_TRIANGULATE = 32777;
inline constexpr unsigned int ID_LINE_INTERSECT = 32781;
inline constexpr unsigned int ID_POINT_IN_CURVE = 32782;
inline constexpr unsigned int ID_CURVE_SUBTRACT = 32783;
inline constexpr unsigned int ID_CURVE_SELF_INTERSECT = 32784;
