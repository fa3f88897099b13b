/*
 * Reads the current OpenGL frame into memory, reports the context's size limits and renderer name,
 * and encodes an image as PNG. The GL functions return an empty or default result when no context
 * is current. The pixels are tightly packed RGB with the top row first, which is the layout
 * WritePng hands to libpng.
 */
#include "platform/frame_image.h"

#include <GL/gl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/gl_binding.h"

CRgbImage ReadFramebufferPixels(int width, int height) {
    CRgbImage image;
    if (wglGetCurrentContext() == nullptr || width <= 0 || height <= 0) return image;
    image.nWidth = width;
    image.nHeight = height;
    // Widened before multiplying, so a large frame does not overflow int.
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glFinish();
    // Rows must be packed without padding: at the default alignment of 4, a row 5 pixels wide
    // would take 16 bytes instead of 15 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    // OpenGL reads bottom-up: swap the rows in place, with no second frame in memory.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // With 5 rows this swaps 0 with 4 and 1 with 3, and leaves row 2 alone.
    for (size_t top = 0, bottom = static_cast<size_t>(height) - 1; top < bottom; ++top, --bottom) {
        const auto topRow = image.pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes);
        const auto bottomRow =
            image.pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes);
        std::swap_ranges(topRow, topRow + static_cast<std::ptrdiff_t>(rowBytes), bottomRow);
    }
    return image;
}

CFrameLimits GetGlFrameLimits() {
    CFrameLimits limits;
    if (wglGetCurrentContext() == nullptr) return limits;
    GLint renderbuffer = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // Empties the error queue, so a later check does not pick up an error from these queries. A
    // failed query leaves its zero.
    while (glGetError() != GL_NO_ERROR) {
        // A context without framebuffer objects does not know the first query.
    }
    limits.nMaxRenderbufferSize = renderbuffer;
    limits.nMaxViewportWidth = viewport[0];
    limits.nMaxViewportHeight = viewport[1];
    return limits;
}

std::string GetGlRendererName() {
    if (wglGetCurrentContext() == nullptr) return {};
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, which must not be used to build a std::string.
    return name != nullptr ? name : "";
}

// Refuses an image whose buffer does not match its dimensions, since libpng reads by width and
// height alone.
bool WritePng(kestrelle::files::OutputFile& file, const CRgbImage& image, std::string& error) {
    if (image.nWidth <= 0 || image.nHeight <= 0 ||
        image.pixels.size() !=
            static_cast<size_t>(image.nWidth) * static_cast<size_t>(image.nHeight) * 3) {
        error = "no image to write";
        return false;
    }
    // A stream of its own on the file's descriptor, closed here; the file stays open.
    const int fd = file.Descriptor() >= 0 ? dup(file.Descriptor()) : -1;
    FILE* stream = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (stream == nullptr) {
        if (fd >= 0) close(fd);
        error = std::string("cannot write the PNG: ") + std::strerror(errno);
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.nWidth);
    png.height = static_cast<png_uint_32>(image.nHeight);
    png.format = PNG_FORMAT_RGB;
    const bool encoded =
        png_image_write_to_stdio(&png, stream, 0, image.pixels.data(), 0, nullptr) != 0;
    // Buffered bytes may fail only when flushed, so this is checked before the stream is closed.
    const bool written = std::fflush(stream) == 0 && std::ferror(stream) == 0;
    // Saved here because fclose may change errno.
    const int writeError = errno;
    std::fclose(stream);
    if (!encoded) {
        error = std::string("cannot encode PNG: ") + png.message;
        return false;
    }
    if (!written) {
        error = std::string("cannot write the PNG: ") + std::strerror(writeError);
        return false;
    }
    return true;
}
