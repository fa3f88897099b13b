/*
 * Reads GeoJSON in two passes and writes it by appending to one string. The text is first checked
 * as a whole, then walked with simdjson's on-demand parser, whose values share one cursor: a value
 * is finished with before the next is asked for, and error places are read from that cursor.
 * Control descends from the top-level object through features and geometries to positions, and a
 * problem at any depth leaves as a ReadError that RunReader turns into the failed result. Writing
 * picks the top level first, then nests features and geometries, with CoordinateWriter laying out
 * the coordinate arrays.
 */
#include "kestrelle/io/geojson.h"

#include <simdjson.h>

#include <array>
#include <utility>

#include "format_support.h"
#include "json_check.h"

namespace kestrelle::io {

namespace {

using detail::ReadError;
using detail::Repair;
namespace ondemand = simdjson::ondemand;

// KindOf searches this list, so a kind left out of it could be written but would be rejected as an
// unknown type on reading.
constexpr std::array<GeometryKind, 7> kAllKinds = {GeometryKind::Point,
                                                   GeometryKind::MultiPoint,
                                                   GeometryKind::LineString,
                                                   GeometryKind::MultiLineString,
                                                   GeometryKind::Polygon,
                                                   GeometryKind::MultiPolygon,
                                                   GeometryKind::GeometryCollection};

// Strips the four white-space characters of JSON. RawMember needs it because its slice runs up to
// the next token.
std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Reads one GeoJSON text with simdjson's on-demand parser. Members are looked up by
// name, so they may come in any order; coordinates are read by the nesting their
// type asks for, which makes a wrong nesting an error at the place it occurs.
class GeoJsonReader {
  public:
    GeoJsonReader(std::string_view text, const ReadOptions& options,
                  detail::Diagnostics& diagnostics)
        : m_json(text), m_options(options), m_diagnostics(diagnostics) {}

    void Read(Document& document) {
        CheckWholeText();
        ondemand::object root = Take(m_document.get_object(), "a GeoJSON object");
        // Kept from here on because the cursor will have moved past the type by the time KindOf
        // may reject it.
        std::size_t typeAt = 0;
        const std::string_view type = ReadType(root, typeAt);
        if (type == "FeatureCollection") {
            document.form = DocumentForm::FeatureCollection;
            ReadFeatures(root, document.features);
        } else if (type == "Feature") {
            document.form = DocumentForm::Feature;
            document.features.push_back(ReadFeatureMembers(root));
        } else {
            // Whatever is neither a collection nor a feature is taken for a geometry; KindOf then
            // rejects an unknown name at the place of its type string.
            document.form = DocumentForm::Geometry;
            Feature feature;
            feature.geometry = ReadGeometryMembers(root, type, typeAt);
            document.features.push_back(std::move(feature));
        }
    }

  private:
    // A strict first pass: a malformed, truncated or empty text fails here, at its
    // place, before any feature is read; the on-demand parser then only meets valid
    // JSON, which is what it is built for.
    void CheckWholeText() {
        detail::JsonProblem problem;
        if (!detail::CheckJson(m_json, problem)) {
            throw ReadError(problem.offset, problem.emptyText
                                                ? "the file is empty: expected a GeoJSON object"
                                                : "malformed JSON: " + problem.message);
        }
        // iterate only indexes the structure; values are parsed as they are asked for. The
        // document keeps referring to m_parser and m_json, so both have to outlive it.
        Require(m_parser.iterate(m_json).get(m_document), "a GeoJSON object");
    }

    // The byte offset of the parser's next token (the end when it has none).
    std::size_t Offset() {
        const char* at = nullptr;
        // The location is a pointer into m_json, so its distance from data() is the offset. There
        // is none once the cursor has passed the last token.
        if (m_document.current_location().get(at) != simdjson::SUCCESS) return m_json.size();
        return static_cast<std::size_t>(at - m_json.data());
    }

    [[noreturn]] void Fail(std::size_t offset, const std::string& expected) {
        throw ReadError(offset, "expected " + expected);
    }

    // Messages are made only on failure: reading stays free of allocations.
    void Require(simdjson::error_code error, const char* expected) {
        if (error != simdjson::SUCCESS) FailOn(error, expected);
    }

