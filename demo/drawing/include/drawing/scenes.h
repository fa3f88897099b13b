// The five demonstration scenes. Each builds its fixed data from constants, runs
// one library operation on it and draws inputs and results; nothing survives the
// call. Inputs are drawn one unit to the left of where they lie (upper left
// quarter), results where they lie (upper right quarter).
#pragma once

// Two red segments and a green cross at the crossing of their lines.
void DrawLineIntersectionScene();
// A blue closed curve and a 5 x 5 grid of crosses over its bounding box, green
// inside (or on) the curve, red outside.
void DrawPointInCurveScene();
// Inputs A (blue) and B (white); A minus B in green and B minus A in red.
void DrawSubtractionScene();
// A red curve crossing itself three times and the loops it splits into.
void DrawSelfIntersectionScene();
// A red outer curve with two red holes, and the hole-free contours built from them.
void DrawFillScene();
