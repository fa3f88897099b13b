/*
 * Builds polygon regions of chosen size and difficulty: seeded random rings with holes, and fixed
 * shapes with long thin parts, collinear points or touching holes. Each builder lists a ring's
 * distinct corners, lets Closed repeat the first one at the end, and adds the ring to a region.
 * Outer rings run counter-clockwise and holes clockwise.
 */
#include "region_shapes.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace region_shapes {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The curve must have at least one point, as its first is read to close it.
CGeoCurve Closed(CGeoCurve curve) {
    curve.AddPoint(curve.GetFirstPoint());
    return curve;
}

// Corners at evenly spaced angles moved by less than half a step, radii at random:
// no two corners are more than pi apart in angle, so the ring is simple.
CGeoCurve RandomStar(std::mt19937& random, int corners, double cx, double cy, double minRadius,
                     double maxRadius, bool counterClockwise) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    CGeoCurve ring;
    for (int i = 0; i < corners; ++i) {
        // Walking the steps backwards turns the ring clockwise, as the holes need.
        const int step = counterClockwise ? i : corners - 1 - i;
        // The shift is below 0.45 of a step, so neighbours stay at least 0.55 steps apart and keep
        // their order. The widest gap is 1.45 steps, which for three corners is 174 degrees, still
        // under a half turn.
        const double angle = 2.0 * kPi * (step + 0.45 * unit(random)) / corners;
        const double radius = minRadius + (maxRadius - minRadius) * unit(random);
        ring.AddPoint({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return Closed(ring);
}

}  // namespace

// All random values come from one generator in a fixed order, so a seed repeats its region; adding
// or moving a draw changes the shapes for existing seeds.
CGeoPolygonSet RandomRegion(std::uint32_t seed, int outerVertices, int holeCount,
                            int holeVertices) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Radii in [0.9, 1]: with 16 corners or more no edge comes nearer the centre
    // than 0.86, so the holes' square of half-side 0.5 fits.
    const int corners = holeCount > 0 ? std::max(outerVertices, 16) : outerVertices;
    CGeoPolygonSet region;
    const int polygon = region.AddPolygon(RandomStar(random, corners, 0, 0, 0.9, 1.0, true));
    // The smallest square grid with a cell for every hole: 5 holes give 3 x 3 cells. With no holes
    // the grid is 0, and the maximum below avoids dividing by it.
    const int grid = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(holeCount))));
    const double side = 1.0, cell = side / std::max(grid, 1);
    std::vector<int> cells(static_cast<size_t>(grid * grid));
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int>(i);
    // Shuffled cell numbers give each hole a cell of its own, so holes cannot overlap.
    std::shuffle(cells.begin(), cells.end(), random);
    for (int h = 0; h < holeCount; ++h) {
        // A hole of radius at most 0.45 cells, moved off the cell's centre by less
        // than its free margin.
        const int index = cells[static_cast<size_t>(h)];
        const double size = cell * (0.15 + 0.3 * unit(random));
        const double margin = cell / 2 - size;
        // In a 3 x 3 grid, index 5 is column 2, row 1, with its centre at (1/3, 0). The shift is
        // at most half the margin.
        const double cx = -side / 2 + cell * (index % grid + 0.5) + (unit(random) - 0.5) * margin;
        const double cy = -side / 2 + cell * (index / grid + 0.5) + (unit(random) - 0.5) * margin;
        region.AddHole(polygon, RandomStar(random, holeVertices, cx, cy, size / 2, size, false));
    }
    return region;
}

// The teeth are added from right to left to keep the ring counter-clockwise. Two teeth give a base
// from x = 0 to 4 and 2 + 4 * 2 = 10 corners.
CGeoPolygonSet Comb(int teeth) {
    CGeoCurve ring;
    ring.AddPoint({0, 0});
    ring.AddPoint({2.0 * teeth, 0});
    for (int i = teeth - 1; i >= 0; --i) {
        ring.AddPoint({2.0 * i + 1.5, 1});
        ring.AddPoint({2.0 * i + 1.5, 10});
        ring.AddPoint({2.0 * i + 0.5, 10});
        ring.AddPoint({2.0 * i + 0.5, 1});
    }
    CGeoPolygonSet region;
    region.AddPolygon(Closed(ring));
    return region;
}

CGeoPolygonSet Spiral(int vertices, double turns) {
    // An odd count is rounded down, and at least two per side keeps perSide - 1 from being zero.
    const int perSide = std::max(vertices / 2, 2);
    CGeoCurve ring;
    const double width = 0.4;
    for (int i = 0; i < perSide; ++i) {  // out along the outer side
        const double angle = 2.0 * kPi * turns * i / (perSide - 1);
        // The radius grows by 1 per turn and the band is 0.4 wide, so 0.6 stays free between
        // windings.
        const double radius = 1.0 + angle / (2.0 * kPi);
        ring.AddPoint({radius * std::cos(angle), radius * std::sin(angle)});
    }
    for (int i = perSide - 1; i >= 0; --i) {  // back along the inner side
        const double angle = 2.0 * kPi * turns * i / (perSide - 1);
        const double radius = 1.0 + angle / (2.0 * kPi) - width;
        ring.AddPoint({radius * std::cos(angle), radius * std::sin(angle)});
    }
    CGeoPolygonSet region;
    region.AddPolygon(Closed(ring));
    return region;
}

CGeoPolygonSet CollinearSquare(int perSide) {
    CGeoCurve ring;
    const double step = 1.0 / perSide;
    // Each side starts at its corner and stops one step before the next, so no corner is added
    // twice.
    for (int i = 0; i < perSide; ++i) ring.AddPoint({i * step, 0});
    for (int i = 0; i < perSide; ++i) ring.AddPoint({1, i * step});
    for (int i = 0; i < perSide; ++i) ring.AddPoint({1 - i * step, 1});
    for (int i = 0; i < perSide; ++i) ring.AddPoint({0, 1 - i * step});
    CGeoPolygonSet region;
    region.AddPolygon(Closed(ring));
    return region;
}

// Diamonds in unit cells touch their neighbours, or the outer ring, at the midpoints of the cell
// sides. Those midpoints are corners of the outer ring too, so contacts are at shared vertices.
CGeoPolygonSet TouchingHoles(int grid) {
    CGeoCurve outer;  // corners and every cell side's midpoint, counter-clockwise
    for (int i = 0; i < 2 * grid; ++i) outer.AddPoint({0.5 * i, 0});
    for (int i = 0; i < 2 * grid; ++i) outer.AddPoint({1.0 * grid, 0.5 * i});
    for (int i = 0; i < 2 * grid; ++i) outer.AddPoint({grid - 0.5 * i, 1.0 * grid});
    for (int i = 0; i < 2 * grid; ++i) outer.AddPoint({0, grid - 0.5 * i});
    CGeoPolygonSet region;
    const int polygon = region.AddPolygon(Closed(outer));
    for (int row = 0; row < grid; ++row) {
        for (int column = 0; column < grid; ++column) {
            const double cx = column + 0.5, cy = row + 0.5;
            CGeoCurve hole;  // clockwise
            hole.AddPoint({cx, cy + 0.5});
            hole.AddPoint({cx + 0.5, cy});
            hole.AddPoint({cx, cy - 0.5});
            hole.AddPoint({cx - 0.5, cy});
            region.AddHole(polygon, Closed(hole));
        }
    }
    return region;
}

}  // namespace region_shapes
