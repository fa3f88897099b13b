// WKT reading and writing: every kind with EMPTY round-trips, repairs warn,
// malformed texts fail with their location.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kestrelle/io/geojson.h"
#include "kestrelle/io/wkt.h"

namespace {

using kestrelle::io::ReadOptions;
using kestrelle::io::ReadResult;
using kestrelle::io::ReadWkt;
using kestrelle::io::WriteWkt;

// Checks the WKT reader and writer in the same manner for good, repairable and malformed texts. A
// row of the first table is read, written, compared with its expected text, and read and written
// again to show that the output is stable. The repair tests check the warning together with the
// rewritten text, and the writing test starts from GeoJSON because that is where properties come
// from. The rows of the second table must fail at a given line and column and leave no features.
struct RoundTrip {
    const char* name;
    const char* input;
    const char* written;
};

// Lets GoogleTest show the row's name in its messages; it is found through the namespace of its
// argument.
void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.name; }

class WktRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(WktRoundTrip, WritesWhatItRead) {
    const ReadResult read = ReadWkt(GetParam().input);
    ASSERT_TRUE(read.ok) << read.error;
    // A row that needs a repair belongs in the WktRepairs tests, because a warning fails it here.
    EXPECT_TRUE(read.warnings.empty());
    const std::string written = WriteWkt(read.document).text;
    EXPECT_EQ(written, std::string(GetParam().written) + "\n");
    const ReadResult again = ReadWkt(written);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(WriteWkt(again.document).text, written);
}

// The rows also show how freely the reader takes its input: keywords in lower case, points of a
// MULTIPOINT with or without their own parentheses, a plus sign, exponents, and a semicolon
// between geometries. The writer has one form for each, so "+3 4e2" comes out as "3 400". An EMPTY
// line inside a MULTILINESTRING is kept.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, WktRoundTrip,
    ::testing::Values(
        RoundTrip{"Point", "point(1.5 -2)", "POINT (1.5 -2)"},
        RoundTrip{"EmptyPoint", "POINT EMPTY", "POINT EMPTY"},
        RoundTrip{"MultiPointBothForms", "MULTIPOINT (0 0, (1 2))", "MULTIPOINT ((0 0), (1 2))"},
        RoundTrip{"EmptyMultiPoint", "MULTIPOINT EMPTY", "MULTIPOINT EMPTY"},
        RoundTrip{"LineString", "LINESTRING (0 0, 1 1)", "LINESTRING (0 0, 1 1)"},
        RoundTrip{"EmptyLineString", "LINESTRING EMPTY", "LINESTRING EMPTY"},
        RoundTrip{"MultiLineString", "MULTILINESTRING ((0 0, 1 1), EMPTY)",
                  "MULTILINESTRING ((0 0, 1 1), EMPTY)"},
        RoundTrip{"PolygonWithHole", "POLYGON ((0 0,4 0,4 4,0 0),(1 1,2 1,2 2,1 1))",
                  "POLYGON ((0 0, 4 0, 4 4, 0 0), (1 1, 2 1, 2 2, 1 1))"},
        RoundTrip{"EmptyPolygon", "POLYGON EMPTY", "POLYGON EMPTY"},
        RoundTrip{"MultiPolygon", "MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))",
                  "MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))"},
        RoundTrip{"EmptyMultiPolygon", "MULTIPOLYGON EMPTY", "MULTIPOLYGON EMPTY"},
        RoundTrip{"Collection", "GEOMETRYCOLLECTION (POINT (1 2), GEOMETRYCOLLECTION EMPTY)",
                  "GEOMETRYCOLLECTION (POINT (1 2), GEOMETRYCOLLECTION EMPTY)"},
        RoundTrip{"SeveralGeometries", "POINT (1 2);\nPOINT (+3 4e2)",
                  "POINT (1 2)\nPOINT (3 400)"}),
    [](const ::testing::TestParamInfo<RoundTrip>& param) { return param.param.name; });

TEST(WktRepairs, ZAndMCoordinatesAreDroppedWithAWarning) {
    // The two geometries cover Z, with one extra number per position, and ZM, with two.
    const ReadResult read = ReadWkt("POINT Z (1 2 3)\nLINESTRING ZM (0 0 1 2, 1 1 1 2)");
    ASSERT_TRUE(read.ok) << read.error;
    // One warning covers all positions of both geometries and gives the place of the first. Column
    // 14 is the 3 in "POINT Z (1 2 3)": the parenthesis is in column 9, and the numbers are in 10,
    // 12 and 14.
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_EQ(read.warnings[0].rfind("line 1, column 14: third coordinate dropped", 0), 0u)
        << read.warnings[0];
    EXPECT_EQ(WriteWkt(read.document).text, "POINT (1 2)\nLINESTRING (0 0, 1 1)\n");
}

