// GeoJSON reading and writing: every kind round-trips, properties stay as written,
// repairs warn, malformed texts fail with their location.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kestrelle/io/geojson.h"

namespace {

using kestrelle::io::ReadGeoJson;
using kestrelle::io::ReadOptions;
using kestrelle::io::ReadResult;
using kestrelle::io::WriteGeoJson;

// Checks the GeoJSON reader and writer through two tables and a few single tests. A row of the
// first table is read, compared with its expected text, then read and written once more, so the
// written form must be a fixed point. The repair tests take input that is accepted with a warning
// and look at both the warning and the resulting geometry. Rows of the second table must fail,
// with a message that begins with the line and column of the trouble, and must leave the document
// without features.
struct RoundTrip {
    const char* name;
    const char* input;
    const char* written;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages, not the raw bytes of the struct. It has to stay in the namespace of RoundTrip for
// that.
void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.name; }

class GeoJsonRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(GeoJsonRoundTrip, WritesWhatItRead) {
    // The assertion on read.ok ends the test at once, since comparing the text of a failed read
    // would only hide the real error.
    const ReadResult read = ReadGeoJson(GetParam().input);
    ASSERT_TRUE(read.ok) << read.error;
    // Repairs show up as warnings, so a row whose input needs a repair fails here even if its text
    // comes out as expected.
    EXPECT_TRUE(read.warnings.empty());
    const std::string written = WriteGeoJson(read.document);
    // The writer ends its text with a line break, which the rows leave out.
    EXPECT_EQ(written, std::string(GetParam().written) + "\n");
    // What was written reads back to the same text.
    const ReadResult again = ReadGeoJson(written);
    ASSERT_TRUE(again.ok) << again.error;
    // Compared with the first output and not with the input, because the input may differ in
    // spacing and member order.
    EXPECT_EQ(WriteGeoJson(again.document), written);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, GeoJsonRoundTrip,
    ::testing::Values(
        RoundTrip{"Point", R"({"type": "Point", "coordinates": [1.5, -2]})",
                  R"({"type":"Point","coordinates":[1.5,-2]})"},
        RoundTrip{"EmptyPoint", R"({"type":"Point","coordinates":[]})",
                  R"({"type":"Point","coordinates":[]})"},
        RoundTrip{"MultiPoint", R"({"type":"MultiPoint","coordinates":[[0,0],[1e-300,2]]})",
                  R"({"type":"MultiPoint","coordinates":[[0,0],[1e-300,2]]})"},
        RoundTrip{"LineString", R"({"type":"LineString","coordinates":[[0,0],[1,1]]})",
                  R"({"type":"LineString","coordinates":[[0,0],[1,1]]})"},
        RoundTrip{"EmptyLineString", R"({"type":"LineString","coordinates":[]})",
                  R"({"type":"LineString","coordinates":[]})"},
        RoundTrip{"MultiLineString",
                  R"({"type":"MultiLineString","coordinates":[[[0,0],[1,1]],[]]})",
                  R"({"type":"MultiLineString","coordinates":[[[0,0],[1,1]],[]]})"},
        RoundTrip{"PolygonWithHole",
                  R"({"type":"Polygon","coordinates":[[[0,0],[4,0],[4,4],[0,0]],)"
                  R"([[1,1],[2,1],[2,2],[1,1]]]})",
                  R"({"type":"Polygon","coordinates":[[[0,0],[4,0],[4,4],[0,0]],)"
                  R"([[1,1],[2,1],[2,2],[1,1]]]})"},
        RoundTrip{"EmptyPolygon", R"({"type":"Polygon","coordinates":[]})",
                  R"({"type":"Polygon","coordinates":[]})"},
        RoundTrip{"MultiPolygon",
                  R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],)"
                  R"([[[5,5],[6,5],[6,6],[5,5]]]]})",
                  R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],)"
                  R"([[[5,5],[6,5],[6,6],[5,5]]]]})"},
        RoundTrip{"EmptyMultiPolygon", R"({"type":"MultiPolygon","coordinates":[]})",
                  R"({"type":"MultiPolygon","coordinates":[]})"},
        RoundTrip{"NestedCollection",
                  R"({"type":"GeometryCollection","geometries":[{"type":"Point",)"
                  R"("coordinates":[1,2]},{"type":"GeometryCollection","geometries":[]}]})",
                  R"({"type":"GeometryCollection","geometries":[{"type":"Point",)"
                  R"("coordinates":[1,2]},{"type":"GeometryCollection","geometries":[]}]})"},
        RoundTrip{"FeatureKeepsRawPropertiesAndId",
                  R"({"type":"Feature","id": "a\u00e9" ,"geometry":null,)"
                  R"("properties":{ "name" : "Z\u00fcrich", "n": 1.50, "list":[1, {}] }})",
                  R"({"type":"Feature","id":"a\u00e9","geometry":null,)"
                  R"("properties":{ "name" : "Z\u00fcrich", "n": 1.50, "list":[1, {}] }})"},
        RoundTrip{"MembersInAnyOrder",
                  R"({"properties":null,"geometry":{"coordinates":[3,4],"type":"Point"},)"
                  R"("type":"Feature"})",
                  R"({"type":"Feature","geometry":{"type":"Point","coordinates":[3,4]},)"
                  R"("properties":null})"},
        RoundTrip{"FeatureCollection",
                  R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                  R"("geometry":{"type":"Point","coordinates":[1,2]},"properties":{"a":1}},)"
                  R"({"type":"Feature","geometry":null,"properties":[]}]})",
                  "{\"type\":\"FeatureCollection\",\"features\":[\n"
                  R"({"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]},)"
                  R"("properties":{"a":1}},)"
                  "\n"
                  R"({"type":"Feature","geometry":null,"properties":[]})"
                  "\n]}"},
        RoundTrip{"EmptyFeatureCollection", R"({"type":"FeatureCollection","features":[]})",
                  "{\"type\":\"FeatureCollection\",\"features\":[\n]}"}),
    [](const ::testing::TestParamInfo<RoundTrip>& param) { return param.param.name; });

