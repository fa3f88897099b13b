/*
 * Turns loaded documents into the subcommands' results: text for the info and contains reports, a
 * document for the rest, with context shapes for pictures in some cases. Geometry is first pulled
 * out as a flat list of curves or as a region of rings without roles, then run through a library
 * operation and wrapped back into features. MapFeatures holds the loop over features, with
 * MapClosedCurves and MapRegions as adapters for those two forms, while CombineRegions merges each
 * whole document into one region. Triangulation stands apart and edits a document in place; its
 * failures go to result.error.
 */
#include "operations.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "kestrelle/curve_algorithms.h"
#include "kestrelle/point_in_curve.h"
#include "kestrelle/regions/fill_contours.h"
#include "kestrelle/regions/region_operations.h"
#include "kestrelle/triangulation/triangulation.h"
#include "progress.h"

namespace kestrelle::tool {

namespace {

using io::Document;
using io::Feature;
using io::Geometry;
using io::GeometryKind;

constexpr io::Colour kContextColour{160, 160, 160};
// Boxes farther apart than this cannot touch within the segment tolerance, so the
// pair is skipped without changing any result.
constexpr double kBoxSlack = 1e-6;

CCurveArray CurvesOf(const Geometry& geometry) {
    CCurveArray curves;
    io::CollectCurves(geometry, curves);
    return curves;
}

// Open curves are left out silently, and positions in the result count closed curves alone, so
// they can differ from positions in CurvesOf.
CCurveArray ClosedCurvesOf(const Geometry& geometry) {
    const CCurveArray all = CurvesOf(geometry);
    CCurveArray closed;
    for (int i = 0; i < all.GetSize(); ++i) {
        if (all.ElementAt(i).IsClosed()) closed.Add(all.ElementAt(i));
    }
    return closed;
}

// Joins the lists in feature order. With 2 closed curves in the first feature and 1 in the second,
// the latter gets index 2, which is the number RunContains prints for it.
CCurveArray ClosedCurvesOf(const Document& document) {
    CCurveArray closed;
    for (const Feature& feature : document.features) {
        closed.Append(ClosedCurvesOf(feature.geometry));
    }
    return closed;
}

// Positions in this list are the curve numbers RunCrossings reports. They run on across features:
// if the first feature gives 2 curves, the second feature's first curve is number 2.
CCurveArray CurvesOf(const Document& document) {
    CCurveArray curves;
    for (const Feature& feature : document.features) io::CollectCurves(feature.geometry, curves);
    return curves;
}

// True when the boxes overlap on both axes, give or take the slack; a gap on either axis is enough
// to reject. With a's right edge at x = 10, a box starting at 10.0000005 passes and one starting
// at 10.000002 does not. True does not prove contact, it only means the exact step has to run.
bool BoxesMayTouch(const CGeoBox& a, const CGeoBox& b) {
    return a.GetMinPoint().x <= b.GetMaxPoint().x + kBoxSlack &&
           b.GetMinPoint().x <= a.GetMaxPoint().x + kBoxSlack &&
           a.GetMinPoint().y <= b.GetMaxPoint().y + kBoxSlack &&
           b.GetMinPoint().y <= a.GetMaxPoint().y + kBoxSlack;
}

// Box i belongs to curve i. Callers index both arrays by the same number, so no curve may be left
// out or moved.
std::vector<CGeoBox> BoxesOf(const CCurveArray& curves) {
    std::vector<CGeoBox> boxes;
    for (int i = 0; i < curves.GetSize(); ++i) boxes.push_back(curves.ElementAt(i).GetBoundBox());
    return boxes;
}

// Result curves as a geometry: closed ones (of at least 4 vertices) become polygons
// of one ring, the rest lines; a mix becomes a collection of both.
Geometry GeometryOfCurves(const CCurveArray& curves, std::size_t& dropped) {
    Geometry polygons;
    polygons.kind = GeometryKind::MultiPolygon;
    Geometry lines;
    lines.kind = GeometryKind::MultiLineString;
    for (int i = 0; i < curves.GetSize(); ++i) {
        // A copy, because closing the ring below writes to the last vertex.
        CGeoCurve curve = curves.ElementAt(i);
        // Too short even for a line. The counter is added to and not reset, so one counter can
        // serve many calls.
        if (curve.GetPointCount() < 2) {
            ++dropped;
        } else if (curve.IsClosed() && curve.GetPointCount() >= 4) {
            // A ring repeats its first vertex exactly.
            curve.SetAt(curve.GetPointCount() - 1, curve.GetFirstPoint());
            polygons.polygons.AddPolygon(curve);
        } else {
            // Closed curves of 2 or 3 vertices also land here, being too short for a ring, which
            // needs three corners plus the repeated first one.
            lines.lines.push_back(curve);
        }
    }
    // An empty input ends here too and gives an empty MultiPolygon.
    if (lines.lines.empty()) return polygons;
    if (polygons.polygons.IsEmpty()) return lines;
    Geometry both;
    both.members = {std::move(polygons), std::move(lines)};
    return both;
}

// One feature per input feature, with the geometry made from the input's; features
// keep their properties and ids.
template <class MakeGeometry>
CommandResult MapFeatures(const Document& input, const char* label, bool showProgress,
                          MakeGeometry makeGeometry) {
    CommandResult result;
    result.document.form = io::DocumentForm::FeatureCollection;
    ProgressBar bar(label, showProgress);
    for (std::size_t i = 0; i < input.features.size(); ++i) {
        const Feature& feature = input.features[i];
        Feature mapped;
        // Called once per feature, in order and before this function returns, so the callable may
        // hold references to its creator's locals, as the one in MapClosedCurves does.
        mapped.geometry = makeGeometry(feature.geometry);
        mapped.properties = feature.properties;
        mapped.id = feature.id;
        result.document.features.push_back(std::move(mapped));
        bar.Update(i + 1, input.features.size());
    }
    return result;
}

// Runs a per-feature operation on the closed curves of each feature; features keep
// their properties and ids.
template <class Operation>
CommandResult MapClosedCurves(const Document& input, const char* label, bool showProgress,
                              Operation operation) {
    std::size_t dropped = 0;
    CommandResult result = MapFeatures(input, label, showProgress, [&](const Geometry& geometry) {
        // A local array for each call: the classic fill takes it by non-const reference, and the
        // input document must not change through it.
        CCurveArray curves = ClosedCurvesOf(geometry);
        CCurveArray output;
        operation(curves, output);
        return GeometryOfCurves(output, dropped);
    });
    // The count covers all features, so it is complete only after MapFeatures returns. One curve
    // dropped in the first feature and two in the third give a single warning that speaks of 3.
    if (dropped > 0) {
        result.warnings.push_back(std::to_string(dropped) +
                                  " result curve(s) of fewer than 2 vertices dropped");
    }
    return result;
}

// Every ring of the polygons of a geometry (collections walked in order) as one
// region; the rings' roles are left to the fill rule.
void CollectRegion(const Geometry& geometry, CGeoPolygonSet& region) {
    // Only the curve is passed on, not ring.role. A hole in an outer still comes out as a hole
    // under even-odd because it is nested, but under non-zero only if it winds against its outer.
    for (const GeoRing& ring : geometry.polygons.GetRings()) region.AddPolygon(ring.curve);
    for (const Geometry& member : geometry.members) CollectRegion(member, region);
}

CGeoPolygonSet RegionOf(const Geometry& geometry) {
    CGeoPolygonSet region;
    CollectRegion(geometry, region);
    return region;
}

// All features share one region, so polygons of different features meet under the fill rule. Two
// overlapping squares lose their overlap under even-odd and keep it under non-zero when both wind
// the same way.
CGeoPolygonSet RegionOf(const Document& document) {
    CGeoPolygonSet region;
    for (const Feature& feature : document.features) CollectRegion(feature.geometry, region);
    return region;
}

// Takes the region by value so that an operation's temporary result can be moved into the geometry
// without copying its rings.
Geometry GeometryOfRegion(CGeoPolygonSet region) {
    Geometry geometry;
    geometry.kind = GeometryKind::MultiPolygon;
    geometry.polygons = std::move(region);
    return geometry;
}

regions::FillRule FillRuleOf(const Invocation& invocation) {
    return invocation.nonZero ? regions::FillRule::NonZero : regions::FillRule::EvenOdd;
}

// Runs a region operation on each feature's polygons; features keep their
// properties and ids.
template <class Operation>
CommandResult MapRegions(const Document& input, const char* label, bool showProgress,
                         Operation operation) {
    // Each feature is a region of its own here, so polygons of different features do not affect
    // each other, unlike in CombineRegions.
    return MapFeatures(input, label, showProgress, [&](const Geometry& geometry) {
        return GeometryOfRegion(operation(RegionOf(geometry)));
    });
}

// Puts the document's curves, open ones included, into one grey unfilled shape. It appends, so the
// order of calls is the order of the shapes in the picture.
void AddContext(const Document& document, io::Picture& picture) {
    const CCurveArray curves = CurvesOf(document);
    io::PictureShape shape;
    shape.colour = kContextColour;
    shape.filled = false;
    for (int i = 0; i < curves.GetSize(); ++i) shape.curves.push_back(curves.ElementAt(i));
    picture.shapes.push_back(std::move(shape));
}

using RegionOperation = CGeoPolygonSet (*)(const CGeoPolygonSet&, const CGeoPolygonSet&,
                                           regions::FillRule);

// The region of all of A's polygons against that of all of B's: one feature, drawn
// over both inputs in pictures.
CommandResult CombineRegions(const Invocation& invocation, const std::vector<LoadedInput>& inputs,
                             RegionOperation operation) {
    CommandResult result;
    result.document.form = io::DocumentForm::FeatureCollection;
    Feature combined;
    // Both inputs must be present, since they are read by index. The feature gets no properties or
    // id, because it stems from two whole documents and not from one feature.
    combined.geometry = GeometryOfRegion(operation(
        RegionOf(inputs[0].document), RegionOf(inputs[1].document), FillRuleOf(invocation)));
    result.document.features.push_back(std::move(combined));
    AddContext(inputs[0].document, result.context);
    AddContext(inputs[1].document, result.context);
    return result;
}

// The sign comes from the role and not from the winding, so rings of either orientation count
// alike: a 10 by 10 outer with a 2 by 2 hole gives 100 - 4 = 96. Outers that overlap are both
// counted in full.
double PolygonArea(const CGeoPolygonSet& polygons) {
    double area = 0.0;
    for (const GeoRing& ring : polygons.GetRings()) {
        const double size = std::fabs(ring.curve.GetArea());
        area += ring.role == GeoRingRole::Outer ? size : -size;
    }
    return area;
}

// Adds the members' areas to the geometry's own, at any depth of nesting.
double DocumentArea(const Geometry& geometry) {
    double area = PolygonArea(geometry.polygons);
    for (const Geometry& member : geometry.members) area += DocumentArea(member);
    return area;
}

// The triangles of a polygon set, normalised first so that crossing and overlapping
// rings are read by the even-odd rule, each triangle a closed counter-clockwise
// ring. False with a message.
bool TriangulatePolygons(const CGeoPolygonSet& polygons, bool delaunay, CGeoPolygonSet& triangles,
                         std::string& error) {
    triangulation::TriangleMesh mesh;
    triangulation::TriangulationResult status;
    try {
        // TriangulateRegion reports its problems through status and throws only when memory runs
        // out, so the catch is there for Normalise. Running out of memory is not caught here and
        // passes through to the caller.
        status = triangulation::TriangulateRegion(
            regions::Normalise(polygons), mesh,
            delaunay ? triangulation::TriangulationQuality::ConstrainedDelaunay
                     : triangulation::TriangulationQuality::Plain);
    } catch (const std::invalid_argument& problem) {
        error = problem.what();
        return false;
    }
    if (!status.IsOk()) {
        error = status.message;
        return false;
    }
    for (int t = 0; t < mesh.GetTriangleCount(); ++t) {
        CGeoCurve triangle;
        // Runs to 3 inclusive, so that corner % 3 comes back to 0 and the ring closes on its first
        // vertex: triangle 1 reads indices 3, 4, 5 and 3 again.
        for (int corner = 0; corner <= 3; ++corner) {
            const int index = mesh.indices[static_cast<std::size_t>(3 * t + corner % 3)];
            triangle.AddPoint(mesh.vertices[static_cast<std::size_t>(index)]);
        }
        triangles.AddPolygon(triangle);
    }
    return true;
}

// Replaces the polygons of a geometry and of its members by their triangles; lines
// and points stay. False with a message.
bool ReplacePolygonsByTriangles(Geometry& geometry, bool delaunay, std::string& error) {
    // Geometries without polygons are passed over so that their kind survives; a line would
    // otherwise be relabelled as a MultiPolygon below.
    if (!geometry.polygons.IsEmpty()) {
        CGeoPolygonSet triangles;
        // The triangles are built apart and moved in only on success, so the geometry that fails
        // keeps its polygons. Members handled before it stay replaced.
        if (!TriangulatePolygons(geometry.polygons, delaunay, triangles, error)) return false;
        geometry.polygons = std::move(triangles);
        geometry.kind = GeometryKind::MultiPolygon;
    }
    for (Geometry& member : geometry.members) {
        if (!ReplacePolygonsByTriangles(member, delaunay, error)) return false;
    }
    return true;
}

// Every triangle of a geometry (already triangulated), one Polygon feature each.
void AddTriangleFeatures(const Geometry& geometry, std::vector<Feature>& features) {
    // Relies on each ring being one whole triangle, which holds after ReplacePolygonsByTriangles.
    // On an untouched polygon a hole would come out as a feature of its own.
    for (const GeoRing& ring : geometry.polygons.GetRings()) {
        Feature triangle;
        triangle.geometry.kind = GeometryKind::Polygon;
        triangle.geometry.polygons.AddPolygon(ring.curve);
        features.push_back(std::move(triangle));
    }
    for (const Geometry& member : geometry.members) {
        AddTriangleFeatures(member, features);
    }
}

// Triangulates the polygons of every feature in place. False with a message naming
// the feature.
bool TriangulateDocument(Document& document, bool delaunay, bool showProgress, std::string& error) {
    ProgressBar bar("triangulating", showProgress);
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        Feature& feature = document.features[i];
        // Features without geometry are skipped but still counted, so the number in the message is
        // the zero-based position in the document. The first failure ends the loop, with earlier
        // features already changed.
        if (feature.hasGeometry && !ReplacePolygonsByTriangles(feature.geometry, delaunay, error)) {
            error = "feature " + std::to_string(i) + " cannot be triangulated: " + error;
            return false;
        }
        bar.Update(i + 1, document.features.size());
    }
    return true;
}

std::string Line(const char* key, std::size_t value) {
    return std::string(key) + ": " + std::to_string(value) + "\n";
}

}  // namespace

