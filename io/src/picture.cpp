/*
 * Turns a document's geometry into coloured shapes and dots and renders them as SVG text or a PNG
 * image. PictureOfDocument flattens the features into a Picture, and DrawSvg and DrawPng each hand
 * a painter to the template Paint, which maps points to pixels through a PictureFrame fitted to
 * the picture's bounds. Paint calls BeginShape, then sends the path points, then calls EndShape;
 * the painters rely on that order because the current path is kept between calls.
 */
#include "kestrelle/io/picture.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

namespace kestrelle::io {

namespace {

constexpr double kFillOpacity = 0.45;
constexpr double kDotRadius = 2.5;

// Needs at least three points, so a curve of two equal points does not count as closed. The
// comparison is exact, so ends that differ by rounding leave the curve open.
bool IsClosed(const CGeoCurve& curve) {
    if (curve.GetPointCount() < 3) return false;
    const CGeoPoint first = curve.GetFirstPoint();
    const CGeoPoint last = curve.GetLastPoint();
    return first.x == last.x && first.y == last.y;
}

// Recurses into members with the same colour, so a whole collection shares one. Points go to the
// picture's common list without the feature's colour; Paint draws them in pointColour.
void AddShapesOfGeometry(const Geometry& geometry, Colour colour, Picture& picture) {
    if (!geometry.polygons.IsEmpty()) {
        PictureShape shape;
        shape.colour = colour;
        // All rings go into one shape because the even-odd rule works within one path: a ring
        // lying inside one other is then left unfilled as a hole.
        for (const GeoRing& ring : geometry.polygons.GetRings()) shape.curves.push_back(ring.curve);
        picture.shapes.push_back(std::move(shape));
    }
    if (!geometry.lines.empty()) {
        picture.shapes.push_back(PictureShape{geometry.lines, colour, false});
    }
    picture.points.insert(picture.points.end(), geometry.points.begin(), geometry.points.end());
    for (const Geometry& member : geometry.members) AddShapesOfGeometry(member, colour, picture);
}

// The outlines and fill of one shape, and the dots, go to a painter with this interface.
template <class Painter>
void Paint(const Picture& picture, const PictureStyle& style, Painter& painter) {
    const PictureFrame frame(PictureBounds(picture), style);
    for (const PictureShape& shape : picture.shapes) {
        painter.BeginShape();
        for (const CGeoCurve& curve : shape.curves) {
            for (int i = 0; i < curve.GetPointCount(); ++i) {
                painter.PathPoint(frame.ToPixel(curve.ElementAt(i)), i == 0);
            }
            // The last point repeats the first, so closing adds no visible length but joins the
            // two ends with the round line join instead of leaving two caps.
            if (IsClosed(curve)) painter.ClosePath();
        }
        painter.EndShape(shape.colour, shape.filled);
        // The dots wait until EndShape has drawn the path, since CairoPainter::Dot starts a new
        // path and would drop an unfinished one.
        if (style.vertexMarks) {
            for (const CGeoCurve& curve : shape.curves) {
                for (int i = 0; i < curve.GetPointCount(); ++i) {
                    painter.Dot(frame.ToPixel(curve.ElementAt(i)), shape.colour);
                }
            }
        }
    }
    for (const CGeoPoint& point : picture.points) {
        painter.Dot(frame.ToPixel(point), picture.pointColour);
    }
}

// to_chars ignores the locale, so the decimal mark is a point, as SVG requires; 12.5 becomes
// 12.50.
void AppendFixed(std::string& out, double value) {
    char buffer[48];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    out.append(buffer, written.ptr);
}

// Each byte gives its high four bits, then its low four: 31, 119, 180 becomes #1f77b4.
std::string HexColour(Colour colour) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex = "#";
    for (std::uint8_t part : {colour.red, colour.green, colour.blue}) {
        hex += kDigits[part >> 4];
        hex += kDigits[part & 15];
    }
    return hex;
}

class SvgPainter {
  public:
    explicit SvgPainter(const PictureStyle& style) : m_style(style) {
        const std::string width = std::to_string(style.width);
        const std::string height = std::to_string(style.height);
        m_svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
                height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n<rect width=\"" +
                width + "\" height=\"" + height + "\" fill=\"" + HexColour(style.background) +
                "\"/>\n";
    }