TEST(GeoJsonRepairs, ThirdCoordinateIsDroppedWithOneWarning) {
    // Both positions carry a 9 as third value. The reader gathers the two repairs into one warning
    // with a count, hence one warning that says "2 times".
    const ReadResult read = ReadGeoJson(R"({"type":"LineString","coordinates":[[0,0,9],[1,1,9]]})");
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_NE(read.warnings[0].find("third coordinate dropped"), std::string::npos);
    EXPECT_NE(read.warnings[0].find("2 times"), std::string::npos);
    // The second position is still (1, 1), so the 9 was left out and did not shift into the next
    // coordinate.
    EXPECT_EQ(read.document.features[0].geometry.lines[0].GetPoint(1).y, 1.0);
}

TEST(GeoJsonRepairs, UnclosedRingIsClosedWithAWarningAndFailsWhenStrict) {
    const char* text = "{\"type\":\"Polygon\",\n\"coordinates\":[[[0,0],[1,0],[1,1]]]}";
    const ReadResult read = ReadGeoJson(text);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.warnings.size(), 1u);
    // Column 16 is the bracket that opens the ring: "coordinates" with its quotes takes columns 1
    // to 13, the colon 14, the outer bracket 15. Searching with rfind from position 0 matches only
    // at the start of the string, so this means "begins with".
    EXPECT_EQ(read.warnings[0].rfind("line 2, column 16: ring not closed", 0), 0u)
        << read.warnings[0];
    const CGeoCurve& ring = read.document.features[0].geometry.polygons.GetRing(0).curve;
    // Three positions were given; the fourth is the copy of the first that closes the ring.
    ASSERT_EQ(ring.GetPointCount(), 4);
    EXPECT_EQ(ring.GetLastPoint().x, 0.0);
    EXPECT_EQ(ring.GetLastPoint().y, 0.0);

    ReadOptions strict;
    strict.strict = true;
    // In strict mode the same text is refused: the repair becomes the error, and no partly read
    // feature is left in the document.
    const ReadResult refused = ReadGeoJson(text, strict);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("ring not closed"), std::string::npos) << refused.error;
    EXPECT_TRUE(refused.document.features.empty());
}

// One text that must be refused. The name becomes part of the test's name, so the rule for
// RoundTrip names holds here too.
struct Malformed {
    const char* name;
    const char* text;
    const char* error;  // the start of the expected message
};

