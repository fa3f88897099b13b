/*
 * Turns the fuzzer's bytes into coordinates, points, segments and curves, and writes such values
 * back as bytes that decode to them. The reader takes bytes from front to back through one shared
 * cursor, so the order of calls decides what each value becomes. Each coordinate starts with a tag
 * byte that picks its encoding, and the larger shapes are built from coordinates. Further curves
 * are mostly derived from an earlier one, which makes shared corners and overlapping edges common.
 * The writer must stay in step with the reader: a change to the layout on one side needs the same
 * change on the other.
 */
#include "fuzz_input.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace kestrelle::fuzz {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Values at which the arithmetic of the library changes its behaviour: not a
// number, infinities, products and squares that overflow or underflow, the
// magnitudes where GEO_EPS falls below the rounding, and the tolerances themselves.
constexpr double kSpecialValues[32] = {kNaN,
                                       -kNaN,
                                       kInf,
                                       -kInf,
                                       0.0,
                                       -0.0,
                                       DBL_MAX,
                                       -DBL_MAX,
                                       DBL_MIN,
                                       5e-324,
                                       -5e-324,
                                       1e6,
                                       -1e6,
                                       1e6 + 0.5,
                                       1e7,
                                       1e8,
                                       1e15,
                                       1e16,
                                       -1e16,
                                       1e100,
                                       -1e100,
                                       1e154,
                                       1e155,
                                       1e200,
                                       1e300,
                                       -1e300,
                                       1e-300,
                                       GEO_EPS,
                                       -GEO_EPS,
                                       5.0 * GEO_MERGE_TOL,
                                       9007199254740992.0,
                                       1e4 + 0.3};

// Offsets that move a grid value far from the origin, where the tolerances meet
// the rounding of the coordinates.
constexpr double kFarOffsets[4] = {0.0, 1e2, 1e4, 1e5};

// Nudges just inside and outside GEO_EPS, and around the merge distance 5e-4.
constexpr double kNudges[16] = {0.5e-8, -0.5e-8, 1e-8,      -1e-8,    1.5e-8, -1.5e-8,
                                2e-8,   -2e-8,   3e-8,      -3e-8,    1e-4,   -1e-4,
                                5e-4,   -5e-4,   4.9999e-4, 5.0001e-4};

// Scale 1.0 fills two of the four slots, so values 0 and 1 of the scale bits give the same plain
// grid.
constexpr double kGridScales[4] = {1.0, 1.0, 1e-4, 1e-8};
constexpr int kGridOrigin = 8;  // grid value 0 is tag 8
constexpr double kGridStep = 0.5;

// The low five bits give -4.0 to 11.5 in steps of 0.5, and bits 5 and 6 pick the scale; bit 7 is
// ignored. Tag 0x0a gives (10 - 8) * 0.5 = 1.0, and 0x4a gives the same times 1e-4.
double GridValue(std::uint8_t tag) {
    return ((tag & 0x1f) - kGridOrigin) * kGridStep * kGridScales[(tag >> 5) & 3];
}

CGeoCurve Closed(CGeoCurve curve) {
    if (curve.GetPointCount() > 0) curve.AddPoint(curve.GetFirstPoint());
    return curve;
}

// A closed curve counts as one whose last vertex repeats its first exactly.
bool RepeatsFirstVertex(const CGeoCurve& curve) {
    // A lone vertex is not closed, although it is trivially equal to itself.
    if (curve.GetPointCount() < 2) return false;
    const CGeoPoint first = curve.GetFirstPoint();
    const CGeoPoint last = curve.GetLastPoint();
    // Comparing bytes lets a NaN vertex match its own copy, which == would deny, and keeps 0.0
    // apart from -0.0.
    return std::memcmp(&first, &last, sizeof first) == 0;
}

// The corners of a curve: its vertices without the closing one.
CGeoCurve Corners(const CGeoCurve& curve) {
    CGeoCurve corners(curve);
    if (RepeatsFirstVertex(curve)) corners.RemoveAt(corners.GetPointCount() - 1);
    return corners;
}

}  // namespace

// Past the end every byte reads as zero, so an input of any length decodes completely and no
// caller has to check for the end.
std::uint8_t FuzzInput::Byte() { return m_next < m_size ? m_data[m_next++] : 0; }

