// Pixels of a rendered frame: read back from the current rendering context and
// written to (or read from) PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrelle/files/files.h"

struct CRgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const CRgb& other) const {
        return r == other.r && g == other.g && b == other.b;
    }
    bool operator!=(const CRgb& other) const { return !(*this == other); }
};

// An RGB image, 3 bytes a pixel. Row 0 is the TOP row (as on screen and in PNG
// files), unlike OpenGL's bottom-up order.
struct CRgbImage {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<std::uint8_t> pixels;

    CRgb GetPixel(int x, int y) const {
        const size_t at =
            (static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)) * 3;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
    void SetPixel(int x, int y, CRgb rgb) {
        const size_t at =
            (static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)) * 3;
        pixels[at] = rgb.r;
        pixels[at + 1] = rgb.g;
        pixels[at + 2] = rgb.b;
    }
};

// Reads width x height pixels from the lower-left corner of the current
// context's framebuffer (the whole client area of the window it draws) and
// returns them top row first. Empty when no context is current.
CRgbImage ReadFramebufferPixels(int width, int height);

// The largest frame the current context can draw into: its
// GL_MAX_RENDERBUFFER_SIZE and GL_MAX_VIEWPORT_DIMS. A limit the context does not
// report is 0; all are 0 when no context is current.
struct CFrameLimits {
    int nMaxRenderbufferSize = 0;
    int nMaxViewportWidth = 0;
    int nMaxViewportHeight = 0;
};
CFrameLimits GetGlFrameLimits();

// GL_RENDERER of the current context, or empty when none is current.
std::string GetGlRendererName();

// Writes the image as an 8-bit RGB PNG into an open output file (straight to
// it, with no encoded copy in memory); the caller commits the file. On failure
// returns false with the reason.
bool WritePng(kestrelle::files::OutputFile& file, const CRgbImage& image, std::string& error);
