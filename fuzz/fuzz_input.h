// The one decoder of fuzz input into segments, points and curves, shared by every
// fuzz target, and its inverse, the writer of seed inputs.
//
// Most coordinates come from small grids, so that coincident vertices, collinear
// overlaps and shared end points are common; the rest are a grid value nudged by a
// few GEO_EPS or by about the merge distance (also far from the origin), a value of
// a palette of special numbers (NaN, infinities, huge, tiny), a fine fixed-point
// value or a raw double. Input that runs out reads as zero bytes, so every byte
// string decodes to something.
#pragma once

#include <kestrelle/geo_curve.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrelle::fuzz {

// The largest pieces the decoder builds: enough for every kind of contact, small
// enough that each run stays fast.
inline constexpr int kMaxCorners = 16;
inline constexpr int kMaxProbes = 16;

// A coordinate is one tag byte, sometimes followed by more bytes:
//   0x00-0x7f  grid: ((tag & 0x1f) - 8) * 0.5, scaled by 1, 1, 1e-4 or 1e-8 (bits 5-6)
//   0x80-0xbf  nudged: a grid value (next byte) plus an offset far from the origin
//              (bits 4-5) plus a nudge of the order of GEO_EPS or the merge distance
//   0xc0-0xdf  special: an entry of the palette of special values
//   0xe0-0xef  fine: a signed 16-bit value (next two bytes) / 256
//   0xf0-0xff  raw: the next eight bytes as a double
enum CoordinateTag : std::uint8_t {
    kGridTag = 0x00,
    kNudgedTag = 0x80,
    kSpecialTag = 0xc0,
    kFineTag = 0xe0,
    kRawTag = 0xf0,
};

// A curve is a header byte, then its corners as points (x then y):
//   bits 0-3  corners - 1
//   bits 4-5  both set: open; otherwise a copy of the first corner closes it
//   bit 6     every corner twice in a row
// A second curve of a pair, and each further curve of a list, starts with a
// relation byte (low three bits) to the curve before it:
enum Relation : std::uint8_t {
    kIndependent = 0,  // a curve of its own follows (so do 1 and 2)
    kCopy = 3,         // the same curve
    kReversed = 4,     // the same curve backwards
    kShifted = 5,      // the same curve moved by two coordinates that follow
    kRotated = 6,      // the same corners from another start (a byte follows)
    kOneMoved = 7,     // the same curve with one corner (a byte) moved to a point
};
inline constexpr std::uint8_t kOpenCurve = 0x30;
inline constexpr std::uint8_t kDoubledCorners = 0x40;

class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // The next byte; 0 once the input is used up.
    std::uint8_t Byte();
    // A value in 0 .. count - 1 from one byte.
    int Choice(int count) { return Byte() % count; }
    double Coordinate();
    CGeoPoint Point();
    CGeoSegment Segment();
    CGeoCurve Curve();
    // A curve related to base (a copy, a moved copy, ...) or one of its own.
    CGeoCurve RelatedCurve(const CGeoCurve& base);
    // A first curve, then up to maxCount - 1 curves each related to the one before.
    std::vector<CGeoCurve> Curves(int maxCount);

  private:
    double Raw();

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_next = 0;
};

// Writes input that FuzzInput decodes into the given values: seeds for the corpus.
class FuzzInputWriter {
  public:
    void Byte(std::uint8_t byte) { m_bytes.push_back(byte); }
    // A grid tag when the value lies on the unit grid, otherwise a raw double.
    void Coordinate(double value);
    void Point(const CGeoPoint& point);
    void Segment(const CGeoSegment& segment);
    // A curve given with its closing vertex when closed; at most kMaxCorners corners.
    void Curve(const CGeoCurve& curve);
    void Curves(const std::vector<CGeoCurve>& curves);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

  private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace kestrelle::fuzz
