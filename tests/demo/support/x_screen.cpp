/*
 * Opens a connection of its own for each capture, fetches the window's pixels in one request and
 * unpacks them into RGB bytes.
 */
#include "x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

CRgbImage CaptureWindow(const std::string& displayName, unsigned long window) {
    CRgbImage image;
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return image;
    const Window target = window != 0 ? window : DefaultRootWindow(display);
    XWindowAttributes attributes;
    // XGetImage on a window that is not viewable raises a BadMatch error, and Xlib's default
    // handler ends the process on it. Such a window gives an empty image instead.
    if (XGetWindowAttributes(display, target, &attributes) && attributes.map_state == IsViewable) {
        XImage* ximage = XGetImage(display, target, 0, 0, static_cast<unsigned>(attributes.width),
                                   static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (ximage != nullptr) {
            image.nWidth = attributes.width;
            image.nHeight = attributes.height;
            image.pixels.resize(static_cast<size_t>(image.nWidth) *
                                static_cast<size_t>(image.nHeight) * 3);
            for (int y = 0; y < image.nHeight; ++y) {
                for (int x = 0; x < image.nWidth; ++x) {
                    // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7:
                    // 0xFF8000 becomes 255, 128, 0.
                    const unsigned long pixel = XGetPixel(ximage, x, y);
                    image.SetPixel(x, y,
                                   {static_cast<std::uint8_t>((pixel >> 16) & 0xFF),
                                    static_cast<std::uint8_t>((pixel >> 8) & 0xFF),
                                    static_cast<std::uint8_t>(pixel & 0xFF)});
                }
            }
            XDestroyImage(ximage);
        }
    }
    XCloseDisplay(display);
    return image;
}
