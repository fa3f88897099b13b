// Writes the seed corpus: the demonstration scenes' curves, the shapes of known
// faults and the classic edge cases, encoded for each target, plus a few random
// grid inputs. Usage: fuzz_write_seeds <corpus folder>; it writes
// <folder>/<target>/<seed name> and replaces files of the same name.
#include <kestrelle/curve_algorithms.h>
#include <sys/stat.h>

#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "fuzz_input.h"

namespace {

using kestrelle::fuzz::FuzzInputWriter;

// Lists name each corner once; the closing point is added here. Only x is moved by dx: with dx =
// -0.1 the corner (0.2468, 0.8061) is stored as (0.1468, 0.8061).
CGeoCurve Closed(std::initializer_list<CGeoPoint> corners, double dx = 0.0) {
    CGeoCurve curve;
    for (const CGeoPoint& corner : corners) curve.AddPoint(CGeoPoint(corner.x + dx, corner.y));
    // Taken from the curve rather than from the list, so the closing point carries the same shift
    // and equals the stored first point exactly.
    curve.AddPoint(curve.GetFirstPoint());
    return curve;
}

// (x, y) is the corner of the smallest coordinates, and a positive size runs counterclockwise.
// Square(4, 4, 2) stores (4, 4), (6, 4), (6, 6), (4, 6) and (4, 4) again.
CGeoCurve Square(double x, double y, double size) {
    return Closed({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
}

// The demonstration scenes' curves, moved as the scenes move them.
CGeoCurve SubtractionA() {
    return Closed({{0.2468, 0.8061},
                   {0.1312, 0.6129},
                   {0.1919, 0.3158},
                   {0.3941, 0.2437},
                   {0.6917, 0.0735},
                   {0.8448, 0.4052},
                   {0.9344, 0.5638},
                   {0.7264, 0.6706},
                   {0.5559, 0.8523},
                   {0.3595, 0.7917},
                   {0.2381, 0.9129}},
                  -0.1);
}
// Uses the same -0.1 as SubtractionA. The two shifts must stay equal, or the curves move against
// each other and the pair seeds built from them meet elsewhere.
CGeoCurve SubtractionB() {
    return Closed(
        {{0.4882, 0.9304}, {0.4738, 0.665}, {0.7858, 0.5467}, {0.8725, 0.8294}, {0.6818, 0.9333}},
        -0.1);
}
// The edge from (0.553, 0.9217) to (0.6835, 0.2012) crosses two earlier edges, near (0.60, 0.68)
// and (0.65, 0.37), and the edge after it crosses the first edge near (0.58, 0.11).
CGeoCurve SelfCrossing() {
    return Closed({{0.1536, 0.0656},
                   {0.8565, 0.1427},
                   {0.4838, 0.5628},
                   {0.7527, 0.8446},
                   {0.553, 0.9217},
                   {0.6835, 0.2012},
                   {0.5052, 0.0496}});
}
CGeoCurve FillOuter() {
    return Closed({{0.2591, 0.0546},
                   {0.1423, 0.4252},
                   {0.3388, 0.795},
                   {0.8489, 0.9006},
                   {0.864, 0.6328},
                   {0.6977, 0.1762},
                   {0.4672, 0.1574}});
}
// The last corner is given twice on purpose: it makes an edge of zero length, which the
// self-intersection seed made from this curve is named after.
CGeoCurve FillFirstInner() {
    return Closed({{0.3045, 0.2029},
                   {0.2182, 0.3864},
                   {0.3288, 0.5099},
                   {0.5857, 0.3321},
                   {0.3532, 0.3695},
                   {0.3532, 0.3695}});
}
CGeoCurve FillSecondInner() {
    return Closed({{0.4476, 0.5563}, {0.445, 0.674}, {0.7558, 0.591}, {0.6566, 0.4573}});
}

// A square with an hourglass-shaped notch that touches itself at (5, 5), and the
// hourglass that runs along the notch: subtraction along a shared boundary.
CGeoCurve NotchedSquare() {
    // The bottom side is missing: the path goes from (0, 0) up into the notch and leaves it from
    // (7, 3) to (10, 0). It visits (5, 5) twice, so the triangle (5, 5), (3, 7), (7, 7) is cut out
    // of the body while hanging on that one point.
    return Closed(
        {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 3}, {5, 5}, {3, 7}, {7, 7}, {5, 5}, {7, 3}});
}
// Five of its six edges lie on edges of NotchedSquare; only (3, 3)-(7, 3), across the mouth of the
// notch, is its own. Change the corners of both curves together, or the shared boundary is lost.
CGeoCurve Hourglass() { return Closed({{3, 3}, {7, 3}, {5, 5}, {7, 7}, {3, 7}, {5, 5}}); }

// Containment far from the origin and at a rise of about GEO_EPS.
CGeoCurve FarTriangle() {
    return Closed({{10000.8, 10000.2}, {10000.3, 10000.3}, {10000.6, 10000.5}});
}
// The base climbs from (0, 0) to (1, rise), so its midpoint is (0.5, rise / 2). The containment
// seeds probe exactly there: a rise of 1e-8 goes with the probe (0.5, 5e-9).
CGeoCurve RiseTriangle(double rise) { return Closed({{0, 0}, {1, rise}, {0.5, 1}}); }

// Splitting whose arcs only pair up in the leftover pass.
CGeoCurve LeftoverPairing() {
    return Closed({{1, 1}, {3, 2}, {2, 1}, {2, 3}, {0, 0}, {1, 0}, {1, 2}});
}
// The first and third edges cross at (1, 1), which is not a vertex.
CGeoCurve FigureEight() { return Closed({{0, 0}, {2, 2}, {2, 0}, {0, 2}}); }
// Every turn is clockwise and the path goes round twice, so the inner pentagon has a winding
// number of magnitude 2 and the points of the star 1. That makes the nonzero and even-odd rules
// disagree about the middle.
CGeoCurve Pentagram() { return Closed({{0, 0}, {2, 6}, {4, 0}, {-1, 4}, {5, 4}}); }
// The corners are the midpoints of the sides of Square(0, 0, 4), so against that square each
// corner touches a side without passing through it.
CGeoCurve Diamond() { return Closed({{2, 0}, {4, 2}, {2, 4}, {0, 2}}); }

// The second piece that merging the hole (4, 4)-(6, 6) into the square (0, 0)-(10, 10)
// makes: it runs along the hole, so cutting the hole out of it again changes nothing.
CGeoCurve SecondPieceAroundHole() {
    CCurveArray pieces;
    CCurveArray holes;
    holes.Add(Square(4, 4, 2));
    // The hole has an inner point, so it is merged rather than dropped and the two pieces are
    // appended, the second at index 1. This seed therefore follows the library: a change in how
    // MergeHoles places its bridges changes the bytes written.
    MergeHoles(pieces, Square(0, 0, 10), holes);
    return pieces.GetAt(1);
}

// Takes the curve by value, so the caller's curve stays where it is and can be paired with its
// moved copy.
CGeoCurve Shifted(CGeoCurve curve, double dx, double dy) {
    curve.Offset(dx, dy);
    return curve;
}

// In the difference seeds a is the curve cut and b the cutter. The name becomes the file name, so
// it must be unique within the table and usable as one path component.
struct CurvePair {
    const char* name;
    CGeoCurve a;
    CGeoCurve b;
};

// The order of the entries matters: WriteRegionSeeds picks the operation and fill rule from an
// entry's position and puts the operation in the file name. An entry inserted in the middle
// changes both for those after it, and files under the former names stay in the folder; append new
// pairs at the end.
std::vector<CurvePair> CurvePairs() {
    // Several entries differ only in how the boundaries meet. Against (0, 0)-(2, 2), the square
    // from (1, 1) overlaps in a unit square, the one from (2, 0) shares the edge x = 2, and the
    // one from (2, 2) shares a single corner. Others repeat a curve moved by a tiny step: 1e-8 in
    // x, or 5e-4 in both x and y, a distance of about 7.1e-4.
    return {
        {"scene_a_minus_b", SubtractionA(), SubtractionB()},
        {"scene_b_minus_a", SubtractionB(), SubtractionA()},
        {"notched_square_minus_hourglass", NotchedSquare(), Hourglass()},
        {"hourglass_minus_notched_square", Hourglass(), NotchedSquare()},
        {"square_minus_hole", Square(0, 0, 10), Square(4, 4, 2)},
        // The slit crosses the hourglass's lower loop; the short way round the
        // hourglass has its vertices on the slit square but runs outside it.
        {"pulled_slit_square_minus_hourglass",
         Closed({{10, 0},
                 {10, 10},
                 {0, 10},
                 {0, 0},
                 {3, 3},
                 {5, -2.5e-8},
                 {3, 7},
                 {7, 7},
                 {5, 5},
                 {7, 3}}),
         Hourglass()},
        // The tip of the triangle cuts a corner off: the difference has two parts.
        {"difference_in_two_parts", Closed({{0, 0}, {-4, -2.5}, {4, 0}, {1, 4}, {1, 5}}),
         Closed({{4, 5}, {0, 5}, {-4, -4}})},
        {"second_piece_around_hole_minus_hole", SecondPieceAroundHole(), Square(4, 4, 2)},
        {"overlapping_squares", Square(0, 0, 2), Square(1, 1, 2)},
        {"squares_sharing_an_edge", Square(0, 0, 2), Square(2, 0, 2)},
        {"squares_sharing_a_corner", Square(0, 0, 2), Square(2, 2, 2)},
        {"square_slid_along_its_edge", Square(0, 0, 4), Square(1, 0, 4)},
        {"square_inside_touching_edge", Square(0, 0, 4), Square(0, 1, 2)},
        {"square_minus_itself_moved_by_eps", Square(0, 0, 4), Shifted(Square(0, 0, 4), 1e-8, 0)},
        // B's diagonal cuts A's left edge within GEO_EPS of A's vertex 0.
        {"square_minus_triangle_ending_near_vertex_zero", Square(0, 0, 4),
         Closed({{1e-8, 0}, {4 + 1e-8, 4}, {1e-8, 4}, {-4, -4}})},
        // A needle on the bottom edge leaning along the left edge.
        {"square_minus_needle_along_its_left_edge", Square(0, 0, 4),
         Closed({{1e-8, 0}, {4 + 1e-8, 0}, {4 + 1e-8, 0}, {1e-4, 9999.999999964999}})},
        // Nearly parallel long edges far out: their crossings fall a little off
        // the shared vertices.
        {"far_thin_triangle_minus_itself",
         Closed({{10000.8, 10000.2}, {10000.3, 10000.3}, {10000.6, 4.8467751666294453e-62}}),
         Closed({{10000.8, 10000.2}, {10000.3, 10000.3}, {10000.6, 4.8467751666294453e-62}})},
        {"square_minus_itself_moved_by_merge_distance", Square(0, 0, 4),
         Shifted(Square(0, 0, 4), 5e-4, 5e-4)},
        {"far_squares", Square(1e5, 1e5, 1), Square(1e5 + 0.5, 1e5 + 0.5, 1)},
        {"diamond_through_square_corners", Square(0, 0, 4), Diamond()},
        {"far_triangle_and_itself_moved", FarTriangle(), Shifted(FarTriangle(), 0.1, 0.05)},
        {"pentagram_and_square", Pentagram(), Square(0, 1, 4)},
        // The short way round the cutter leaves the shared corner (3, 3) through the
        // hourglass's lower loop.
        {"slit_square_minus_cutter_from_its_corner", NotchedSquare(),
         Closed({{3, 5}, {3, 3}, {7, 5}, {7, 7}, {3, 7}, {5, 5}})},
        // The cutter's segment from (9e-8, 3) runs through the hourglass's lower loop,
        // out of the slit square and back, and its path is taken by its vertices.
        {"slit_square_minus_cutter_through_its_hole",
         Closed({{10, 4.5},
                 {10, 10},
                 {0, 10},
                 {0, 0},
                 {3, 3},
                 {5, 5},
                 {3, 7},
                 {7, 7},
                 {5, 5},
                 {7, 3}}),
         Closed({{3, 5}, {9e-8, 3}, {7, 5}, {7, 7}, {3, 7}, {5, 5}})},
        // The difference is cut off straight into a sliver, which a second cut
        // meets afresh.
        {"triangle_cut_into_a_sliver",
         Closed({{0, -22.08984375}, {-22.08984375, -22.90234375}, {8.5, 8.5}, {8.5, 8.5}}),
         Closed({{8.5, 8.5},
                 {8.5, 8.5},
                 {8.5, 8.5},
                 {8.5, 8.5},
                 {8.5, -22.08984375},
                 {-22.08984375, -22.90234375},
                 {-22.08984375, 11},
                 {-4, -4},
                 {-4, -22.08984375},
                 {0, 4.9999999999999998e-08}})},
    };
}

void WriteFile(const std::string& folder, const std::string& name, const FuzzInputWriter& writer) {
    // The result is ignored because the folder already exists from the second file on. If it could
    // not be made at all, the open below fails and reports the path. Only the last path component
    // is created, so the parent must exist.
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    // One file that cannot be opened is reported and skipped, and the remaining seeds are still
    // attempted.
    if (file == nullptr) {
        std::perror(path.c_str());
        return;
    }
    std::fwrite(writer.Bytes().data(), 1, writer.Bytes().size(), file);
    std::fclose(file);
}

// Random bytes: grid coordinates mostly, and every other kind now and then.
void WriteRandom(const std::string& folder, int count, unsigned seed) {
    // A fixed seed makes a rerun of the same build write the same bytes. One generator serves all
    // files of the call in turn, so changing the length of one file changes the contents of those
    // after it.
    std::mt19937 random(seed);
    // Drawn as int because the standard does not define this distribution for 8-bit types; the
    // range keeps the cast to a byte lossless.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int k = 0; k < count; ++k) {
        FuzzInputWriter writer;
        // Lengths grow by 8 bytes: a count of 8 gives files of 24 to 80 bytes, a count of 4 stops
        // at 48.
        const int length = 24 + 8 * k;
        for (int i = 0; i < length; ++i) writer.Byte(static_cast<std::uint8_t>(byte(random)));
        WriteFile(folder, "random_" + std::to_string(k), writer);
    }
}

// Each file holds the two segments one after the other, with no count or separator between them.
void WriteSegmentSeeds(const std::string& folder) {
    struct Case {
        const char* name;
        CGeoSegment s;
        CGeoSegment t;
    };
    // Many cases sit on either side of a tolerance of 1e-8. For determinant_at_eps the directions
    // (1, 0) and (1, 1e-8) have the cross product 1e-8. The segments of short_crossing are
    // perpendicular, yet theirs is only 2e-10 in size because they are short; in
    // millimetre_crossing it is 2e-6. In huge, products of coordinate differences exceed the range
    // of a double and become infinite.
    const Case cases[] = {
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}},
        {"shared_end", {{0, 0}, {1, 1}}, {{1, 1}, {2, 0}}},
        {"t_junction", {{0, 0}, {2, 0}}, {{1, 0}, {1, 1}}},
        {"half_eps_beyond_end", {{0, 0}, {1, 0}}, {{1 + 0.5e-8, -1}, {1 + 0.5e-8, 1}}},
        {"two_eps_beyond_end", {{0, 0}, {1, 0}}, {{1 + 2e-8, -1}, {1 + 2e-8, 1}}},
        {"parallel_lines", {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}},
        {"collinear_end_to_end", {{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}},
        {"collinear_reversed", {{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}},
        {"collinear_contained", {{0, 0}, {3, 0}}, {{1, 0}, {2, 0}}},
        {"collinear_apart", {{0, 0}, {2, 0}}, {{3, 0}, {4, 0}}},
        {"collinear_long_then_short", {{0, 0}, {4, 0}}, {{4, 0}, {5, 0}}},
        {"collinear_short_then_long", {{0, 0}, {1, 0}}, {{1, 0}, {5, 0}}},
        {"short_crossing", {{0, 0}, {1e-5, 1e-5}}, {{0, 1e-5}, {1e-5, 0}}},
        {"millimetre_crossing", {{0, 0}, {1e-3, 1e-3}}, {{0, 1e-3}, {1e-3, 0}}},
        {"determinant_at_eps", {{0, 0}, {1, 0}}, {{0, -5e-9}, {1, 5e-9}}},
        {"zero_length", {{3, 4}, {3, 4}}, {{3, 4}, {5, 4}}},
        {"far_crossing", {{1e6, 1e6}, {1e6 + 1, 1e6 + 1}}, {{1e6, 1e6 + 1}, {1e6 + 1, 1e6}}},
        {"huge", {{-1e300, 0}, {1e300, 1}}, {{0, -1e300}, {1, 1e300}}},
    };
    for (const Case& c : cases) {
        FuzzInputWriter writer;
        writer.Segment(c.s);
        writer.Segment(c.t);
        WriteFile(folder, c.name, writer);
    }
    WriteRandom(folder, 8, 11);
}

// The encoding is the curve, one byte with the number of probes, then the probes.
void WriteContainmentSeeds(const std::string& folder) {
    struct Case {
        const char* name;
        CGeoCurve curve;
        std::vector<CGeoPoint> probes;
    };
    // The square's probes cover the inside, the outside, two edges, a corner, points 0.5e-8 and
    // 2e-8 above the top edge, and (-1, 4), outside but level with that edge. The diamond's (3, 3)
    // lies on an edge, while (1, 2) and (1, 4) are level with corners. In the notched square (5,
    // 5) is the touching point, (5, 4) and (5, 6) lie in the notch and (4, 5) in the body.
    const Case cases[] = {
        {"square",
         Square(0, 0, 4),
         {{2, 2}, {5, 2}, {2, 0}, {4, 2}, {0, 0}, {2, 4 + 0.5e-8}, {2, 4 + 2e-8}, {-1, 4}}},
        {"diamond", Diamond(), {{1, 2}, {1, 4}, {3, 3}}},
        {"far_triangle", FarTriangle(), {{10000.8, 10000.2}, {10000.5, 10000.3}}},
        {"rise_of_eps", RiseTriangle(1e-8), {{0.5, 5e-9}}},
        {"rise_below_eps", RiseTriangle(0.9e-8), {{0.5, 4.5e-9}}},
        {"rise_above_eps", RiseTriangle(1.1e-8), {{0.5, 5.5e-9}}},
        {"scene_subtraction_a", SubtractionA(), {{0.4, 0.5}, {0.9, 0.9}}},
        {"scene_fill_first_inner", FillFirstInner(), {{0.3532, 0.3695}, {0.3, 0.35}}},
        {"notched_square", NotchedSquare(), {{5, 5}, {5, 4}, {5, 6}, {4, 5}}},
        {"self_crossing", SelfCrossing(), {{0.6, 0.3}, {0.6, 0.8}}},
    };
    for (const Case& c : cases) {
        FuzzInputWriter writer;
        writer.Curve(c.curve);
        // The count is a single byte, so a case can hold at most 255 probes.
        writer.Byte(static_cast<std::uint8_t>(c.probes.size()));
        for (const CGeoPoint& probe : c.probes) writer.Point(probe);
        WriteFile(folder, c.name, writer);
    }
    WriteRandom(folder, 8, 12);
}

// Serves two targets that get the same named seeds; the seed argument only makes their random
// files differ.
void WritePairSeeds(const std::string& folder, unsigned seed) {
    for (const CurvePair& pair : CurvePairs()) {
        FuzzInputWriter writer;
        writer.Curve(pair.a);
        // The relation byte decides what follows it: after kIndependent comes a whole second
        // curve, after kCopy and kReversed nothing more, after kRotated one further byte.
        writer.Byte(kestrelle::fuzz::kIndependent);
        writer.Curve(pair.b);
        WriteFile(folder, pair.name, writer);
    }
    // The same curve again, backwards and from another start.
    const struct {
        const char* name;
        std::uint8_t relation;
    } relations[] = {{"scene_a_and_itself", kestrelle::fuzz::kCopy},
                     {"scene_a_and_itself_reversed", kestrelle::fuzz::kReversed}};
    for (const auto& related : relations) {
        FuzzInputWriter writer;
        writer.Curve(SubtractionA());
        writer.Byte(related.relation);
        WriteFile(folder, related.name, writer);
    }
    FuzzInputWriter rotated;
    rotated.Curve(NotchedSquare());
    rotated.Byte(kestrelle::fuzz::kRotated);
    // Belongs to kRotated and must directly follow it. Counting from 0, vertex 4 of the notched
    // square is (3, 3), where the path enters the notch.
    rotated.Byte(4);
    WriteFile(folder, "notched_square_and_itself_from_another_start", rotated);
    WriteRandom(folder, 8, seed);
}

// The encoding is one curve and nothing else. The cases range from real crossings (the figure
// eight) through curves that only touch themselves at (5, 5) to a plain square that does neither.
void WriteSelfIntersectionSeeds(const std::string& folder) {
    const struct {
        const char* name;
        CGeoCurve curve;
    } cases[] = {
        {"scene_self_crossing", SelfCrossing()},
        {"figure_eight", FigureEight()},
        {"leftover_pairing", LeftoverPairing()},
        {"pentagram", Pentagram()},
        {"notched_square_touching_itself", NotchedSquare()},
        {"hourglass", Hourglass()},
        {"square", Square(0, 0, 1)},
        {"scene_fill_first_inner_repeated_vertex", FillFirstInner()},
    };
    for (const auto& c : cases) {
        FuzzInputWriter writer;
        writer.Curve(c.curve);
        WriteFile(folder, c.name, writer);
    }
    WriteRandom(folder, 8, 14);
}

void WriteFillSeeds(const std::string& folder) {
    const CGeoCurve hole = Square(4, 4, 2);
    const struct {
        const char* name;
        std::vector<CGeoCurve> curves;
    } cases[] = {
        {"scene_fill", {FillOuter(), FillFirstInner(), FillSecondInner()}},
        {"square_with_hole", {Square(0, 0, 10), hole}},
        {"square_with_three_copies_of_a_hole", {Square(0, 0, 10), hole, hole, hole}},
        {"square_with_touching_holes", {Square(0, 0, 10), Square(2, 2, 2), Square(4, 2, 2)}},
        {"hole_touching_the_outer_curve", {Square(0, 0, 10), Square(0, 4, 2)}},
        {"hole_with_island", {Square(0, 0, 10), Square(2, 2, 6), Square(4, 4, 2)}},
        {"straddling_holes", {Square(0, 0, 10), Square(2, 4, 2), Square(3, 3, 4)}},
        {"notched_square_in_a_square", {Square(-2, -2, 14), NotchedSquare()}},
        {"notched_square_twice", {Square(-2, -2, 14), NotchedSquare(), NotchedSquare()}},
        {"notched_square_three_times",
         {Square(-2, -2, 14), NotchedSquare(), NotchedSquare(), NotchedSquare()}},
        {"hourglass_holes", {Square(0, 0, 10), Hourglass(), Hourglass()}},
        {"curves_apart", {Square(0, 0, 1), Square(3, 0, 2), Square(6, 0, 3)}},
    };
    for (const auto& c : cases) {
        FuzzInputWriter writer;
        writer.Curves(c.curves);
        WriteFile(folder, c.name, writer);
    }
    WriteRandom(folder, 8, 16);
}

// Selector, the curves of A, then those of B (each given whole), as fuzz_regions
// reads them.
void WriteRegionCase(const std::string& folder, const std::string& name, std::uint8_t selector,
                     const std::vector<CGeoCurve>& a, const std::vector<CGeoCurve>& b) {
    // The curves of b are written by hand because each needs a relation byte of its own, the first
    // included. b must not be empty: its front is read, and its size less one is written as a
    // byte.
    FuzzInputWriter writer;
    writer.Byte(selector);
    writer.Curves(a);
    writer.Byte(kestrelle::fuzz::kIndependent);
    writer.Curve(b.front());
    // Counts the curves after the first: 0 for a single curve, 1 for the two of
    // touching_holes_union_bar.
    writer.Byte(static_cast<std::uint8_t>(b.size() - 1));
    for (std::size_t i = 1; i < b.size(); ++i) {
        writer.Byte(kestrelle::fuzz::kIndependent);
        writer.Curve(b[i]);
    }
    WriteFile(folder, name, writer);
}

void WriteRegionSeeds(const std::string& folder) {
    // Each pair under every operation (selector bits 0-2), every second one by the
    // nonzero rule (bit 3).
    const char* operations[] = {"normalise", "union", "intersection", "difference", "xor"};
    // Numbers the pairs from 0; the selector byte written is put together from it below.
    std::uint8_t selector = 0;
    for (const CurvePair& pair : CurvePairs()) {
        // Switches after each run of five pairs, so the five operations are gone through under one
        // rule before the other takes over.
        const std::uint8_t rule = (selector / 5) % 2 == 0 ? 0 : 8;
        // Pair 7 gives 7 % 5 = 2, intersection, and 7 / 5 = 1 is odd, so the rule is 8 and the
        // byte written is 10. The operation stays below 5 and never reaches bit 3, so the two can
        // be joined with a bitwise or.
        const std::uint8_t operation = selector % 5;
        WriteRegionCase(folder, std::string(pair.name) + "_" + operations[operation],
                        static_cast<std::uint8_t>(operation | rule), {pair.a}, {pair.b});
        ++selector;
    }
    const CGeoCurve hole = Square(4, 4, 2);
    // From here the selectors are written out: 3 is difference, 1 union, 4 xor, and 8 normalise
    // with the nonzero bit set.
    WriteRegionCase(folder, "holed_square_minus_hole", 3, {Square(0, 0, 10), hole}, {hole});
    WriteRegionCase(folder, "touching_holes_union_bar", 1,
                    {Square(0, 0, 10), Square(2, 2, 2), Square(4, 2, 2)},
                    {Square(-1, 3, 12), Square(3, 0, 1)});
    // The last square is given although normalise is a one-region operation, because
    // WriteRegionCase needs at least one curve in b.
    WriteRegionCase(folder, "hourglass_normalised_nonzero", 8, {Hourglass(), Square(0, 0, 10)},
                    {Square(0, 0, 1)});
    WriteRegionCase(folder, "pentagram_xor_itself", 4, {Pentagram()}, {Pentagram()});
    WriteRandom(folder, 8, 17);
}

// Regions an outer ring and its holes, and the shapes a triangulation must refuse.
void WriteTriangulationSeeds(const std::string& folder) {
    // The first curve is the outer ring and the rest its holes, as the triangulation target builds
    // its region; that target also triangulates the first ring alone. It asks for at most four
    // rings, so longer lists would not fit.
    const struct {
        const char* name;
        std::vector<CGeoCurve> curves;
    } cases[] = {
        {"square", {Square(0, 0, 4)}},
        {"square_with_hole", {Square(0, 0, 10), Square(4, 4, 2)}},
        {"holes_touching_each_other", {Square(0, 0, 10), Square(2, 2, 2), Square(4, 4, 2)}},
        {"hole_touching_the_outer_ring", {Square(0, 0, 10), Square(0, 4, 2)}},
        {"collinear_run_and_spike",
         {Closed({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}, {1, 3}, {1, 5}, {1, 3}, {0, 3}})}},
        {"notched_square", {NotchedSquare()}},
        {"scene_fill", {FillOuter(), FillFirstInner(), FillSecondInner()}},
        {"figure_eight", {FigureEight()}},
        {"pentagram", {Pentagram()}},
        {"self_crossing", {SelfCrossing()}},
        {"hourglass_holes", {Square(0, 0, 10), Hourglass()}},
        {"overlapping_holes", {Square(0, 0, 10), Square(2, 2, 4), Square(3, 3, 4)}},
    };
    for (const auto& c : cases) {
        FuzzInputWriter writer;
        writer.Curves(c.curves);
        WriteFile(folder, c.name, writer);
    }
    WriteRandom(folder, 4, 17);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string corpus = argv[1];
    // Must come before the writers, since WriteFile creates just the target's folder inside this
    // one. An existing corpus folder is fine.
    mkdir(corpus.c_str(), 0755);
    // Each subfolder bears the name of the target whose encoding its writer follows, so a change
    // to how a target reads its input needs the same change in its writer.
    WriteSegmentSeeds(corpus + "/fuzz_segment_intersection");
    WriteContainmentSeeds(corpus + "/fuzz_containment");
    WritePairSeeds(corpus + "/fuzz_crossings", 13);
    WritePairSeeds(corpus + "/fuzz_subtraction", 15);
    WriteSelfIntersectionSeeds(corpus + "/fuzz_self_intersections");
    WriteFillSeeds(corpus + "/fuzz_fill_contours");
    WriteRegionSeeds(corpus + "/fuzz_regions");
    WriteTriangulationSeeds(corpus + "/fuzz_triangulation");
    return 0;
}
