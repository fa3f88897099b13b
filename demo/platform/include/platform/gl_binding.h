// The OpenGL binding of the window layer: pixel formats on a window's device
// context, rendering contexts, the current context and device context, and
// buffer swapping. Windows shown on the X display use GLX; offscreen windows use
// EGL on Mesa's surfaceless platform. The calls and their results mirror the
// classic desktop binding so that the program's set-up code reads the same on
// both.
#pragma once

#include <cstdint>

class CDC;

// Pixel-format flags and types.
constexpr std::uint32_t PFD_DOUBLEBUFFER = 0x00000001;
constexpr std::uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr std::uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
constexpr std::uint8_t PFD_TYPE_RGBA = 0;
constexpr std::uint8_t PFD_MAIN_PLANE = 0;

// A pixel-format request or description (the fields the layer reads).
struct PIXELFORMATDESCRIPTOR {
    std::uint16_t nSize = 0;
    std::uint16_t nVersion = 0;
    std::uint32_t dwFlags = 0;
    std::uint8_t iPixelType = 0;
    std::uint8_t cColorBits = 0;
    std::uint8_t cAlphaBits = 0;
    std::uint8_t cAccumBits = 0;
    std::uint8_t cDepthBits = 0;
    std::uint8_t cStencilBits = 0;
    std::uint8_t cAuxBuffers = 0;
    std::uint8_t iLayerType = 0;
};

// Handle of a rendering context; null stands for none.
struct GlRenderContext;
using HGLRC = GlRenderContext*;

// Returns the 1-based index of the pixel format of the window behind dc that
// matches the request most closely, or 0 when the window offers no usable format.
int ChoosePixelFormat(CDC* pDC, const PIXELFORMATDESCRIPTOR* pfd);
// Sets the pixel format of the window behind dc; a window's format is set once.
bool SetPixelFormat(CDC* pDC, int iPixelFormat, const PIXELFORMATDESCRIPTOR* pfd);
// Creates a rendering context for the pixel format of the window behind dc.
HGLRC wglCreateContext(CDC* pDC);
// Makes hrc current on dc for this thread; (nullptr, nullptr) releases the
// current context.
bool wglMakeCurrent(CDC* pDC, HGLRC hrc);
// Deletes a context (released first when it is current); false for a handle
// that is not a live context.
bool wglDeleteContext(HGLRC hrc);
HGLRC wglGetCurrentContext();
CDC* wglGetCurrentDC();
// Presents the back buffer of the window behind dc.
bool SwapBuffers(CDC* pDC);
