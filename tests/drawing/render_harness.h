// Renders frames through the demonstration's view on an offscreen window and
// reads the pixels back. One view serves the whole test program; it is created on
// Mesa's llvmpipe rasteriser before the first test.
#pragma once

#include <functional>

#include "pixel_image.h"

// The client size the program uses when it renders without a display.
inline constexpr int DEFAULT_WIDTH = 800;
inline constexpr int DEFAULT_HEIGHT = 600;

// One repaint of the view in the given mode, at the given client size.
Image RenderMode(unsigned int mode, int width = DEFAULT_WIDTH, int height = DEFAULT_HEIGHT);

// A frame of the same view (same viewport and depth test) holding only what draw
// draws after the frame is cleared: the expected pictures.
Image RenderDrawing(const std::function<void()>& draw, int width = DEFAULT_WIDTH,
                    int height = DEFAULT_HEIGHT);