    [[noreturn]] void FailOn(simdjson::error_code error, const std::string& expected) {
        // No case needs a break, since Fail and the throws do not return. A wrong type or a
        // missing member is valid JSON of the wrong shape, so its message says just what was
        // expected; the default adds the parser's own error text.
        switch (error) {
            case simdjson::INCORRECT_TYPE:
            case simdjson::NO_SUCH_FIELD:
                Fail(Offset(), expected);
            case simdjson::NUMBER_ERROR:
                Fail(Offset(), expected + " (not a valid or finite number)");
            case simdjson::EMPTY:
                throw ReadError(0, "the file is empty: expected " + expected);
            default:
                throw ReadError(Offset(), std::string("malformed JSON (") +
                                              simdjson::error_message(error) + "): expected " +
                                              expected);
        }
    }

    // Turns simdjson's value-or-error result into a plain value or a ReadError at the cursor. That
    // lets calls nest, as in Take(Take(element).get_object()): the first step that fails ends the
    // read with its own message.
    template <class T>
    T Take(simdjson::simdjson_result<T>&& result, const char* expected) {
        T value{};
        Require(std::move(result).get(value), expected);
        return value;
    }

    ondemand::value Member(ondemand::object& object, std::string_view name) {
        ondemand::value value;
        // The search runs forward from the cursor and wraps round to the object's start, so
        // members in the expected order are found without going back. Of repeated names, the first
        // one met from the cursor counts.
        const simdjson::error_code found = object.find_field_unordered(name).get(value);
        if (found != simdjson::SUCCESS) FailOn(found, "a \"" + std::string(name) + "\" member");
        return value;
    }

    // The "type" member's value, and where it is.
    std::string_view ReadType(ondemand::object& object, std::size_t& at) {
        ondemand::value type = Member(object, "type");
        // Taken before get_string moves the cursor on, so it points at the type string itself.
        at = Offset();
        // The view points into the parser's string buffer, which stays valid until the next
        // iterate, so callers may use it after reading other members.
        return Take(type.get_string(), "a string as \"type\"");
    }

    void ReadFeatures(ondemand::object& collection, std::vector<Feature>& features) {
        ondemand::array list = Take(Member(collection, "features").get_array(),
                                    "an array of features as \"features\"");
        for (auto element : list) {
            ondemand::object object =
                Take(Take(std::move(element), "a feature").get_object(), "a Feature object");
            std::size_t at = 0;
            // A bare geometry or a nested FeatureCollection in the list is an error, placed at its
            // type string.
            if (ReadType(object, at) != "Feature") Fail(at, "a Feature object");
            features.push_back(ReadFeatureMembers(object));
            // The cursor's place stands for the bytes done. It depends on where the last member
            // lookup ended, so it is a measure of progress, not the exact end of the feature.
            if (m_options.progress) m_options.progress(Offset(), m_json.size());
        }
    }

    Feature ReadFeatureMembers(ondemand::object& object) {
        Feature feature;
        ondemand::value geometry;
        const simdjson::error_code found = object.find_field_unordered("geometry").get(geometry);
        // is_null moves the cursor only when the value is null, so a geometry object can still be
        // read from the same value below.
        if (found == simdjson::NO_SUCH_FIELD ||
            (found == simdjson::SUCCESS && geometry.is_null())) {
            feature.hasGeometry = false;
        } else {
            Require(found, "a \"geometry\" member");
            ondemand::object geometryObject =
                Take(geometry.get_object(), "a geometry object or null as \"geometry\"");
            std::size_t at = 0;
            const std::string_view type = ReadType(geometryObject, at);
            feature.geometry = ReadGeometryMembers(geometryObject, type, at);
        }
        // Looked up only after the geometry has been read to its end, because both lookups move
        // the cursor that the geometry's values depend on.
        feature.properties = RawMember(object, "properties");
        feature.id = RawMember(object, "id");
        return feature;
    }

    // The raw text of a member's value, checked to be well-formed JSON; empty when absent.
    std::string RawMember(ondemand::object& object, std::string_view name) {
        ondemand::value value;
        const simdjson::error_code found = object.find_field_unordered(name).get(value);
        // The empty string marks absence without ambiguity: a member that is present has at least
        // one character of raw text, as even an empty string value is written with two quotes.
        if (found == simdjson::NO_SUCH_FIELD) return {};
        if (found != simdjson::SUCCESS) FailOn(found, "a \"" + std::string(name) + "\" member");
        const std::size_t start = Offset();
        // Called for where it leaves the cursor as well as for the check: on the token after the
        // value. In {"id": 7 , "a": 1} the cursor goes from the 7 to the comma, the slice is "7 "
        // and trimming leaves "7". Spelling is kept, so 1.0 stays 1.0.
        Validate(value);
        const std::size_t end = Offset();
        return std::string(TrimRight(std::string_view(m_json.data() + start, end - start)));
    }

