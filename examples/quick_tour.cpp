// A short tour of the library: intersecting two segments.
#include <kestrelle/geo_point.h>

#include <cstdio>

int main() {
    const CGeoSegment first(CGeoPoint(0.5, 0.8), CGeoPoint(0.6, 0.35));
    const CGeoSegment second(CGeoPoint(0.3, 0.4), CGeoPoint(0.8, 0.87));
    CGeoPoint crossing;
    const int result = first.Intersect(second, crossing, false);
    std::printf("segments meet: result %d at (%.5f, %.5f)\n", result, crossing.x, crossing.y);
    return 0;
}