double FuzzInput::Raw() {
    std::uint8_t bytes[sizeof(double)];
    for (std::uint8_t& byte : bytes) byte = Byte();
    double value = 0.0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The tag ranges are tested in ascending order, so the limits must ascend too.
double FuzzInput::Coordinate() {
    const std::uint8_t tag = Byte();
    if (tag < kNudgedTag) return GridValue(tag);
    if (tag < kSpecialTag) {
        const double base = GridValue(Byte());
        // Bits 4 and 5 pick the offset and the low four bits the nudge. With 2 in both and a next
        // byte of 0x0a this is (1e4 + 1.0) + 1e-8. The nudge comes last, so it is rounded at the
        // size of the full coordinate.
        return (kFarOffsets[(tag >> 4) & 3] + base) + kNudges[tag & 0x0f];
    }
    if (tag < kFineTag) return kSpecialValues[tag & 0x1f];
    if (tag < kRawTag) {
        const int high = Byte();
        const int low = Byte();
        // A signed 16-bit number in steps of 1/256: bytes 0x01 0x80 give 384 / 256 = 1.5, and 0xff
        // 0x80 give -128 / 256 = -0.5.
        return static_cast<std::int16_t>((high << 8) | low) / 256.0;
    }
    return Raw();
}

CGeoPoint FuzzInput::Point() {
    // x is read in its own statement because C++ leaves the order of evaluating arguments open;
    // two reads in one call could swap x and y between compilers.
    const double x = Coordinate();
    return CGeoPoint(x, Coordinate());
}

CGeoSegment FuzzInput::Segment() {
    const CGeoPoint start = Point();
    return CGeoSegment(start, Point());
}

CGeoCurve FuzzInput::Curve() {
    const std::uint8_t header = Byte();
    const int corners = 1 + (header & 0x0f);
    CGeoCurve curve;
    for (int i = 0; i < corners; ++i) {
        const CGeoPoint corner = Point();
        curve.AddPoint(corner);
        // A corner added twice makes a segment of zero length.
        if ((header & kDoubledCorners) != 0) curve.AddPoint(corner);
    }
    // The curve stays open only if all bits of kOpenCurve are set. With 16 doubled corners and the
    // closing vertex, a curve reaches 33 vertices.
    return (header & kOpenCurve) == kOpenCurve ? curve : Closed(curve);
}

CGeoCurve FuzzInput::RelatedCurve(const CGeoCurve& base) {
    const bool closed = RepeatsFirstVertex(base);
    CGeoCurve related(base);
    switch (Byte() & 7) {
        case kCopy:
            return related;
        case kReversed:
            related.Reverse();
            return related;
        case kShifted: {
            const double dx = Coordinate();
            related.Offset(dx, Coordinate());
            return related;
        }
        // Starts the same outline at another corner: corners A B C D with start 2 become C D A B.
        // The closing vertex is taken off first and added again for the new first corner, or it
        // would end up as a repeated corner in the middle.
        case kRotated: {
            const CGeoCurve corners = Corners(base);
            const int count = corners.GetPointCount();
            // An empty curve has no corner to start from, and the remainder below would divide by
            // zero.
            if (count == 0) return related;
            const int start = Byte() % count;
            related = corners.GetSubCurve(start, count - 1);
            for (int i = 0; i < start; ++i) related.AddPoint(corners.GetPoint(i));
            return closed ? Closed(related) : related;
        }
        case kOneMoved: {
            const int count = related.GetPointCount();
            if (count == 0) return related;
            const int index = Byte() % count;
            const CGeoPoint moved = Point();
            related.SetAt(index, moved);
            // The first and last vertex of a closed curve are one corner, so both move together;
            // otherwise the curve would come open.
            if (closed && (index == 0 || index == count - 1)) {
                related.SetAt(0, moved);
                related.SetAt(count - 1, moved);
            }
            return related;
        }
        default:
            return Curve();
    }
}

std::vector<CGeoCurve> FuzzInput::Curves(int maxCount) {
    const int count = 1 + Choice(maxCount);
    std::vector<CGeoCurve> curves;
    // The first curve has no relation byte before it; each later one is related to its direct
    // predecessor, so changes can add up along the list.
    curves.push_back(Curve());
    while (static_cast<int>(curves.size()) < count) curves.push_back(RelatedCurve(curves.back()));
    return curves;
}

// Values on the plain grid take one byte, others a raw tag and eight bytes: 1.0 is written as tag
// 10, while 0.3 goes raw. The match is by bits, so -0.0 also goes raw and keeps its sign.
void FuzzInputWriter::Coordinate(double value) {
    for (int tag = 0; tag < 0x20; ++tag) {
        const double grid = GridValue(static_cast<std::uint8_t>(tag));
        if (std::memcmp(&grid, &value, sizeof value) == 0) {
            Byte(static_cast<std::uint8_t>(tag));
            return;
        }
    }
    Byte(kRawTag);
    std::uint8_t bytes[sizeof(double)];
    std::memcpy(bytes, &value, sizeof value);
    for (const std::uint8_t byte : bytes) Byte(byte);
}

void FuzzInputWriter::Point(const CGeoPoint& point) {
    Coordinate(point.x);
    Coordinate(point.y);
}

void FuzzInputWriter::Segment(const CGeoSegment& segment) {
    Point(segment.GetStart());
    Point(segment.GetEnd());
}

void FuzzInputWriter::Curve(const CGeoCurve& curve) {
    const bool closed = RepeatsFirstVertex(curve);
    const int corners = curve.GetPointCount() - (closed ? 1 : 0);
    // Corners beyond kMaxCorners are dropped, so a longer curve does not read back whole.
    const int written = corners < 1 ? 1 : corners > kMaxCorners ? kMaxCorners : corners;
    // The count is stored less one, as the reader adds one; a closed square of 5 vertices has 4
    // corners and stores 3. Its closing vertex is left out because the reader appends it.
    Byte(static_cast<std::uint8_t>((written - 1) | (closed ? 0 : kOpenCurve)));
    for (int i = 0; i < written; ++i) Point(curve.GetPoint(i));
}

void FuzzInputWriter::Curves(const std::vector<CGeoCurve>& curves) {
    // The list must hold at least one curve, because the count is stored less one.
    Byte(static_cast<std::uint8_t>(curves.size() - 1));
    for (size_t i = 0; i < curves.size(); ++i) {
        // Marks the curve as decoded from its own bytes instead of derived from the one before.
        if (i > 0) Byte(kIndependent);
        Curve(curves[i]);
    }
}

}  // namespace kestrelle::fuzz