void PrintTo(const Malformed& c, std::ostream* out) { *out << c.name; }

class GeoJsonMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(GeoJsonMalformed, FailsWithLocationAndNothingRead) {
    const ReadResult read = ReadGeoJson(GetParam().text);
    EXPECT_FALSE(read.ok);
    // Only the beginning is compared, so a row may stop before the end of a long message; the full
    // error is printed when the check fails.
    EXPECT_EQ(read.error.rfind(GetParam().error, 0), 0u) << read.error;
    // A failure late in the text, as in the Truncated row, must not leave behind what was read
    // before it.
    EXPECT_TRUE(read.document.features.empty());
}

// Columns count from 1 and point at the character where reading went wrong. In BadNumber the 2
// stands in column 34, so "2.5" is accepted and the second dot in column 37 is reported. Truncated
// has 18 characters on its second line, and the error is placed just past them in column 19. NaN
// fails as JSON already, while 1e999 is valid JSON and is refused only as a coordinate.
// RingOfThree is closed but too short, so closing a ring cannot rescue it.
INSTANTIATE_TEST_SUITE_P(
    Table, GeoJsonMalformed,
    ::testing::Values(
        Malformed{"Empty", " \n ", "line 1, column 1: the file is empty"},
        Malformed{"Truncated",
                  "{\"type\":\"FeatureCollection\",\"features\":[\n{\"type\":\"Feature\",",
                  "line 2, column 19: malformed JSON: expected a string as the member's name, "
                  "found the end of the file"},
        Malformed{"BadNumber", R"({"type":"Point","coordinates":[1,2.5.1]})",
                  "line 1, column 37: malformed JSON: expected ',' or ']'"},
        Malformed{"NaN", R"({"type":"Point","coordinates":[NaN,0]})",
                  "line 1, column 32: malformed JSON: expected a JSON value"},
        Malformed{"Infinity", R"({"type":"Point","coordinates":[1e999,0]})",
                  "line 1, column 32: expected a number in the position"},
        Malformed{"PolygonNestedTooShallow",
                  R"({"type":"Polygon","coordinates":[[0,0],[1,0],[1,1],[0,0]]})",
                  "line 1, column 35: expected a position [x, y]"},
        Malformed{"PointNestedTooDeep", R"({"type":"Point","coordinates":[[0,0]]})",
                  "line 1, column 32: expected a number in the position"},
        Malformed{"RingOfThree", R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[0,0]]]})",
                  "line 1, column 34: expected a ring of at least 4 positions, found 3"},
        Malformed{"PositionOfOne", R"({"type":"Point","coordinates":[1]})",
                  "line 1, column 31: expected a position of at least two numbers"},
        Malformed{"UnknownType", R"({"type":"Circle","coordinates":[1,2]})",
                  "line 1, column 9: expected a geometry type"},
        Malformed{"NoCoordinates", R"({"type":"Point"})",
                  "line 1, column 16: expected a \"coordinates\" member"},
        Malformed{"NotAnObject", "[1,2]", "line 1, column 1: expected a GeoJSON object"},
        Malformed{"TextAfterTheValue", R"({"type":"Point","coordinates":[1,2]} {})",
                  "line 1, column 38: malformed JSON: expected the end of the file after the "
                  "top-level value"},
        Malformed{"FeatureThatIsNot",
                  R"({"type":"FeatureCollection","features":[{"type":"Point"}]})",
                  "line 1, column 49: expected a Feature object"},
        Malformed{"UnclosedString", "{\"type\":\"Point\",\n\"coordinates\":[1,2], \"x",
                  "line 2, column 24: malformed JSON: expected '\"' closing the string"},
        Malformed{"InvalidUtf8", "{\"type\":\"Point\",\"name\":\"\xff\"}",
                  "line 1, column 25: malformed JSON"},
        Malformed{"ControlCharacterInString", "{\"type\":\"Po\x01int\"}",
                  "line 1, column 12: malformed JSON"},
        Malformed{"MalformedProperties",
                  R"({"type":"Feature","geometry":null,"properties":{"a" 1}})",
                  "line 1, column 53: malformed JSON"}),
    [](const ::testing::TestParamInfo<Malformed>& param) { return param.param.name; });

}  // namespace
