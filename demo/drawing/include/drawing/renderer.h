// The frame renderer: one repaint of the demonstration's current mode, and the
// drawing vocabulary for points and segments that the scenes share.
#pragma once

#include "kestrelle/geo_point.h"

// Half the width and height of the plus-shaped marker drawn by DrawCross.
inline constexpr double CROSS_HALF_SIZE = 0.03;

// Clears the frame to black (colour and depth), draws the scene of mode (nothing
// for a mode that is not one of the five demonstrations) and flushes. Presenting
// the frame is the caller's job.
void RenderFrame(unsigned int mode);

// One line from the segment's start to its end, in the current colour.
void DrawSegment(const CGeoSegment& segment);

// A plus sign centred on p: the horizontal stroke first, then the vertical one.
void DrawCross(const CGeoPoint& p);
