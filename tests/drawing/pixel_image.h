// Pixels read back from the frame buffer, and the expected pictures they are
// compared with.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "kestrelle/geo_point.h"
#include "platform/frame_image.h"

// The colours the demonstration draws with; every channel is either 0 or full.
enum class Colour { Black, Red, Green, Blue, White, Cyan, Magenta, Yellow };

std::string ColourName(Colour colour);

// The pixel column and row (row 0 at the bottom, as OpenGL counts) of a window.
struct Pixel {
    int col = 0;
    int row = 0;
};

// The pixel that a point in device coordinates lands on with the viewport
// glViewport(50, 0, width, height) of a window width by height pixels.
Pixel ToPixel(const CGeoPoint& p, int width, int height);

// A captured frame, addressed in OpenGL's pixel coordinates.
class Image {
  public:
    explicit Image(CRgbImage frame) : m_frame(std::move(frame)) {}

    int Width() const { return m_frame.nWidth; }
    int Height() const { return m_frame.nHeight; }
    const CRgbImage& Frame() const { return m_frame; }
    bool Contains(Pixel p) const;
    Colour At(Pixel p) const;
    bool IsLit(Pixel p) const { return At(p) != Colour::Black; }
    // Whether a pixel within one column and one row of p has the colour.
    bool HasNear(Pixel p, Colour colour) const;
    int Count(Colour colour) const;
    // The colours of the columns from..to-1 (all rows).
    std::set<Colour> ColoursInColumns(int from, int to) const;

  private:
    CRgbImage m_frame;
};

// Reports every pixel (the first few in detail) where actual differs from expected.
std::string DescribeDifferences(const Image& actual, const Image& expected);

// Reports every lit pixel of one image that has no pixel of the same colour within
// one pixel in the other image, in either direction.
std::string DescribeDifferencesBeyondOnePixel(const Image& actual, const Image& expected);

// An outline in one colour, as the expected picture draws it.
struct ColouredPolyline {
    Colour colour;
    std::vector<CGeoPoint> vertices;
};

// Draws with plain OpenGL, independently of the drawing module under test.
void DrawExpectedStrip(const ColouredPolyline& line);
void DrawExpectedSegment(Colour colour, const CGeoPoint& start, const CGeoPoint& end);
void DrawExpectedCross(Colour colour, const CGeoPoint& centre, double halfSize);

// Each vertex moved by dx.
std::vector<CGeoPoint> Shifted(std::vector<CGeoPoint> vertices, double dx);
