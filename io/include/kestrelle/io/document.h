// The document model that GeoJSON and WKT files are read into and written from.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "kestrelle/geo_curve.h"
#include "kestrelle/geo_polygon.h"

namespace kestrelle::io {

/// The seven geometry kinds that GeoJSON and WKT share.
enum class GeometryKind {
    Point,
    MultiPoint,
    LineString,
    MultiLineString,
    Polygon,
    MultiPolygon,
    GeometryCollection
};

/// The GeoJSON type name of a kind ("MultiPolygon"); WKT uses it in capitals.
const char* GeometryKindName(GeometryKind kind);

/// One geometry. Only the member that fits its kind is used:
/// - Point, MultiPoint: `points` (a Point holds one point, or none when empty);
/// - LineString, MultiLineString: `lines` (a LineString holds one line, or none when empty);
/// - Polygon, MultiPolygon: `polygons` (a Polygon holds one polygon, or none when empty);
///   every ring is closed: its last vertex repeats its first exactly;
/// - GeometryCollection: `members`.
/// A geometry with nothing in its member is the kind's empty geometry.
struct Geometry {
    GeometryKind kind = GeometryKind::GeometryCollection;  ///< Which member is used.
    std::vector<CGeoPoint> points;                         ///< Point, MultiPoint.
    std::vector<CGeoCurve> lines;                          ///< LineString, MultiLineString.
    CGeoPolygonSet polygons;                               ///< Polygon, MultiPolygon.
    std::vector<Geometry> members;                         ///< GeometryCollection.
};

/// A feature: a geometry (or none, GeoJSON's null geometry) with its properties and
/// identifier kept as the raw JSON text of the file they came from.
struct Feature {
    bool hasGeometry = true;  ///< False for a null geometry; `geometry` is then unused.
    Geometry geometry;        ///< The feature's geometry.
    /// The raw JSON of the "properties" member (an object, or "null"); empty when absent.
    std::string properties;
    /// The raw JSON of the "id" member; empty when absent.
    std::string id;
};

/// What the top level of a file was, so that it is written back in the same form.
enum class DocumentForm { FeatureCollection, Feature, Geometry };

/// The contents of one file: its features in file order. A file that holds a bare
/// geometry (every WKT file, or a GeoJSON geometry object) has one feature per
/// geometry, with no properties.
struct Document {
    DocumentForm form = DocumentForm::FeatureCollection;  ///< The top level to write back.
    std::vector<Feature> features;                        ///< In file order.
};

/// Counts over a document, as the `info` report shows them.
struct DocumentCounts {
    std::size_t features = 0;  ///< Features of the document.
    std::size_t points = 0;    ///< Points of Point and MultiPoint geometries.
    std::size_t lines = 0;     ///< Lines of LineString and MultiLineString geometries.
    std::size_t polygons = 0;  ///< Polygons, each with one outer ring.
    std::size_t rings = 0;     ///< Outer rings and holes.
    std::size_t holes = 0;     ///< Rings that are holes.
    /// Every stored vertex: points, line vertices and ring vertices (closing ones included).
    std::size_t vertices = 0;
};

/// Counts the features, points, lines, polygons, rings, holes and vertices of a document.
DocumentCounts CountDocument(const Document& document);

/// Appends every curve of a geometry (lines and rings, collections walked in order).
void CollectCurves(const Geometry& geometry, CCurveArray& curves);

/// Appends every point of a geometry (collections walked in order).
void CollectPoints(const Geometry& geometry, std::vector<CGeoPoint>& points);

/// The shortest text that reads back to exactly this double ("0.1", "-0", "1e+300").
std::string ShortestNumber(double value);

/// Where a problem was found in a text: 1-based line and column (in bytes).
struct TextLocation {
    std::size_t line = 1;    ///< 1 for the first line.
    std::size_t column = 1;  ///< 1 for the first byte of a line.
};

/// The location of a byte offset in a text; offsets past the end give the end.
TextLocation LocateOffset(const char* text, std::size_t size, std::size_t offset);

/// Called now and then during long work with the amount done and the total
/// (bytes while reading, features while writing).
using ProgressCallback = std::function<void(std::size_t done, std::size_t total)>;

/// How a reader treats what it can repair, and whom it tells how far it got.
struct ReadOptions {
    /// Turns every warning into an error: the read fails at the first one.
    bool strict = false;
    /// Told the bytes read so far after each feature; may be empty.
    ProgressCallback progress;
};

/// The outcome of reading a file. On failure `document` is empty and `error` says
/// where (line and column) and what was expected; on success `warnings` lists what
/// was repaired, each naming where it was first seen.
struct ReadResult {
    bool ok = false;                    ///< The whole text was read.
    Document document;                  ///< What was read; empty on failure.
    std::vector<std::string> warnings;  ///< What was repaired, "line L, column C: ...".
    std::string error;                  ///< On failure: "line L, column C: expected ...".
};

/// The outcome of writing a file: its text and what could not be kept.
struct WriteResult {
    std::string text;                   ///< The file's contents.
    std::vector<std::string> warnings;  ///< What the format could not keep.
};

}  // namespace kestrelle::io