// The element counts come from CountDocument, while curves, bounds and area are measured here.
// Open curves are the remainder: 5 curves with 3 closed leave 2.
CommandResult RunInfo(const Invocation&, std::vector<LoadedInput>& inputs, bool) {
    const Document& document = inputs.front().document;
    const io::DocumentCounts counts = io::CountDocument(document);
    const CCurveArray curves = CurvesOf(document);
    std::size_t closed = 0;
    CGeoBox bounds;
    for (int i = 0; i < curves.GetSize(); ++i) {
        const CGeoCurve& curve = curves.ElementAt(i);
        if (curve.IsClosed()) ++closed;
        // Bounds grow from curve vertices here and from collected points further down, so a
        // document holding just one of the two kinds still gets bounds.
        for (int j = 0; j < curve.GetPointCount(); ++j) bounds.AddPoint(curve.ElementAt(j));
    }
    double area = 0.0;
    std::vector<CGeoPoint> points;
    for (const Feature& feature : document.features) {
        area += DocumentArea(feature.geometry);
        io::CollectPoints(feature.geometry, points);
    }
    for (const CGeoPoint& point : points) bounds.AddPoint(point);
    CommandResult result;
    result.text = "file: " + inputs.front().name + "\n" + Line("features", counts.features) +
                  Line("points", counts.points) + Line("lines", counts.lines) +
                  Line("polygons", counts.polygons) + Line("rings", counts.rings) +
                  Line("holes", counts.holes) + Line("vertices", counts.vertices) +
                  Line("curves", static_cast<std::size_t>(curves.GetSize())) +
                  Line("closed curves", closed) +
                  Line("open curves", static_cast<std::size_t>(curves.GetSize()) - closed);
    result.text += "bounds: ";
    // A box that received no point is not valid, so a document without coordinates prints "none"
    // in place of numbers.
    if (bounds.IsValid()) {
        result.text += io::ShortestNumber(bounds.GetMinPoint().x) + " " +
                       io::ShortestNumber(bounds.GetMinPoint().y) + " " +
                       io::ShortestNumber(bounds.GetMaxPoint().x) + " " +
                       io::ShortestNumber(bounds.GetMaxPoint().y) + "\n";
    } else {
        result.text += "none\n";
    }
    result.text += "area: " + io::ShortestNumber(area) + "\n";
    return result;
}

