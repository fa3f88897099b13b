// A project outside the tree that uses the installed libraries.
#include <kestrelle/files/files.h>
#include <kestrelle/geo_point.h>
#include <kestrelle/version.h>

#include <cstdio>
#include <cstring>

int main() {
    const CGeoSegment first(CGeoPoint(0, 0), CGeoPoint(2, 2));
    const CGeoSegment second(CGeoPoint(0, 2), CGeoPoint(2, 0));
    CGeoPoint point;
    const int result = first.Intersect(second, point, false);
    std::printf("%d (%g, %g), version %s\n", result, point.x, point.y, KESTRELLE_VERSION_STRING);
    std::string target, error;
    const bool resolved = kestrelle::files::ResolveOutputPath("out.txt", target, error);
    const bool versionMatches = std::strcmp(KESTRELLE_VERSION_STRING, PACKAGE_VERSION) == 0;
    return result == 1 && point.x == 1.0 && point.y == 1.0 && resolved && versionMatches ? 0 : 1;
}
