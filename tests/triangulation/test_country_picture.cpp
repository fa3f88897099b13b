// The country data set filled with its triangles looks as cairo's even-odd fill of
// its rings: every pixel agrees except those an edge of a ring passes near, where
// anti-aliasing may blend differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "kestrelle/io/geojson.h"
#include "kestrelle/io/picture.h"
#include "kestrelle/regions/region_operations.h"
#include "kestrelle/triangulation/triangulation.h"
#include "png_pixels.h"
#include "run_program.h"

namespace {

using kestrelle::io::Picture;
using kestrelle::io::PictureFrame;
using kestrelle::io::PictureShape;
using kestrelle::io::PictureStyle;
using kestrelle::testing::PngPixels;

constexpr int kWidth = 1200;
constexpr int kHeight = 600;
// A pixel whose centre lies this near a ring edge may be partly covered, so its
// anti-aliased shade depends on how the fill was cut: it is not compared. Coverage
// reaches pixels up to half a diagonal (0.71) away; one pixel leaves room.
constexpr double kEdgeReach = 1.0;

// Each feature's rings as one shape, and the same feature's triangles as another.
struct Shapes {
    Picture rings;
    Picture triangles;
};

PictureShape FilledShape(std::size_t feature) {
    PictureShape shape;
    shape.colour = kestrelle::io::PaletteColour(feature);
    shape.filled = true;
    return shape;
}

void AddTriangles(const kestrelle::triangulation::TriangleMesh& mesh, PictureShape& shape) {
    for (int t = 0; t < mesh.GetTriangleCount(); ++t) {
        CGeoCurve triangle;
        for (int corner = 0; corner <= 3; ++corner) {
            const int index = mesh.indices[static_cast<std::size_t>(3 * t + corner % 3)];
            triangle.AddPoint(mesh.vertices[static_cast<std::size_t>(index)]);
        }
        shape.curves.push_back(triangle);
    }
}

Shapes CountryShapes() {
    const kestrelle::io::ReadResult read =
        kestrelle::io::ReadGeoJson(kestrelle::testing::ReadWholeFile(KESTRELLE_COUNTRY_DATA));
    EXPECT_TRUE(read.ok) << "the country data set " << KESTRELLE_COUNTRY_DATA
                         << " is missing or unreadable: " << read.error;
    Shapes shapes;
    for (std::size_t f = 0; f < read.document.features.size(); ++f) {
        const CGeoPolygonSet& polygons = read.document.features[f].geometry.polygons;
        PictureShape rings = FilledShape(f);
        for (const GeoRing& ring : polygons.GetRings()) rings.curves.push_back(ring.curve);
        kestrelle::triangulation::TriangleMesh mesh;
        const kestrelle::triangulation::TriangulationResult result =
            kestrelle::triangulation::TriangulateRegion(kestrelle::regions::Normalise(polygons),
                                                        mesh);
        EXPECT_TRUE(result.IsOk()) << "feature " << f << ": " << result.message;
        PictureShape triangles = FilledShape(f);
        AddTriangles(mesh, triangles);
        shapes.rings.shapes.push_back(std::move(rings));
        shapes.triangles.shapes.push_back(std::move(triangles));
    }
    return shapes;
}

// Fill only: an outline would cover the very pixels compared.
PictureStyle FillOnlyStyle() {
    PictureStyle style;
    style.width = kWidth;
    style.height = kHeight;
    style.lineWidth = 0.0;
    return style;
}

double DistanceToSegment(const CGeoPoint& p, const CGeoPoint& a, const CGeoPoint& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t =
        length > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Marks every pixel whose centre lies within kEdgeReach of an edge of a ring.
std::vector<bool> EdgePixels(const Picture& rings, const PictureStyle& style) {
    const PictureFrame frame(kestrelle::io::PictureBounds(rings), style);
    std::vector<bool> edge(static_cast<std::size_t>(style.width * style.height), false);
    for (const PictureShape& shape : rings.shapes) {
        for (const CGeoCurve& curve : shape.curves) {
            for (int i = 0; i + 1 < curve.GetPointCount(); ++i) {
                const CGeoPoint a = frame.ToPixel(curve.GetPoint(i));
                const CGeoPoint b = frame.ToPixel(curve.GetPoint(i + 1));
                const int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x) - kEdgeReach));
                const int x1 =
                    std::min(style.width - 1, static_cast<int>(std::max(a.x, b.x) + kEdgeReach));
                const int y0 = std::max(0, static_cast<int>(std::min(a.y, b.y) - kEdgeReach));
                const int y1 =
                    std::min(style.height - 1, static_cast<int>(std::max(a.y, b.y) + kEdgeReach));
                for (int y = y0; y <= y1; ++y) {
                    for (int x = x0; x <= x1; ++x) {
                        if (DistanceToSegment({x + 0.5, y + 0.5}, a, b) <= kEdgeReach)
                            edge[static_cast<std::size_t>(y * style.width + x)] = true;
                    }
                }
            }
        }
    }
    return edge;
}

PngPixels Draw(const Picture& picture, const PictureStyle& style) {
    std::string png;
    std::string error;
    EXPECT_TRUE(kestrelle::io::DrawPng(picture, style, png, error)) << error;
    return PngPixels(png);
}

bool SamePixel(const PngPixels& a, const PngPixels& b, int x, int y) {
    return a.Red(x, y) == b.Red(x, y) && a.Green(x, y) == b.Green(x, y) &&
           a.Blue(x, y) == b.Blue(x, y);
}

TEST(CountryPicture, TrianglesFillAsTheRingsByTheEvenOddRule) {
    const Shapes shapes = CountryShapes();
    const PictureStyle style = FillOnlyStyle();
    // The same bounds, so that both are drawn in the same frame.
    const CGeoBox ringBounds = kestrelle::io::PictureBounds(shapes.rings);
    const CGeoBox triangleBounds = kestrelle::io::PictureBounds(shapes.triangles);
    ASSERT_EQ(ringBounds.GetMinPoint().x, triangleBounds.GetMinPoint().x);
    ASSERT_EQ(ringBounds.GetMinPoint().y, triangleBounds.GetMinPoint().y);
    ASSERT_EQ(ringBounds.GetMaxPoint().x, triangleBounds.GetMaxPoint().x);
    ASSERT_EQ(ringBounds.GetMaxPoint().y, triangleBounds.GetMaxPoint().y);

    const PngPixels rings = Draw(shapes.rings, style);
    const PngPixels triangles = Draw(shapes.triangles, style);
    ASSERT_EQ(rings.Width(), kWidth);
    ASSERT_EQ(triangles.Width(), kWidth);
    const std::vector<bool> edge = EdgePixels(shapes.rings, style);
    std::size_t compared = 0;
    std::size_t filled = 0;
    std::size_t differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (edge[static_cast<std::size_t>(y * kWidth + x)]) continue;
            ++compared;
            if (!rings.IsBackground(x, y)) ++filled;
            if (!SamePixel(rings, triangles, x, y)) {
                if (differing == 0) ADD_FAILURE() << "first differing pixel " << x << "," << y;
                ++differing;
            }
        }
    }
    std::cout << compared << " pixels compared (" << filled << " filled), "
              << kWidth * kHeight - compared << " edge pixels left out, " << differing
              << " differ\n";
    EXPECT_EQ(differing, 0u);
    // Land covers a fair share of the map: the comparison is not of two empty pictures.
    EXPECT_GT(filled, compared / 10);
}

}  // namespace