    // Walks a value to its end, so that malformed JSON anywhere inside it fails.
    void Validate(ondemand::value value) {
        // Recurses one level for each nested object or array. The decoded values are dropped; what
        // matters is that each is consumed, which moves the cursor to the end of the whole value.
        switch (Take(value.type(), "a JSON value")) {
            case ondemand::json_type::object:
                for (auto field : Take(value.get_object(), "an object")) {
                    Validate(Take(std::move(field), "an object member").value());
                }
                break;
            case ondemand::json_type::array:
                for (auto element : Take(value.get_array(), "an array")) {
                    Validate(Take(std::move(element), "an array element"));
                }
                break;
            case ondemand::json_type::number:
                // Numbers have to fit a double even where only their text is kept: 1e999 inside
                // "properties" fails the read.
                Take(value.get_double(), "a number");
                break;
            case ondemand::json_type::string:
                Take(value.get_string(), "a string");
                break;
            case ondemand::json_type::boolean:
                Take(value.get_bool(), "true or false");
                break;
            case ondemand::json_type::null:
                // The type is judged by the first character, so the whole word is confirmed here.
                if (!Take(value.is_null(), "null")) Fail(Offset(), "null");
                break;
        }
    }

    // The match is exact, so "point" or "POINT" is an unknown type. No return follows the loop
    // because Fail does not return.
    GeometryKind KindOf(std::string_view type, std::size_t at) {
        for (GeometryKind kind : kAllKinds) {
            if (type == GeometryKindName(kind)) return kind;
        }
        Fail(at,
             "a geometry type (Point, MultiPoint, LineString, MultiLineString, Polygon, "
             "MultiPolygon or GeometryCollection), found \"" +
                 std::string(type) + "\"");
    }

    // The type comes from the caller, because Read needs it before it knows whether the object is
    // a geometry at all. The other callers read it the same way, so typeAt always belongs to this
    // object.
    Geometry ReadGeometryMembers(ondemand::object& object, std::string_view type,
                                 std::size_t typeAt) {
        Geometry geometry;
        geometry.kind = KindOf(type, typeAt);
        if (geometry.kind == GeometryKind::GeometryCollection) {
            ondemand::array list = Take(Member(object, "geometries").get_array(),
                                        "an array of geometries as \"geometries\"");
            for (auto element : list) {
                ondemand::object member =
                    Take(Take(std::move(element), "a geometry").get_object(), "a geometry object");
                std::size_t at = 0;
                const std::string_view memberType = ReadType(member, at);
                geometry.members.push_back(ReadGeometryMembers(member, memberType, at));
            }
            // Returns before the lookup below, since a collection has no "coordinates" and would
            // fail there.
            return geometry;
        }
        ondemand::value coordinates = Member(object, "coordinates");
        ReadCoordinates(coordinates, geometry);
        return geometry;
    }

