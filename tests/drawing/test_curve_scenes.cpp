// The scenes of the curve algorithms: inputs in the upper left quarter, results in
// the upper right quarter, each compared with the picture of its listed outlines.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/modes.h"
#include "drawing_helpers.h"
#include "kestrelle/curve_algorithms.h"
#include "kestrelle/geo_curve.h"
#include "render_harness.h"

namespace {

// Device x = 0 falls on this column: the inputs lie left of it, the results right.
constexpr int MIDDLE_COLUMN = 50 + DEFAULT_WIDTH / 2;

// The listed outlines are rounded to four decimals, less than a tenth of a pixel,
// so the scene must match their picture within one pixel.
void ExpectPictureOf(const Image& scene, const std::vector<ColouredPolyline>& outlines) {
    const Image expected = RenderDrawing([&outlines] {
        for (const ColouredPolyline& outline : outlines) DrawExpectedStrip(outline);
    });
    // The check runs in both directions, so a missing outline fails as surely as an extra one.
    // Colours must match too, which means the outlines have to be listed in the scene's drawing
    // order wherever they overlap.
    EXPECT_EQ(DescribeDifferencesBeyondOnePixel(scene, expected), "");
}

// Where outlines share pixels the one drawn first shows: the scene must equal, pixel
// for pixel, its inputs and the library's results drawn in the scene's order.
void ExpectDrawnInOrder(const Image& scene, const std::vector<ColouredPolyline>& outlines) {
    const Image expected = RenderDrawing([&outlines] {
        for (const ColouredPolyline& outline : outlines) DrawExpectedStrip(outline);
    });
    EXPECT_EQ(DescribeDifferences(scene, expected), "");
}

// The input one unit left of the curve, as the scenes show their inputs.
ColouredPolyline InputCopy(Colour colour, const CGeoCurve& curve) {
    // The shift is made on a new curve built from the vertices, so the argument keeps its position
    // and can still be passed to the algorithm under test.
    return {colour, VerticesOf(MakeCurve(VerticesOf(curve), -1.0))};
}

// The result list in the palette of its indices.
void AddResults(std::vector<ColouredPolyline>& outlines, const CCurveArray& results) {
    const Colour palette[] = {Colour::Cyan, Colour::White, Colour::Magenta, Colour::Yellow};
    for (int i = 0; i < results.GetSize(); ++i) {
        // Every index from 3 on takes the last entry, so a fifth curve would be yellow like the
        // fourth.
        outlines.push_back({palette[i < 3 ? i : 3], VerticesOf(results.GetAt(i))});
    }
}

// Checks three column ranges: the strip 0..49 left of the viewport, the inputs in 50..449 and the
// results from 450 on. The sets are compared for equality, so each listed colour must occur in its
// range and no other may. Black is added here because the background shows in both halves; the
// sets are passed by value, so the caller's are untouched.
void ExpectHalves(const Image& scene, std::set<Colour> left, std::set<Colour> right) {
    left.insert(Colour::Black);
    right.insert(Colour::Black);
    EXPECT_EQ(scene.ColoursInColumns(0, 50), std::set<Colour>{Colour::Black});
    EXPECT_EQ(scene.ColoursInColumns(50, MIDDLE_COLUMN), left);
    EXPECT_EQ(scene.ColoursInColumns(MIDDLE_COLUMN, scene.Width()), right);
}

const std::vector<CGeoPoint> CURVE_B = {{0.4882, 0.9304}, {0.4738, 0.665},  {0.7858, 0.5467},
                                        {0.8725, 0.8294}, {0.6818, 0.9333}, {0.4882, 0.9304}};
const std::vector<CGeoPoint> A_MINUS_B = {
    {0.1468, 0.8061}, {0.0312, 0.6129}, {0.0919, 0.3158}, {0.2941, 0.2437}, {0.5917, 0.0735},
    {0.7448, 0.4052}, {0.8344, 0.5638}, {0.7105, 0.6274}, {0.6858, 0.5467}, {0.3738, 0.665},
    {0.3827, 0.8297}, {0.2595, 0.7917}, {0.1381, 0.9129}, {0.1468, 0.8061}};
// Shares both crossing points with A_MINUS_B, but between them follows the two vertices of A that
// lie inside B, (0.4559, 0.8523) and (0.6264, 0.6706).
const std::vector<CGeoPoint> B_MINUS_A = {{0.3882, 0.9304}, {0.3827, 0.8297}, {0.4559, 0.8523},
                                          {0.6264, 0.6706}, {0.7105, 0.6274}, {0.7725, 0.8294},
                                          {0.5818, 0.9333}, {0.3882, 0.9304}};

TEST(SubtractionScene, DrawsTheInputsThenAMinusBThenBMinusA) {
    const CGeoCurve a = MakeCurve(TEST_CURVE, -0.1);
    CGeoCurve b = MakeCurve(CURVE_B, -0.1);
    CGeoCurve aMinusB = a;
    ASSERT_TRUE(aMinusB.Subtract(b));
    // The copies must be taken before the second subtraction, because Subtract replaces the curve
    // it is called on and b then holds B minus A. For the same reason A minus B is computed on a
    // copy, leaving a whole for that step.
    const std::vector<ColouredPolyline> inputs = {InputCopy(Colour::Blue, a),
                                                  InputCopy(Colour::White, b)};
    ASSERT_TRUE(b.Subtract(a));
    std::vector<ColouredPolyline> outlines = inputs;
    outlines.push_back({Colour::Green, VerticesOf(aMinusB)});
    outlines.push_back({Colour::Red, VerticesOf(b)});
    ExpectDrawnInOrder(RenderMode(ID_CURVE_SUBTRACT), outlines);
}

TEST(SubtractionScene, ShowsBothInputsAndBothDifferences) {
    const Image scene = RenderMode(ID_CURVE_SUBTRACT);
    // The input shift of -1.1 combines the scene's -0.1 with the one unit to the left that inputs
    // are drawn at.
    ExpectPictureOf(scene, {{Colour::Blue, Shifted(TEST_CURVE, -1.1)},
                            {Colour::White, Shifted(CURVE_B, -1.1)},
                            {Colour::Green, A_MINUS_B},
                            {Colour::Red, B_MINUS_A}});
    ExpectHalves(scene, {Colour::Blue, Colour::White}, {Colour::Green, Colour::Red});
}

// The three points where SELF_CROSSING meets itself. Counting its segments from 1, X1 is where
// segments 1 and 6 cross, X2 segments 2 and 5, and X3 segments 3 and 5.
const CGeoPoint X1(0.57888, 0.11225), X2(0.65243, 0.37272), X3(0.59660, 0.68101);

const std::vector<CGeoPoint> SELF_CROSSING = {{0.1536, 0.0656}, {0.8565, 0.1427}, {0.4838, 0.5628},
                                              {0.7527, 0.8446}, {0.553, 0.9217},  {0.6835, 0.2012},
                                              {0.5052, 0.0496}, {0.1536, 0.0656}};

TEST(SelfIntersectionScene, DrawsTheInputThenTheLoopsInOrder) {
    const CGeoCurve curve = MakeCurve(SELF_CROSSING);
    CCurveArray loops;
    curve.SplitSelfIntersections(loops);
    // Three crossings cut the curve into four loops. Their order matters as well as their number,
    // since the index picks the colour.
    ASSERT_EQ(loops.GetSize(), 4);
    std::vector<ColouredPolyline> outlines = {InputCopy(Colour::Red, curve)};
    AddResults(outlines, loops);
    ExpectDrawnInOrder(RenderMode(ID_CURVE_SELF_INTERSECT), outlines);
}

TEST(SelfIntersectionScene, ShowsTheInputAndItsFourLoops) {
    const Image scene = RenderMode(ID_CURVE_SELF_INTERSECT);
    // Neighbouring loops meet in a crossing point: X1 belongs to the cyan and white loops, X2 to
    // white and magenta, X3 to magenta and yellow.
    ExpectPictureOf(scene, {{Colour::Red, Shifted(SELF_CROSSING, -1.0)},
                            {Colour::Cyan, {X1, {0.5052, 0.0496}, {0.1536, 0.0656}, X1}},
                            {Colour::White, {X2, {0.6835, 0.2012}, X1, {0.8565, 0.1427}, X2}},
                            {Colour::Magenta, {X3, X2, {0.4838, 0.5628}, X3}},
                            {Colour::Yellow, {X3, {0.7527, 0.8446}, {0.553, 0.9217}, X3}}});
    ExpectHalves(scene, {Colour::Red},
                 {Colour::Cyan, Colour::White, Colour::Magenta, Colour::Yellow});
}

const std::vector<CGeoPoint> OUTER = {{0.2591, 0.0546}, {0.1423, 0.4252}, {0.3388, 0.795},
                                      {0.8489, 0.9006}, {0.864, 0.6328},  {0.6977, 0.1762},
                                      {0.4672, 0.1574}, {0.2591, 0.0546}};
// The repeated entry gives the curve a segment of length zero.
const std::vector<CGeoPoint> FIRST_INNER = {{0.3045, 0.2029}, {0.2182, 0.3864}, {0.3288, 0.5099},
                                            {0.5857, 0.3321}, {0.3532, 0.3695}, {0.3532, 0.3695},
                                            {0.3045, 0.2029}};
const std::vector<CGeoPoint> SECOND_INNER = {
    {0.4476, 0.5563}, {0.445, 0.674}, {0.7558, 0.591}, {0.6566, 0.4573}, {0.4476, 0.5563}};

TEST(FillScene, DrawsTheInputsThenTheContoursInOrder) {
    CCurveArray inputs;
    std::vector<ColouredPolyline> outlines;
    for (const auto* vertices : {&OUTER, &FIRST_INNER, &SECOND_INNER}) {
        inputs.Add(MakeCurve(*vertices));
        // Inputs go into the outline list before the contours, matching the scene's order, and all
        // three are red because the palette applies only to results.
        outlines.push_back(InputCopy(Colour::Red, MakeCurve(*vertices)));
    }
    CCurveArray contours;
    BuildFillContours(contours, inputs);
    ASSERT_EQ(contours.GetSize(), 3);
    AddResults(outlines, contours);
    ExpectDrawnInOrder(RenderMode(ID_FILL_TRIANGULATE), outlines);
}

TEST(FillScene, ShowsTheNestedInputsAndThreeHoleFreeContours) {
    const Image scene = RenderMode(ID_FILL_TRIANGULATE);
    // Four connecting edges, such as (0.3388, 0.795) to (0.445, 0.674), join the outer curve and
    // the two inner ones and cut the area between them into three pieces. Each connecting edge
    // belongs to two contours, which run along it in opposite directions, and shows the colour of
    // the one drawn first. The doubled vertex of FIRST_INNER is listed once, as a zero-length
    // segment adds nothing to the picture.
    ExpectPictureOf(scene, {{Colour::Red, Shifted(OUTER, -1.0)},
                            {Colour::Red, Shifted(FIRST_INNER, -1.0)},
                            {Colour::Red, Shifted(SECOND_INNER, -1.0)},
                            {Colour::Cyan,
                             {{0.3388, 0.795},
                              {0.8489, 0.9006},
                              {0.864, 0.6328},
                              {0.7558, 0.591},
                              {0.445, 0.674},
                              {0.3388, 0.795}}},
                            {Colour::White,
                             {{0.1423, 0.4252},
                              {0.3388, 0.795},
                              {0.445, 0.674},
                              {0.4476, 0.5563},
                              {0.6566, 0.4573},
                              {0.5857, 0.3321},
                              {0.3288, 0.5099},
                              {0.2182, 0.3864},
                              {0.1423, 0.4252}}},
                            {Colour::Magenta,
                             {{0.6566, 0.4573},
                              {0.7558, 0.591},
                              {0.864, 0.6328},
                              {0.6977, 0.1762},
                              {0.4672, 0.1574},
                              {0.2591, 0.0546},
                              {0.1423, 0.4252},
                              {0.2182, 0.3864},
                              {0.3045, 0.2029},
                              {0.3532, 0.3695},
                              {0.5857, 0.3321},
                              {0.6566, 0.4573}}}});
    ExpectHalves(scene, {Colour::Red}, {Colour::Cyan, Colour::White, Colour::Magenta});
    // Yellow is the palette's fourth entry, so a yellow pixel would mean a fourth contour.
    EXPECT_EQ(scene.Count(Colour::Yellow), 0);
}

}  // namespace
