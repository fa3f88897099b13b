/*
 * Reduces a captured frame to one of eight colours per pixel, compares two frames as text, and
 * draws expected pictures with plain OpenGL calls. Pixels are read through Image::At, which flips
 * the row and thresholds the channels, so counting, neighbour search and both comparisons follow
 * its rules. A comparison returns an empty string when it finds nothing to report; otherwise each
 * scan writes at most ten detailed lines and then the total. The drawing functions need a current
 * OpenGL context and leave their colour set in it.
 */
#include "pixel_image.h"

#include <GL/gl.h>

#include <cmath>
#include <sstream>

namespace {

constexpr int VIEWPORT_LEFT = 50;

struct Rgb {
    double r, g, b;
};

Rgb ToRgb(Colour colour) {
    switch (colour) {
        case Colour::Black:
            return {0, 0, 0};
        case Colour::Red:
            return {1, 0, 0};
        case Colour::Green:
            return {0, 1, 0};
        case Colour::Blue:
            return {0, 0, 1};
        case Colour::White:
            return {1, 1, 1};
        case Colour::Cyan:
            return {0, 1, 1};
        case Colour::Magenta:
            return {1, 0, 1};
        case Colour::Yellow:
            return {1, 1, 0};
    }
    return {0, 0, 0};
}

void SetColour(Colour colour) {
    const Rgb rgb = ToRgb(colour);
    glColor3d(rgb.r, rgb.g, rgb.b);
}

std::string Describe(Pixel p) {
    std::ostringstream text;
    text << "(" << p.col << ", " << p.row << ")";
    return text.str();
}

// Lists the lit pixels of `from` that `to` lacks within one pixel.
void ListUnmatched(const Image& from, const Image& to, const char* label, std::ostringstream& out) {
    int unmatched = 0;
    for (int row = 0; row < from.Height(); ++row) {
        for (int col = 0; col < from.Width(); ++col) {
            const Pixel p{col, row};
            // Black pixels of `from` need no counterpart. The neighbour must have the same colour:
            // a red pixel with only green ones around it in `to` counts as unmatched.
            if (!from.IsLit(p) || to.HasNear(p, from.At(p))) continue;
            if (++unmatched <= 10) {
                out << label << " " << ColourName(from.At(p)) << " at " << Describe(p) << "\n";
            }
        }
    }
    if (unmatched > 0) out << unmatched << " pixels: " << label << "\n";
}

}  // namespace

std::string ColourName(Colour colour) {
    // Indexed by the enumerator's value, so the names must stay in the order in which Colour
    // declares its members.
    static const char* const names[] = {"black", "red",  "green",   "blue",
                                        "white", "cyan", "magenta", "yellow"};
    return names[static_cast<int>(colour)];
}

Pixel ToPixel(const CGeoPoint& p, int width, int height) {
    // Device -1..1 maps to 0..width and is then moved by the viewport's left edge: at 800 by 600,
    // (0, 0) gives column 50 + 400 = 450 and row 300. Points outside the window give pixels
    // outside the image. floor keeps those below zero apart from column 0, where a plain cast
    // would turn -0.5 into 0.
    return {static_cast<int>(std::floor(VIEWPORT_LEFT + (p.x + 1) / 2 * width)),
            static_cast<int>(std::floor((p.y + 1) / 2 * height))};
}

bool Image::Contains(Pixel p) const {
    return p.col >= 0 && p.col < Width() && p.row >= 0 && p.row < Height();
}

Colour Image::At(Pixel p) const {
    // Lets callers probe past the border without a check of their own, as HasNear does for pixels
    // on the edge.
    if (!Contains(p)) return Colour::Black;
    // The capture holds the top row first.
    const CRgb rgb = m_frame.GetPixel(p.col, Height() - 1 - p.row);
    const int r = rgb.r >= 128, g = rgb.g >= 128, b = rgb.b >= 128;
    static const Colour byBits[8] = {Colour::Black, Colour::Blue,    Colour::Green,  Colour::Cyan,
                                     Colour::Red,   Colour::Magenta, Colour::Yellow, Colour::White};
    // Red is bit 4, green bit 2 and blue bit 1, so cyan (0, 1, 1) is entry 3. The table is needed
    // because Colour is declared in a different order.
    return byBits[r * 4 + g * 2 + b];
}

bool Image::HasNear(Pixel p, Colour colour) const {
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            if (At({p.col + dc, p.row + dr}) == colour) return true;
        }
    }
    return false;
}

int Image::Count(Colour colour) const {
    int count = 0;
    for (int row = 0; row < Height(); ++row) {
        for (int col = 0; col < Width(); ++col) count += At({col, row}) == colour;
    }
    return count;
}

std::set<Colour> Image::ColoursInColumns(int from, int to) const {
    std::set<Colour> colours;
    for (int row = 0; row < Height(); ++row) {
        for (int col = from; col < to; ++col) colours.insert(At({col, row}));
    }
    return colours;
}

std::string DescribeDifferences(const Image& actual, const Image& expected) {
    std::ostringstream out;
    int different = 0;
    for (int row = 0; row < actual.Height(); ++row) {
        for (int col = 0; col < actual.Width(); ++col) {
            const Pixel p{col, row};
            if (actual.At(p) == expected.At(p)) continue;
            if (++different <= 10) {
                out << Describe(p) << ": " << ColourName(actual.At(p)) << " instead of "
                    << ColourName(expected.At(p)) << "\n";
            }
        }
    }
    if (different > 0) out << different << " pixels differ\n";
    return out.str();
}

std::string DescribeDifferencesBeyondOnePixel(const Image& actual, const Image& expected) {
    std::ostringstream out;
    // One scan finds only what its first image has in excess, so the images are scanned both ways
    // to catch missing lines as well as extra ones.
    ListUnmatched(actual, expected, "drawn but not expected:", out);
    ListUnmatched(expected, actual, "expected but not drawn:", out);
    return out.str();
}

void DrawExpectedStrip(const ColouredPolyline& line) {
    SetColour(line.colour);
    glBegin(GL_LINE_STRIP);
    for (const CGeoPoint& v : line.vertices) glVertex2d(v.x, v.y);
    glEnd();
}

void DrawExpectedSegment(Colour colour, const CGeoPoint& start, const CGeoPoint& end) {
    SetColour(colour);
    glBegin(GL_LINES);
    glVertex2d(start.x, start.y);
    glVertex2d(end.x, end.y);
    glEnd();
}

void DrawExpectedCross(Colour colour, const CGeoPoint& centre, double halfSize) {
    DrawExpectedSegment(colour, {centre.x - halfSize, centre.y}, {centre.x + halfSize, centre.y});
    DrawExpectedSegment(colour, {centre.x, centre.y - halfSize}, {centre.x, centre.y + halfSize});
}

std::vector<CGeoPoint> Shifted(std::vector<CGeoPoint> vertices, double dx) {
    for (CGeoPoint& v : vertices) v.x += dx;
    return vertices;
}