CommandResult RunContains(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                          bool showProgress) {
    const CCurveArray curves = ClosedCurvesOf(inputs.front().document);
    std::vector<CGeoPoint> points;
    if (invocation.hasPoint) {
        points.push_back(invocation.point);
    } else {
        // Points come from the last input, which is also the one that supplies the curves when
        // just one was loaded.
        for (const Feature& feature : inputs.back().document.features) {
            io::CollectPoints(feature.geometry, points);
        }
    }
    CommandResult result;
    // The run goes on without curves, and every point is then reported as outside.
    if (curves.GetSize() == 0) result.warnings.push_back("no closed curves to test against");
    // Curve by curve, all points at once: each curve's segment index is built once.
    std::vector<std::string> inside(points.size());
    ProgressBar bar("testing points", showProgress);
    const int count = static_cast<int>(points.size());
    for (int j = 0; j < curves.GetSize(); ++j) {
        CGrowArray<bool> answers;
        ContainsPoints(curves.ElementAt(j), points.data(), count, answers);
        for (int i = 0; i < count; ++i) {
            if (answers.ElementAt(i))
                inside[static_cast<std::size_t>(i)] += " " + std::to_string(j);
        }
        bar.Update(static_cast<std::size_t>(j + 1), static_cast<std::size_t>(curves.GetSize()));
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        result.text += io::ShortestNumber(points[i].x) + " " + io::ShortestNumber(points[i].y) +
                       (inside[i].empty() ? ": outside\n" : ": inside" + inside[i] + "\n");
    }
    return result;
}

