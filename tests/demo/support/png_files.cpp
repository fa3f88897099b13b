/*
 * Saves an image through an output file that is committed after the PNG is written, and loads one
 * with libpng's simplified API.
 */
#include "png_files.h"

#include <png.h>

#include <cstring>

bool WritePngFile(const std::string& path, const CRgbImage& image, std::string& error) {
    kestrelle::files::OutputFile file;
    return file.Open(path, error) && WritePng(file, image, error) && file.Commit(error);
}

bool ReadPngFile(const std::string& path, CRgbImage& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = "cannot read PNG '" + path + "': " + png.message;
        return false;
    }
    // Chosen after the header is read, this makes libpng deliver 3 bytes per pixel, the layout
    // PNG_IMAGE_SIZE then measures.
    png.format = PNG_FORMAT_RGB;
    CRgbImage result;
    result.nWidth = static_cast<int>(png.width);
    result.nHeight = static_cast<int>(png.height);
    result.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, result.pixels.data(), 0, nullptr)) {
        error = "cannot read PNG '" + path + "': " + png.message;
        png_image_free(&png);
        return false;
    }
    // The caller's image changes only here, so a failed read leaves it as it was.
    image = std::move(result);
    return true;
}