TEST(WktRepairs, UnclosedRingIsClosedWithAWarningAndFailsWhenStrict) {
    const char* text = "POLYGON ((0 0, 1 0, 1 1))";
    const ReadResult read = ReadWkt(text);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.warnings.size(), 1u);
    // The first position is repeated at the end, which turns three positions into the four that a
    // ring needs.
    EXPECT_EQ(WriteWkt(read.document).text, "POLYGON ((0 0, 1 0, 1 1, 0 0))\n");
    ReadOptions strict;
    strict.strict = true;
    // With strict set, the text that was just repaired is refused.
    EXPECT_FALSE(ReadWkt(text, strict).ok);
}

TEST(WktWriting, PropertiesAreDroppedWithAWarning) {
    const ReadResult read = kestrelle::io::ReadGeoJson(
        R"({"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]},"properties":{"a":1}})");
    ASSERT_TRUE(read.ok) << read.error;
    // WKT has no place for properties, so the writer reports the loss in its own warnings; the
    // text itself holds just the geometry.
    const kestrelle::io::WriteResult written = WriteWkt(read.document);
    EXPECT_EQ(written.text, "POINT (1 2)\n");
    ASSERT_EQ(written.warnings.size(), 1u);
    EXPECT_NE(written.warnings[0].find("properties"), std::string::npos);
}

// One text that must be refused, with the beginning of its message; the name also labels the test
// and must be unique in the table.
struct Malformed {
    const char* name;
    const char* text;
    const char* error;
};

void PrintTo(const Malformed& c, std::ostream* out) { *out << c.name; }

class WktMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(WktMalformed, FailsWithLocationAndNothingRead) {
    const ReadResult read = ReadWkt(GetParam().text);
    EXPECT_FALSE(read.ok);
    // True only when the error begins with the expected text, so the location is checked along
    // with the wording.
    EXPECT_EQ(read.error.rfind(GetParam().error, 0), 0u) << read.error;
    EXPECT_TRUE(read.document.features.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, WktMalformed,
    ::testing::Values(
        Malformed{"Empty", "\n", "line 1, column 1: the file is empty"},
        Malformed{"Truncated", "POINT (1 2)\nPOLYGON ((0 0, 1 0,",
                  "line 2, column 20: expected a number, found the end of the file"},
        Malformed{"BadNumber", "POINT (1 2.5.1)", "line 1, column 10: expected a number"},
        Malformed{"NaN", "POINT (nan 0)", "line 1, column 8: expected a finite number"},
        Malformed{"Infinity", "POINT (1e999 0)", "line 1, column 8: expected a finite number"},
        Malformed{"WrongNesting", "POLYGON (0 0, 1 0, 1 1, 0 0)",
                  "line 1, column 10: expected '(' or EMPTY, found '0'"},
        Malformed{"RingOfThree", "POLYGON ((0 0, 1 0, 0 0))",
                  "line 1, column 10: expected a ring of at least 4 positions, found 3"},
        Malformed{"UnknownKeyword", "CIRCLE (1 2)", "line 1, column 1: expected a WKT geometry"},
        Malformed{"MissingSeparator", "LINESTRING (0 0 1 1 2 2 x)",
                  "line 1, column 25: expected a number, found 'x'"}),
    [](const ::testing::TestParamInfo<Malformed>& param) { return param.param.name; });

}  // namespace

namespace {

TEST(WktLimits, DeeplyNestedCollectionsAreRefused) {
    std::string text;
    // 300 levels exceed the limit of 256 named in the message. The parentheses are balanced and
    // the innermost point is valid, so depth is the only reason to refuse the text.
    for (int i = 0; i < 300; ++i) text += "GEOMETRYCOLLECTION (";
    text += "POINT (1 2)";
    for (int i = 0; i < 300; ++i) text += ")";
    const ReadResult read = ReadWkt(text);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.error.find("geometry collections nested deeper than 256"), std::string::npos)
        << read.error;
}

TEST(WktRepairs, EmptyMembersOfMultiGeometriesAreDroppedWithAWarning) {
    // Each line holds one EMPTY member. Both are counted in a single warning, hence "2 times".
    const ReadResult read = ReadWkt("MULTIPOINT ((1 2), EMPTY)\nMULTIPOLYGON (EMPTY)");
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_NE(read.warnings[0].find("empty member of a multi-geometry dropped (2 times)"),
              std::string::npos)
        << read.warnings[0];
    // A multi-geometry that loses its only member is still written, as EMPTY, so the number of
    // geometries stays the same.
    EXPECT_EQ(WriteWkt(read.document).text, "MULTIPOINT ((1 2))\nMULTIPOLYGON EMPTY\n");
}

}  // namespace