CommandResult RunCrossings(const Invocation&, std::vector<LoadedInput>& inputs, bool showProgress) {
    const CCurveArray a = CurvesOf(inputs[0].document);
    const CCurveArray b = CurvesOf(inputs[1].document);
    const std::vector<CGeoBox> boxesA = BoxesOf(a);
    const std::vector<CGeoBox> boxesB = BoxesOf(b);
    CommandResult result;
    result.document.form = io::DocumentForm::FeatureCollection;
    AddContext(inputs[0].document, result.context);
    AddContext(inputs[1].document, result.context);
    ProgressBar bar("finding crossings", showProgress);
    for (int i = 0; i < a.GetSize(); ++i) {
        for (int j = 0; j < b.GetSize(); ++j) {
            // Two documents of 100 curves make 10000 pairs; the box test spares the copy and the
            // exact intersection for those lying apart.
            if (!BoxesMayTouch(boxesA[static_cast<std::size_t>(i)],
                               boxesB[static_cast<std::size_t>(j)])) {
                continue;
            }
            // A fresh copy for each pair, because InsertIntersections adds vertices to it. Reusing
            // one copy would carry the contacts with one curve of b into the test against the
            // next.
            CGeoCurve cut = a.ElementAt(i);
            CIntArray vertices;
            CIntArray segments;
            cut.InsertIntersections(b.ElementAt(j), vertices, segments);
            for (int k = 0; k < vertices.GetSize(); ++k) {
                Feature crossing;
                crossing.geometry.kind = GeometryKind::Point;
                // The indices refer to cut with its inserted vertices, so the point must be read
                // from cut and not from the curve in a.
                crossing.geometry.points.push_back(cut.GetPoint(vertices.GetAt(k)));
                // One feature per contact: curves 2 and 0 meeting twice give two features, both
                // with {"a":2,"b":0}.
                crossing.properties =
                    "{\"a\":" + std::to_string(i) + ",\"b\":" + std::to_string(j) + "}";
                result.document.features.push_back(std::move(crossing));
            }
        }
        bar.Update(static_cast<std::size_t>(i + 1), static_cast<std::size_t>(a.GetSize()));
    }
    return result;
}

