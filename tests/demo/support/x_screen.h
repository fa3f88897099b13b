// Test support: pixels of an X window (or the whole screen) as an RGB image.
#pragma once

#include <string>

#include "platform/frame_image.h"

// Captures the window's area (0 for the root window) on the display named by
// displayName. Empty image on failure.
CRgbImage CaptureWindow(const std::string& displayName, unsigned long window);
