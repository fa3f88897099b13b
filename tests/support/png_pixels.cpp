/*
 * Feeds PNG bytes held in memory to cairo's stream decoder and copies the decoded picture into
 * rows packed without gaps, one 32-bit value per pixel. Pixel lookups read that copy, so the cairo
 * surface can be destroyed before the constructor returns.
 */
#include "png_pixels.h"

#include <cairo.h>

#include <cstring>

namespace kestrelle::testing {

namespace {

struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
    Reader& reader = *static_cast<Reader*>(closure);
    // The position never passes the end, so the subtraction cannot wrap; a request for more than
    // is left fails instead of giving a short read.
    if (reader.bytes.size() - reader.at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader.bytes.data() + reader.at, length);
    reader.at += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PngPixels::PngPixels(const std::string& png) {
    Reader reader{png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadBytes, &reader);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        m_width = cairo_image_surface_get_width(surface);
        m_height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        m_pixels.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
        for (int y = 0; y < m_height; ++y) {
            // Rows are copied singly because cairo's stride may exceed four bytes times the width.
            std::memcpy(&m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)],
                        data + static_cast<std::ptrdiff_t>(y) * stride,
                        static_cast<std::size_t>(m_width) * sizeof(std::uint32_t));
        }
    }
    cairo_surface_destroy(surface);
}

int PngPixels::Channel(int x, int y, int shift) const {
    // Outside reads as 255, so an undecoded 0 x 0 picture looks like background everywhere.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 255;
    const std::uint32_t pixel =
        m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                 static_cast<std::size_t>(x)];
    return static_cast<int>((pixel >> shift) & 0xffu);
}

}  // namespace kestrelle::testing
