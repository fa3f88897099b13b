// A project outside the tree that uses the installed library.
#include <kestrelle/geo_point.h>
#include <kestrelle/io/geojson.h>
#include <kestrelle/io/wkt.h>

#include <cstdio>

// Crosses two segments, turns a GeoJSON point into WKT through the installed headers and library,
// and exits 0 only when both answers match exactly.
int main() {
    const CGeoSegment first(CGeoPoint(0, 0), CGeoPoint(2, 2));
    const CGeoSegment second(CGeoPoint(0, 2), CGeoPoint(2, 0));
    CGeoPoint point;
    const int result = first.Intersect(second, point, false);
    std::printf("%d (%g, %g)\n", result, point.x, point.y);

    const kestrelle::io::ReadResult read =
        kestrelle::io::ReadGeoJson(R"({"type":"Point","coordinates":[1.5,-2]})");
    // A failed read puts its error text here, which then gets printed and fails the comparison.
    const std::string wkt = read.ok ? kestrelle::io::WriteWkt(read.document).text : read.error;
    std::printf("%s", wkt.c_str());
    return result == 1 && point.x == 1.0 && point.y == 1.0 && wkt == "POINT (1.5 -2)\n" ? 0 : 1;
}
