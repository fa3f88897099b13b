// kestrelle_screenshot OUT.png [WINDOW-ID]: the screen (or one window) of $DISPLAY as PNG.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "png_files.h"
#include "x_screen.h"

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kestrelle_screenshot OUT.png [WINDOW-ID]\n");
        // Exit code 2 means wrong usage, 1 a failed write.
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    // Base 0 takes the id in decimal or, with 0x, in hexadecimal: 0x20 is 32. Without the
    // argument, 0 selects the root window.
    const unsigned long window = argc > 2 ? std::strtoul(argv[2], nullptr, 0) : 0;
    const CRgbImage image = CaptureWindow(display != nullptr ? display : "", window);
    std::string error;
    if (!WritePngFile(argv[1], image, error)) {
        std::fprintf(stderr, "kestrelle_screenshot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