    void BeginShape() { m_path.clear(); }
    void PathPoint(const CGeoPoint& pixel, bool first) {
        // Each curve starts its own subpath with M, so several rings share one path element.
        m_path += first ? (m_path.empty() ? "M" : " M") : " L";
        AppendFixed(m_path, pixel.x);
        m_path += ' ';
        AppendFixed(m_path, pixel.y);
    }
    void ClosePath() { m_path += " Z"; }
    void EndShape(Colour colour, bool filled) {
        if (m_path.empty()) return;
        const std::string hex = HexColour(colour);
        m_svg += "<path d=\"" + m_path + "\" ";
        if (filled) {
            m_svg += "fill=\"" + hex + "\" fill-opacity=\"";
            AppendFixed(m_svg, kFillOpacity);
            m_svg += "\" fill-rule=\"evenodd\"";
        } else {
            m_svg += "fill=\"none\"";
        }
        m_svg += " stroke=\"" + hex + "\" stroke-width=\"";
        AppendFixed(m_svg, m_style.lineWidth);
        m_svg += "\" stroke-linejoin=\"round\"/>\n";
    }
    void Dot(const CGeoPoint& pixel, Colour colour) {
        m_svg += "<circle cx=\"";
        AppendFixed(m_svg, pixel.x);
        m_svg += "\" cy=\"";
        AppendFixed(m_svg, pixel.y);
        m_svg += "\" r=\"";
        AppendFixed(m_svg, kDotRadius);
        m_svg += "\" fill=\"" + HexColour(colour) + "\"/>\n";
    }
    std::string Finish() { return m_svg + "</svg>\n"; }

  private:
    const PictureStyle& m_style;
    std::string m_svg;
    std::string m_path;
};

double Channel(std::uint8_t value) { return value / 255.0; }

// The context is borrowed, not owned: DrawPng keeps it alive while painting. Line and fill
// settings are made once in the constructor and hold for all shapes.
class CairoPainter {
  public:
    CairoPainter(cairo_t* cairo, const PictureStyle& style) : m_cairo(cairo) {
        cairo_set_antialias(cairo, CAIRO_ANTIALIAS_GOOD);
        cairo_set_line_width(cairo, style.lineWidth);
        cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
        cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
        SetColour(style.background, 1.0);
        cairo_paint(cairo);
    }

    void BeginShape() { cairo_new_path(m_cairo); }
    void PathPoint(const CGeoPoint& pixel, bool first) {
        if (first) {
            cairo_move_to(m_cairo, pixel.x, pixel.y);
        } else {
            cairo_line_to(m_cairo, pixel.x, pixel.y);
        }
    }
    void ClosePath() { cairo_close_path(m_cairo); }
    void EndShape(Colour colour, bool filled) {
        if (filled) {
            SetColour(colour, kFillOpacity);
            // A plain cairo_fill would clear the path and leave the stroke below nothing to draw.
            cairo_fill_preserve(m_cairo);
        }
        SetColour(colour, 1.0);
        cairo_stroke(m_cairo);
    }
    void Dot(const CGeoPoint& pixel, Colour colour) {
        cairo_new_path(m_cairo);
        cairo_arc(m_cairo, pixel.x, pixel.y, kDotRadius, 0.0, 6.283185307179586);
        SetColour(colour, 1.0);
        cairo_fill(m_cairo);
    }

