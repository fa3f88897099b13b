// A short tour of the library: two overlapping closed squares, a containment test,
// the crossing of two of their edges, and one square minus the other.
#include <kestrelle/geo_curve.h>

#include <cstdio>
#include <utility>

namespace {

// A closed curve repeats its first vertex at its end.
CGeoCurve MakeClosedSquare(double x, double y, double side) {
    CGeoCurve square;
    for (auto [dx, dy] : {std::pair{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}}) {
        square.AddPoint(CGeoPoint(x + dx, y + dy));
    }
    square.AddPoint(square.GetFirstPoint());
    return square;
}

void PrintCurve(const char* title, const CGeoCurve& curve) {
    std::printf("%s (%d vertices):", title, curve.GetPointCount());
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        std::printf(" (%g, %g)", curve.GetPoint(i).x, curve.GetPoint(i).y);
    }
    std::printf("\n");
}

}  // namespace

int main() {
    CGeoCurve a = MakeClosedSquare(0, 0, 2);
    const CGeoCurve b = MakeClosedSquare(1, 1, 2);
    PrintCurve("a", a);
    PrintCurve("b", b);

    std::printf("(1.5, 1.5) inside a: %s\n", a.ContainsPoint(CGeoPoint(1.5, 1.5)) ? "yes" : "no");
    std::printf("(2.5, 2.5) inside a: %s\n", a.ContainsPoint(CGeoPoint(2.5, 2.5)) ? "yes" : "no");

    CGeoPoint crossing;
    const int result = a.GetSegment(1).Intersect(b.GetSegment(0), crossing, false);
    std::printf("a's right edge meets b's bottom edge: result %d at (%g, %g)\n", result, crossing.x,
                crossing.y);

    a.Subtract(b);
    PrintCurve("a minus b", a);
    std::printf("area of a minus b: %g\n", a.GetArea());
    return 0;
}
