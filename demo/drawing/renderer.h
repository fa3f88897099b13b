// The frame renderer: one repaint of the demonstration's current mode.
#pragma once

// Clears the frame to black (colour and depth), draws the scene of mode (nothing
// for a mode that is not one of the five demonstrations) and flushes. Presenting
// the frame is the caller's job.
void RenderFrame(unsigned int mode);