CommandResult RunSubtract(const Invocation&, std::vector<LoadedInput>& inputs, bool showProgress) {
    const CCurveArray subtrahends = ClosedCurvesOf(inputs[1].document);
    // Computed once, as the subtrahends do not change. The box of the curve being cut is taken
    // anew in the inner loop, because an earlier Subtract may have changed it.
    const std::vector<CGeoBox> boxes = BoxesOf(subtrahends);
    CommandResult result = MapClosedCurves(
        inputs[0].document, "subtracting", showProgress,
        [&](const CCurveArray& curves, CCurveArray& output) {
            for (int i = 0; i < curves.GetSize(); ++i) {
                CGeoCurve curve = curves.ElementAt(i);
                for (int j = 0; j < subtrahends.GetSize(); ++j) {
                    // Apart curves have no contact, which Subtract leaves unchanged anyway.
                    if (!BoxesMayTouch(curve.GetBoundBox(), boxes[static_cast<std::size_t>(j)])) {
                        continue;
                    }
                    // Works on what the earlier subtrahends left, so the cuts add up in one curve.
                    curve.Subtract(subtrahends.ElementAt(j));
                }
                // Added even when little is left; a remainder of fewer than 2 vertices is then
                // dropped and counted by GeometryOfCurves.
                output.Add(curve);
            }
        });
    // Only the second input is context, since what remains of the first is the result itself.
    AddContext(inputs[1].document, result.context);
    return result;
}