    void ReadCoordinates(ondemand::value coordinates, Geometry& geometry) {
        switch (geometry.kind) {
            case GeometryKind::Point: {
                CGeoPoint point;
                // For an empty array nothing is stored, and a Point geometry without points is the
                // empty Point.
                if (ReadPosition(coordinates, point, true)) geometry.points.push_back(point);
                break;
            }
            case GeometryKind::MultiPoint:
                for (auto element : List(coordinates, "an array of positions")) {
                    CGeoPoint point;
                    // The result needs no test: when empty positions are not allowed, ReadPosition
                    // returns true or throws.
                    ReadPosition(Take(std::move(element), "a position"), point, false);
                    geometry.points.push_back(point);
                }
                break;
            case GeometryKind::LineString: {
                CGeoCurve line = ReadPositions(coordinates);
                // An empty LineString is stored as no line at all, which is how the model tells it
                // from a line with vertices.
                if (line.GetPointCount() > 0) geometry.lines.push_back(std::move(line));
                break;
            }
            case GeometryKind::MultiLineString:
                for (auto element : List(coordinates, "an array of lines")) {
                    // An empty line is kept here, so [[],[[0,0],[1,1]]] gives two lines, the first
                    // without vertices.
                    geometry.lines.push_back(ReadPositions(Take(std::move(element), "a line")));
                }
                break;
            case GeometryKind::Polygon:
                // False means no rings, which leaves the set empty: already the model's empty
                // Polygon.
                ReadPolygon(coordinates, geometry.polygons);
                break;
            case GeometryKind::MultiPolygon:
                for (auto element : List(coordinates, "an array of polygons")) {
                    // Noted first, since reading the polygon moves the cursor past it and the
                    // warning should point at its start.
                    const std::size_t at = Offset();
                    if (!ReadPolygon(Take(std::move(element), "a polygon"), geometry.polygons)) {
                        // A polygon enters the set with its outer ring, so one without rings has
                        // nothing to be stored as. Its neighbours are kept.
                        m_diagnostics.Warn(Repair::DroppedEmptyMember, at);
                    }
                }
                break;
            // Not reached, as ReadGeometryMembers returns earlier for collections; it keeps the
            // switch complete.
            case GeometryKind::GeometryCollection:
                break;
        }
    }

    ondemand::array List(ondemand::value value, const char* expected) {
        return Take(value.get_array(), expected);
    }

    // Reads [x, y, ...]; an empty array is an empty point where allowed.
    bool ReadPosition(ondemand::value value, CGeoPoint& point, bool mayBeEmpty) {
        // Kept for the error about too few numbers, which is found only after the cursor has left
        // the position.
        const std::size_t at = Offset();
        double xy[2] = {0.0, 0.0};
        std::size_t count = 0;
        for (auto element : List(value, "a position [x, y]")) {
            const std::size_t numberAt = Offset();
            const double number =
                Take(Take(std::move(element), "a number").get_double(), "a number in the position");
            detail::RequireFinite(number, numberAt);
            if (count < 2) {
                xy[count] = number;
            } else if (count == 2) {
                // Only the third number warns, so a position counts as one repair however long it
                // is. For [1,2,3,4] the 1 and 2 are stored, the 3 warns and the 4 is just counted,
                // though it still has to be a finite number.
                m_diagnostics.Warn(Repair::DroppedCoordinate, numberAt);
            }
            ++count;
        }
        // Tested before the minimum of two, or an empty Point would be an error. [5] has one
        // number and fails below either way.
        if (count == 0 && mayBeEmpty) return false;
        if (count < 2) Fail(at, "a position of at least two numbers [x, y]");
        point = CGeoPoint(xy[0], xy[1]);
        return true;
    }

    // Sets no minimum length: FinishRing enforces one for rings, while a line may have any number
    // of positions, even none.
    CGeoCurve ReadPositions(ondemand::value value) {
        CGeoCurve curve;
        for (auto element : List(value, "an array of positions")) {
            CGeoPoint point;
            ReadPosition(Take(std::move(element), "a position"), point, false);
            curve.AddPoint(point);
        }
        return curve;
    }

    // Appends one polygon (outer ring, then holes); false for a polygon without rings.
    bool ReadPolygon(ondemand::value value, CGeoPolygonSet& polygons) {
        // Stays -1 until the first ring is stored, so it both tells the outer ring from the holes
        // and says at the end whether there was any ring.
        int polygon = -1;
        for (auto element : List(value, "an array of rings")) {
            ondemand::value ringValue = Take(std::move(element), "a ring");
            const std::size_t at = Offset();
            CGeoCurve ring = ReadPositions(ringValue);
            // Has to come before the ring is stored, so that the set receives closed rings.
            // [[0,0],[1,0],[1,1]] gets [0,0] again as its fourth position, with a warning, or ends
            // a strict read.
            detail::FinishRing(ring, at, m_diagnostics);
            if (polygon < 0) {
                polygon = polygons.AddPolygon(ring);
            } else {
                polygons.AddHole(polygon, ring);
            }
        }
        return polygon >= 0;
    }

