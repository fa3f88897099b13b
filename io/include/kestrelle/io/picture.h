// Pictures of curves: SVG text and PNG images drawn with cairo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kestrelle/geo_box.h"
#include "kestrelle/geo_curve.h"
#include "kestrelle/io/document.h"

namespace kestrelle::io {

/// An opaque colour.
struct Colour {
    std::uint8_t red = 0;    ///< 0 to 255
    std::uint8_t green = 0;  ///< 0 to 255
    std::uint8_t blue = 0;   ///< 0 to 255
};

/// Colour number index of a fixed palette of well-separated colours, repeating.
Colour PaletteColour(std::size_t index);

/// Curves drawn as one path in one colour. Closed curves of a filled shape are filled
/// by the even-odd rule, so a polygon's holes stay open; every curve is outlined.
struct PictureShape {
    std::vector<CGeoCurve> curves;  ///< Drawn as one path; closed ones are closed.
    Colour colour;                  ///< Of the outline, and of the fill (half transparent).
    bool filled = true;             ///< Fill the closed curves; lines are only outlined.
};

/// What a picture shows, in drawing coordinates: shapes in order (later ones on top),
/// then points as dots.
struct Picture {
    std::vector<PictureShape> shapes;  ///< Drawn in order, later ones on top.
    std::vector<CGeoPoint> points;     ///< Dots drawn above every shape.
    Colour pointColour{200, 0, 0};     ///< The colour of the dots.
};

/// How a picture is drawn.
struct PictureStyle {
    int width = 800;   ///< Pixels, 1 to kMaxPictureSide.
    int height = 600;  ///< Pixels, 1 to kMaxPictureSide.
    /// Free pixels kept on each side of the drawing.
    int margin = 10;
    /// A small dot on every vertex.
    bool vertexMarks = false;
    /// Outline width in pixels.
    double lineWidth = 1.0;
    Colour background{255, 255, 255};  ///< Painted under everything.
};

/// The largest width or height a picture may have.
inline constexpr int kMaxPictureSide = 16384;

/// The map from drawing coordinates to pixels: the drawing's bounds scaled by one
/// factor for both axes to fit inside the margins, centred, y pointing up.
class PictureFrame {
  public:
    /// Fits bounds to the style's size; an invalid or flat box is drawn at scale 1
    /// around its centre.
    PictureFrame(const CGeoBox& bounds, const PictureStyle& style);
    /// The pixel position (x right, y down, pixel centres at .5) of a drawing point.
    CGeoPoint ToPixel(const CGeoPoint& point) const;

  private:
    double m_scale = 1.0;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    double m_height = 0.0;
};

/// The bounds of every curve vertex and point of a picture (invalid when it has none).
CGeoBox PictureBounds(const Picture& picture);

/// A picture of a document: each feature in its palette colour, polygons filled,
/// lines outlined, points as dots.
Picture PictureOfDocument(const Document& document);

/// The picture as SVG text, in pixel coordinates of the style's size.
std::string DrawSvg(const Picture& picture, const PictureStyle& style);

/// The picture drawn anti-aliased with cairo and encoded as PNG bytes. False with a
/// message for a size outside 1..kMaxPictureSide or when cairo fails.
bool DrawPng(const Picture& picture, const PictureStyle& style, std::string& png,
             std::string& error);

}  // namespace kestrelle::io