  private:
    void SetColour(Colour colour, double alpha) {
        cairo_set_source_rgba(m_cairo, Channel(colour.red), Channel(colour.green),
                              Channel(colour.blue), alpha);
    }
    cairo_t* m_cairo;
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

// cairo may call this many times for one image, so it appends; closure is the png string that
// DrawPng passes.
cairo_status_t AppendPngBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Indexes wrap around after the last entry: 12 % 10 = 2, so feature 12 gets the colour of feature
// 2.
Colour PaletteColour(std::size_t index) {
    static constexpr std::array<Colour, 10> kPalette = {{{31, 119, 180},
                                                         {255, 127, 14},
                                                         {44, 160, 44},
                                                         {214, 39, 40},
                                                         {148, 103, 189},
                                                         {140, 86, 75},
                                                         {227, 119, 194},
                                                         {127, 127, 127},
                                                         {188, 189, 34},
                                                         {23, 190, 207}}};
    return kPalette[index % kPalette.size()];
}

// Uses one scale for both axes, so shapes keep their proportions. With a 100 by 100 picture,
// margin 10 and bounds (0,0) to (40,20), each usable side is 80, the scale is min(80/40, 80/20) =
// 2, and the offsets are 50 - 2 * 20 = 10 and 50 - 2 * 10 = 30.
PictureFrame::PictureFrame(const CGeoBox& bounds, const PictureStyle& style)
    : m_height(style.height) {
    // At least 1, so a margin that eats up the whole side cannot make the scale zero or negative.
    const double usableWidth = std::max(1, style.width - 2 * style.margin);
    const double usableHeight = std::max(1, style.height - 2 * style.margin);
    CGeoPoint low;
    CGeoPoint high;
    if (bounds.IsValid()) {
        low = bounds.GetMinPoint();
        high = bounds.GetMaxPoint();
    }
    const double spanX = high.x - low.x;
    const double spanY = high.y - low.y;
    // A zero span cannot be divided by, so a vertical or horizontal line is scaled by its other
    // span alone. For a single point no branch sets m_scale, and the offsets below put the point
    // at the centre.
    if (spanX > 0.0 && spanY > 0.0) {
        m_scale = std::min(usableWidth / spanX, usableHeight / spanY);
    } else if (spanX > 0.0) {
        m_scale = usableWidth / spanX;
    } else if (spanY > 0.0) {
        m_scale = usableHeight / spanY;
    }
    // Centre the drawing: its centre goes to the picture's centre.
    m_offsetX = style.width / 2.0 - m_scale * (low.x + spanX / 2.0);
    m_offsetY = style.height / 2.0 - m_scale * (low.y + spanY / 2.0);
}

// Pixel rows count downwards while y in the geometry grows upwards, so the scaled y is subtracted
// from the height. With scale 2 and offsets 10 and 30 in a picture 100 high, (0,0) lands on
// (10,70) and (40,20) on (90,30).
CGeoPoint PictureFrame::ToPixel(const CGeoPoint& point) const {
    return CGeoPoint(m_offsetX + m_scale * point.x, m_height - (m_offsetY + m_scale * point.y));
}

// Takes in the loose points too, so that they fall within the frame. An empty picture returns the
// box as constructed, which PictureFrame tests with IsValid.
CGeoBox PictureBounds(const Picture& picture) {
    CGeoBox bounds;
    for (const PictureShape& shape : picture.shapes) {
        for (const CGeoCurve& curve : shape.curves) {
            for (int i = 0; i < curve.GetPointCount(); ++i) bounds.AddPoint(curve.ElementAt(i));
        }
    }
    for (const CGeoPoint& point : picture.points) bounds.AddPoint(point);
    return bounds;
}

// Colours follow a feature's position in the document, so a feature without geometry still uses up
// its colour.
Picture PictureOfDocument(const Document& document) {
    Picture picture;
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        AddShapesOfGeometry(document.features[i].geometry, PaletteColour(i), picture);
    }
    return picture;
}

std::string DrawSvg(const Picture& picture, const PictureStyle& style) {
    SvgPainter painter(style);
    Paint(picture, style, painter);
    return painter.Finish();
}

// Leaves png empty whenever it returns false, and writes error only then.
bool DrawPng(const Picture& picture, const PictureStyle& style, std::string& png,
             std::string& error) {
    png.clear();
    if (style.width < 1 || style.height < 1 || style.width > kMaxPictureSide ||
        style.height > kMaxPictureSide) {
        error = "picture size " + std::to_string(style.width) + "x" + std::to_string(style.height) +
                " is outside 1.." + std::to_string(kMaxPictureSide);
        return false;
    }
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, style.width, style.height));
    const std::unique_ptr<cairo_t, CairoDeleter> cairo(cairo_create(surface.get()));
    // cairo_create hands back a context in an error state, not null, when the surface could not be
    // made, so this one test covers both calls.
    if (cairo_status(cairo.get()) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cairo: ") + cairo_status_to_string(cairo_status(cairo.get()));
        return false;
    }
    CairoPainter painter(cairo.get(), style);
    Paint(picture, style, painter);
    cairo_surface_flush(surface.get());
    const cairo_status_t written =
        cairo_surface_write_to_png_stream(surface.get(), AppendPngBytes, &png);
    if (written != CAIRO_STATUS_SUCCESS) {
        png.clear();
        error = std::string("cairo: ") + cairo_status_to_string(written);
        return false;
    }
    return true;
}

}  // namespace kestrelle::io