    // A copy of the text, because simdjson may read a little beyond the end and padded_string
    // provides the room. It has the same bytes in the same places, so offsets into it hold for the
    // caller's text too.
    simdjson::padded_string m_json;
    // This and the diagnostics are held by reference, so the reader must not outlive the call that
    // made it.
    const ReadOptions& m_options;
    detail::Diagnostics& m_diagnostics;
    ondemand::parser m_parser;
    // Declared after the parser and the text it refers to, and so destroyed before them.
    ondemand::document m_document;
};

// GeoJSON's coordinates: [x,y] positions in JSON arrays.
struct GeoJsonSyntax {
    // Also written for a Point without a point, which ReadPosition accepts back as the empty
    // Point.
    static constexpr std::string_view kEmpty = "[]";
    static constexpr char kOpen = '[';
    static constexpr char kClose = ']';
    static constexpr char kSeparator = ',';
    static void AppendPosition(std::string& out, const CGeoPoint& point) {
        out += '[';
        detail::AppendNumber(out, point.x);
        out += ',';
        detail::AppendNumber(out, point.y);
        out += ']';
    }
    // CoordinateWriter asks for points and vertices separately because formats may bracket them
    // differently; in GeoJSON both are a plain position.
    static void AppendPoint(std::string& out, const CGeoPoint& point) {
        AppendPosition(out, point);
    }
};

// A collection holds its members under "geometries", any other kind its
// coordinates under "coordinates".
void AppendGeometry(std::string& out, const Geometry& geometry) {
    out += "{\"type\":\"";
    out += GeometryKindName(geometry.kind);
    out += geometry.kind == GeometryKind::GeometryCollection ? "\",\"geometries\":"
                                                             : "\",\"coordinates\":";
    // For a collection the writer adds brackets and commas and calls back for each member, so the
    // recursion follows the nesting. A line through (0,0) and (1,2) comes out as
    // {"type":"LineString","coordinates":[[0,0],[1,2]]}.
    detail::CoordinateWriter<GeoJsonSyntax>(out).AppendCoordinates(
        geometry, [&](const Geometry& member) { AppendGeometry(out, member); });
    out += '}';
}

// The id and properties go out as they are, so each has to be empty or one valid JSON value.
// ReadGeoJson ensures that for what it reads; code that fills them itself must do the same. An
// empty id drops the member, while empty properties become null.
void AppendFeature(std::string& out, const Feature& feature) {
    out += "{\"type\":\"Feature\"";
    if (!feature.id.empty()) {
        out += ",\"id\":";
        out += feature.id;
    }
    out += ",\"geometry\":";
    if (feature.hasGeometry) {
        AppendGeometry(out, feature.geometry);
    } else {
        out += "null";
    }
    out += ",\"properties\":";
    out += feature.properties.empty() ? std::string("null") : feature.properties;
    out += '}';
}

}  // namespace

ReadResult ReadGeoJson(std::string_view text, const ReadOptions& options) {
    // The reader lives for this one call. Features stored before an error do not reach the caller,
    // as RunReader replaces the document on failure.
    return detail::RunReader(text, options, [&](Document& document, detail::Diagnostics& d) {
        GeoJsonReader(text, options, d).Read(document);
    });
}

std::string WriteGeoJson(const Document& document, const ProgressCallback& progress) {
    std::string out;
    const std::size_t total = document.features.size();
    // A single feature or geometry stays one; a document that came to hold more or
    // fewer is written as a collection so that nothing is lost. A bare geometry is
    // written as a feature when it has gained properties.
    const bool single = document.form != DocumentForm::FeatureCollection && total == 1;
    if (!single) {
        out += "{\"type\":\"FeatureCollection\",\"features\":[";
        for (std::size_t i = 0; i < total; ++i) {
            // The line break goes before each feature, so the comma ends the previous line and the
            // last feature has none after it.
            out += i > 0 ? ",\n" : "\n";
            AppendFeature(out, document.features[i]);
            if (progress) progress(i + 1, total);
        }
        out += "\n]}\n";
        return out;
    }
    // There is exactly one feature here, since every other count was written as a collection
    // above.
    const Feature& feature = document.features.front();
    // A null geometry has no bare form, and an id would be lost with one, so either makes it a
    // Feature.
    const bool bareGeometry = document.form == DocumentForm::Geometry && feature.hasGeometry &&
                              feature.properties.empty() && feature.id.empty();
    if (bareGeometry) {
        AppendGeometry(out, feature.geometry);
    } else {
        AppendFeature(out, feature);
    }
    out += '\n';
    return out;
}

}  // namespace kestrelle::io