CommandResult RunSplit(const Invocation&, std::vector<LoadedInput>& inputs, bool showProgress) {
    return MapClosedCurves(inputs.front().document, "splitting", showProgress,
                           [](const CCurveArray& curves, CCurveArray& output) {
                               for (int i = 0; i < curves.GetSize(); ++i) {
                                   const CGeoCurve& curve = curves.ElementAt(i);
                                   // Fewer than two contacts: no crossing to split at.
                                   CGeoCurve probe = curve;
                                   CIntArray contacts;
                                   if (probe.InsertSelfIntersections(contacts) < 2) {
                                       // Passes on the curve itself and not the probe, which may
                                       // have gained vertices during the count.
                                       output.Add(curve);
                                   } else {
                                       curve.SplitSelfIntersections(output);
                                   }
                               }
                           });
}

CommandResult RunFill(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                      bool showProgress) {
    // The classic way takes closed curves and returns before the fill rule is read, so nonZero has
    // no effect on it. The other way takes polygon rings and obeys the rule.
    if (invocation.classic) {
        return MapClosedCurves(
            inputs.front().document, "building fill contours", showProgress,
            [](CCurveArray& curves, CCurveArray& output) { BuildFillContours(output, curves); });
    }
    const regions::FillRule rule = FillRuleOf(invocation);
    return MapRegions(
        inputs.front().document, "building fill contours", showProgress,
        [rule](const CGeoPolygonSet& region) { return regions::FillContours(region, rule); });
}

// Overlaps are resolved within a feature only; two features covering the same ground both keep it.
CommandResult RunNormalise(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                           bool showProgress) {
    const regions::FillRule rule = FillRuleOf(invocation);
    return MapRegions(
        inputs.front().document, "normalising", showProgress,
        [rule](const CGeoPolygonSet& region) { return regions::Normalise(region, rule); });
}

// A is the first input and B the second. Of the four operations run through CombineRegions, this
// is the one where swapping them changes the region.
CommandResult RunDifference(const Invocation& invocation, std::vector<LoadedInput>& inputs, bool) {
    return CombineRegions(invocation, inputs, regions::Difference);
}

CommandResult RunIntersection(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                              bool) {
    return CombineRegions(invocation, inputs, regions::Intersection);
}

CommandResult RunUnion(const Invocation& invocation, std::vector<LoadedInput>& inputs, bool) {
    return CombineRegions(invocation, inputs, regions::Union);
}

CommandResult RunXor(const Invocation& invocation, std::vector<LoadedInput>& inputs, bool) {
    return CombineRegions(invocation, inputs, regions::SymmetricDifference);
}

CommandResult RunDraw(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                      bool showProgress) {
    CommandResult result;
    // Moved to spare a copy, which leaves the input's document spent; triangulation below then
    // changes the result's own document.
    result.document = std::move(inputs.front().document);
    if (invocation.fillTriangles) {
        // On failure the message is in result.error and the document may be partly triangles, so
        // the error has to be looked at before the document is used.
        TriangulateDocument(result.document, invocation.delaunay, showProgress, result.error);
    }
    return result;
}

CommandResult RunTriangulate(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                             bool showProgress) {
    CommandResult result;
    Document& input = inputs.front().document;
    // On failure the result carries the message and no features, though earlier features of the
    // input may already be triangles.
    if (!TriangulateDocument(input, invocation.delaunay, showProgress, result.error)) {
        return result;
    }
    result.document.form = io::DocumentForm::FeatureCollection;
    // Only triangles go out: lines and points stay behind, and the new features take over no
    // properties or id from the feature they were cut from.
    for (const Feature& feature : input.features) {
        if (feature.hasGeometry) AddTriangleFeatures(feature.geometry, result.document.features);
    }
    return result;
}

}  // namespace kestrelle::tool
