/*
 * Makes the regions that the tests run on, and draws failing cases. Point lists go through Ring,
 * which closes them, and the resulting curves are gathered into polygon sets. The random builders
 * each start their own generator from the seed, so a case can be rebuilt from its family and seed
 * alone. Moved, CentreOf and RingAreaSum derive positions and scales from finished sets, and
 * WritePicture saves inputs and result together.
 */
#include "region_fixtures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "kestrelle/io/picture.h"

namespace regions_test {

CGeoCurve Ring(const std::vector<CGeoPoint>& points) {
    CGeoCurve curve;
    for (const CGeoPoint& p : points) curve.AddPoint(p);
    // The first point is repeated unconditionally, so callers pass the list without a closing
    // point. A box of four corners becomes a curve of five points.
    if (!points.empty()) curve.AddPoint(points.front());
    return curve;
}

CGeoCurve Ring(std::initializer_list<CGeoPoint> points) {
    // The explicit vector selects the other overload; passing the list on as it is would call this
    // function again without end.
    return Ring(std::vector<CGeoPoint>(points));
}

CGeoPolygonSet Region(std::initializer_list<CGeoCurve> rings) {
    CGeoPolygonSet set;
    for (const CGeoCurve& ring : rings) set.AddPolygon(ring);
    return set;
}

CGeoCurve Box(double x0, double y0, double x1, double y1) {
    // Counter-clockwise as long as x0 < x1 and y0 < y1; swapping one pair turns the ring
    // clockwise.
    return Ring({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

CGeoCurve RandomStar(uint64_t seed, int vertexCount, double cx, double cy, double rMin,
                     double rMax) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> angles;
    for (int i = 0; i < vertexCount; ++i) angles.push_back(unit(random) * 2.0 * M_PI);
    // Sorted angles take the ring once round the centre, counter-clockwise. Edges then stay in
    // separate wedges and cannot cross, provided that no gap between neighbouring angles reaches
    // half a turn, so vertexCount should not be very small.
    std::sort(angles.begin(), angles.end());
    std::vector<CGeoPoint> points;
    for (double angle : angles) {
        // Radii are drawn after all the angles from the same generator; changing the order of the
        // draws changes the star that a seed stands for.
        const double r = rMin + (rMax - rMin) * unit(random);
        points.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    return Ring(points);
}

CGeoPolygonSet CrowdedTeeth(int teeth) {
    const double pitch = 0.001 / teeth;
    std::vector<CGeoPoint> comb{{0.0, 0.0}};
    for (int i = 0; i < teeth; ++i) {
        const double y = pitch * i;
        // Out along the lower edge to x = 100, up half a pitch, back to x = 1, then up the spine
        // to the next tooth. With 2 teeth the pitch is 0.0005, so the first tooth fills y from 0
        // to 0.00025 and the second starts at 0.0005.
        comb.insert(
            comb.end(),
            {{100.0, y}, {100.0, y + pitch / 2.0}, {1.0, y + pitch / 2.0}, {1.0, y + pitch}});
    }
    comb.emplace_back(0.0, 0.001);
    CGeoPolygonSet set;
    set.AddPolygon(Ring(comb));
    set.AddPolygon(Box(200.0, -100.0, 300.0, 100.0));
    return set;
}

CGeoPolygonSet LeaningComb(int teeth, double height, double lean) {
    const double shift = lean * height;
    std::vector<CGeoPoint> comb{{0.0, 0.0}, {2.0 * teeth, 0.0}, {2.0 * teeth, 1.0}};
    // The base was walked left to right, so the teeth are added right to left to keep the ring
    // counter-clockwise. With a height of 10 and a lean of 1 the shift is 10, and the tooth at x =
    // 0 has its tip between (11, 11) and (10, 11), above the bases of teeth further right.
    for (int i = teeth - 1; i >= 0; --i) {
        const double x = 2.0 * i;
        comb.insert(
            comb.end(),
            {{x + 1.0, 1.0}, {x + 1.0 + shift, 1.0 + height}, {x + shift, 1.0 + height}, {x, 1.0}});
    }
    CGeoPolygonSet set;
    set.AddPolygon(Ring(comb));
    return set;
}

CGeoCurve RandomScribble(uint64_t seed, int vertexCount, double size) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> coordinate(0.0, size);
    std::vector<CGeoPoint> points;
    for (int i = 0; i < vertexCount; ++i)
        points.emplace_back(coordinate(random), coordinate(random));
    return Ring(points);
}

CGeoCurve RandomGridRing(uint64_t seed, int vertexCount, int gridSize) {
    std::mt19937_64 random(seed);
    // Both ends are included, so a gridSize of 4 gives 5 values per axis and 25 possible points.
    std::uniform_int_distribution<int> coordinate(0, gridSize);
    std::vector<CGeoPoint> points;
    for (int i = 0; i < vertexCount; ++i) {
        points.emplace_back(coordinate(random), coordinate(random));
    }
    return Ring(points);
}

namespace {

CGeoPolygonSet Stars(uint64_t seed) {
    CGeoPolygonSet set;
    // The centre moves with the seed in seven steps from 0 to 0.6, so neighbouring seeds give
    // stars that are offset from each other; seed 9 is centred at x = 0.2.
    set.AddPolygon(RandomStar(seed, 24, 0.1 * static_cast<double>(seed % 7), 0.0, 0.5, 2.0));
    return set;
}

CGeoPolygonSet StarsWithHoles(uint64_t seed) {
    CGeoPolygonSet set;
    const int outer = set.AddPolygon(RandomStar(seed, 30, 0.0, 0.0, 2.0, 3.0));
    // The hole's vertices lie within about 0.36 + 1.5 = 1.86 of the origin, while those of the
    // outer ring are at least 2 away. An outer edge across a wide gap can still pass closer in.
    CGeoCurve hole = RandomStar(seed + 1000, 12, 0.3, 0.2, 0.3, 1.5);
    // Stars are built counter-clockwise; reversing makes the hole run against its outer ring.
    hole.Reverse();
    set.AddHole(outer, hole);
    return set;
}

CGeoPolygonSet Scribbles(uint64_t seed) {
    CGeoPolygonSet set;
    set.AddPolygon(RandomScribble(seed, 9, 3.0));
    return set;
}

CGeoPolygonSet GridRings(uint64_t seed) {
    CGeoPolygonSet set;
    set.AddPolygon(RandomGridRing(seed, 7, 4));
    // Even seeds get a second ring on the same grid, which can share points and edges with the
    // first.
    if (seed % 2 == 0) set.AddPolygon(RandomGridRing(seed + 500, 5, 4));
    return set;
}

CGeoPolygonSet GridBoxes(uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> coordinate(0, 5);
    CGeoPolygonSet set;
    for (int i = 0; i < 3; ++i) {
        int x0 = coordinate(random), x1 = coordinate(random);
        int y0 = coordinate(random), y1 = coordinate(random);
        // Equal draws would give a box without width or height, so one side is pushed out by 1: 5
        // and 5 become 5 and 6. The minima and maxima below then keep the box counter-clockwise.
        if (x0 == x1) ++x1;
        if (y0 == y1) ++y1;
        set.AddPolygon(Box(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)));
    }
    return set;
}

}  // namespace

const std::vector<Family>& RandomFamilies() {
    static const std::vector<Family> families = {
        {"stars", Stars},          {"stars_with_holes", StarsWithHoles},
        {"scribbles", Scribbles},  {"grid_rings", GridRings},
        {"grid_boxes", GridBoxes},
    };
    return families;
}

CGeoPolygonSet Moved(const CGeoPolygonSet& set, double dx, double dy) {
    CGeoPolygonSet moved;
    for (const GeoRing& ring : set.GetRings()) {
        CGeoCurve curve = ring.curve;
        curve.Offset(dx, dy);
        if (ring.role == GeoRingRole::Outer) {
            moved.AddPolygon(curve);
        } else {
            // A hole joins the polygon added last, so the set must list each outer ring before its
            // own holes and before the next outer ring.
            moved.AddHole(moved.GetPolygonCount() - 1, curve);
        }
    }
    return moved;
}

CGeoPoint CentreOf(const CGeoPolygonSet& set) {
    CGeoBox bounds;
    for (const GeoRing& ring : set.GetRings()) {
        for (int i = 0; i < ring.curve.GetPointCount(); ++i)
            bounds.AddPoint(ring.curve.GetPoint(i));
    }
    if (!bounds.IsValid()) return CGeoPoint{0.0, 0.0};
    return CGeoPoint{0.5 * (bounds.GetMinPoint().x + bounds.GetMaxPoint().x),
                     0.5 * (bounds.GetMinPoint().y + bounds.GetMaxPoint().y)};
}

double RingAreaSum(const CGeoPolygonSet& set) {
    double sum = 0.0;
    // Absolute values keep clockwise holes from cancelling the outer rings: an outer of 4 with a
    // hole of -1 gives 5, not 3.
    for (const GeoRing& ring : set.GetRings()) sum += std::fabs(ring.curve.GetArea());
    return sum;
}

namespace {

kestrelle::io::PictureShape ShapeOf(const CGeoPolygonSet& set, kestrelle::io::Colour colour,
                                    bool filled) {
    kestrelle::io::PictureShape shape;
    for (const GeoRing& ring : set.GetRings()) shape.curves.push_back(ring.curve);
    shape.colour = colour;
    shape.filled = filled;
    return shape;
}

}  // namespace

std::string WritePicture(const std::string& name, const CGeoPolygonSet& a, const CGeoPolygonSet& b,
                         const CGeoPolygonSet& result) {
    kestrelle::io::Picture picture;
    picture.shapes.push_back(ShapeOf(result, kestrelle::io::Colour{0, 160, 100}, true));
    picture.shapes.push_back(ShapeOf(a, kestrelle::io::Colour{200, 0, 0}, false));
    picture.shapes.push_back(ShapeOf(b, kestrelle::io::Colour{0, 0, 200}, false));
    kestrelle::io::PictureStyle style;
    style.width = 600;
    style.height = 600;
    style.vertexMarks = true;
    // Opening a file does not create its folder, and an existing folder is no error here.
    std::filesystem::create_directories("regions_pictures");
    const std::string path = "regions_pictures/" + name + ".svg";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. A repeated name overwrites the earlier picture.
    std::ofstream(path) << kestrelle::io::DrawSvg(picture, style);
    return path;
}

}  // namespace regions_test
