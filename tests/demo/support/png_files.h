// PNG files for the tests: screenshots written, the program's frames read back.
#pragma once

#include <string>

#include "platform/frame_image.h"

// Writes the image through the program's own PNG writer, whole or not at all.
bool WritePngFile(const std::string& path, const CRgbImage& image, std::string& error);
// Reads an 8-bit RGB PNG file. On failure returns false with the reason.
bool ReadPngFile(const std::string& path, CRgbImage& image, std::string& error);
