// Pictures: the drawing fitted to the size with y up, even-odd fills, SVG text.
#include <gtest/gtest.h>

#include <string>

#include "kestrelle/io/picture.h"
#include "png_pixels.h"

namespace {

using kestrelle::io::Colour;
using kestrelle::io::Picture;
using kestrelle::io::PictureShape;
using kestrelle::io::PictureStyle;

// Checks the picture code from its coordinate mapping up to finished PNG and SVG output. The
// helpers build a small drawing with a hole and a style without margin, so that the expected
// pixels can be worked out by hand. The PNG tests decode the image and probe single pixels, the
// SVG test searches the text, and the last test starts from a document to check the colours and
// fills it is given.
CGeoCurve Square(double x0, double y0, double size) {
    CGeoCurve square;
    for (const CGeoPoint& p :
         {CGeoPoint(x0, y0), CGeoPoint(x0 + size, y0), CGeoPoint(x0 + size, y0 + size),
          CGeoPoint(x0, y0 + size), CGeoPoint(x0, y0)}) {
        square.AddPoint(p);
    }
    return square;
}

// A 10 x 10 square with a 4 x 4 hole in its middle, and a small square on top.
Picture SquareWithHole() {
    Picture picture;
    // The hole is simply a second curve of the same shape. Both squares run in the same direction,
    // so a nonzero winding rule would fill the hole; only the even-odd rule leaves it open.
    picture.shapes.push_back(
        PictureShape{{Square(0, 0, 10), Square(3, 3, 4)}, Colour{0, 0, 255}, true});
    // This square reaches from y = 10 to 11, which makes the whole drawing 10 wide and 11 high.
    picture.shapes.push_back(PictureShape{{Square(0, 10, 1)}, Colour{255, 0, 0}, true});
    return picture;
}

PictureStyle Style(int width, int height) {
    PictureStyle style;
    style.width = width;
    style.height = height;
    // A margin would change the scale and offsets that the expected pixels are computed from.
    style.margin = 0;
    return style;
}

TEST(PictureFrame, FitsTheDrawingCentredWithYUp) {
    CGeoBox bounds(CGeoPoint(0, 0), CGeoPoint(10, 5));
    const kestrelle::io::PictureFrame frame(bounds, Style(200, 200));
    // Scale 20 by the width; the height of 100 pixels is centred in 200.
    EXPECT_EQ(frame.ToPixel(CGeoPoint(0, 0)).x, 0.0);
    // Pixel rows count downwards: the 100 spare pixels are split into 50 above and 50 below, so y
    // = 0 lands on 150 and y = 5 on 50.
    EXPECT_EQ(frame.ToPixel(CGeoPoint(0, 0)).y, 150.0);
    EXPECT_EQ(frame.ToPixel(CGeoPoint(10, 5)).x, 200.0);
    EXPECT_EQ(frame.ToPixel(CGeoPoint(10, 5)).y, 50.0);
}

TEST(PicturePng, FillsByTheEvenOddRuleWithYUp) {
    std::string png;
    std::string error;
    ASSERT_TRUE(kestrelle::io::DrawPng(SquareWithHole(), Style(110, 110), png, error)) << error;
    const kestrelle::testing::PngPixels pixels(png);
    ASSERT_EQ(pixels.Width(), 110);
    ASSERT_EQ(pixels.Height(), 110);
    // Drawing 0..10 x 0..11 at scale 10, centred: x from 5 to 105, y from 110 (bottom) up.
    EXPECT_TRUE(pixels.IsBackground(55, 55)) << "the hole stays open";
    // Pixel (20, 90) is the point (1.5, 2) of the drawing, since (20 - 5) / 10 = 1.5 and (110 -
    // 90) / 10 = 2. That lies in the big square but outside the hole, which spans 3 to 7.
    EXPECT_FALSE(pixels.IsBackground(20, 90)) << "the ring around the hole is filled";
    EXPECT_GT(pixels.Red(10, 5), 200) << "the red square is at the top";
    EXPECT_TRUE(pixels.IsBackground(2, 55)) << "outside the drawing";
}

TEST(PicturePng, RefusesSizesOutOfRange) {
    std::string png;
    std::string error;
    EXPECT_FALSE(kestrelle::io::DrawPng(SquareWithHole(), Style(0, 10), png, error));
    EXPECT_NE(error.find("outside"), std::string::npos);
    // The same two strings serve both calls, so the final check shows that neither refusal left
    // image data behind.
    EXPECT_FALSE(kestrelle::io::DrawPng(SquareWithHole(), Style(10, 20000), png, error));
    EXPECT_TRUE(png.empty());
}

TEST(PictureSvg, DrawsOnePathAShapeWithItsColourAndVertexMarks) {
    PictureStyle style = Style(110, 110);
    style.vertexMarks = true;
    const std::string svg = kestrelle::io::DrawSvg(SquareWithHole(), style);
    EXPECT_EQ(
        svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"110\" height=\"110\"", 0), 0u);
    // The corners (0, 0) and (10, 0) land on (5, 110) and (105, 110), the same mapping as in the
    // PNG test.
    EXPECT_NE(svg.find("<path d=\"M5.00 110.00 L105.00 110.00"), std::string::npos) << svg;
    EXPECT_NE(svg.find("fill=\"#0000ff\" fill-opacity=\"0.45\" fill-rule=\"evenodd\""),
              std::string::npos);
    EXPECT_NE(svg.find("stroke=\"#ff0000\""), std::string::npos);
    EXPECT_NE(svg.find("<circle"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(PictureOfDocument, GivesEachFeatureItsColour) {
    kestrelle::io::Document document;
    document.features.resize(2);
    for (auto& feature : document.features) {
        feature.geometry.kind = kestrelle::io::GeometryKind::LineString;
        // The curve is closed, yet the kind is LineString, so the shape must stay unfilled.
        feature.geometry.lines.push_back(Square(0, 0, 1));
    }
    const Picture picture = kestrelle::io::PictureOfDocument(document);
    ASSERT_EQ(picture.shapes.size(), 2u);
    EXPECT_FALSE(picture.shapes[0].filled);
    // Only the red parts are compared, so the first two colours have to differ in red.
    EXPECT_NE(picture.shapes[0].colour.red, picture.shapes[1].colour.red);
}

}  // namespace
