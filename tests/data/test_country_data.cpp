// The country borders data set: the reader agrees with an independent count, both
// formats give back every curve bit for bit, and the drawn map has land and sea
// where they belong.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kestrelle/io/geojson.h"
#include "kestrelle/io/picture.h"
#include "kestrelle/io/wkt.h"
#include "png_pixels.h"
#include "run_program.h"

namespace {

using kestrelle::io::Document;
using kestrelle::io::ReadResult;
using kestrelle::testing::ReadWholeFile;
using kestrelle::testing::RunProgram;

// Holds the text of the data set for the whole suite, so the file is read once. The tests share it
// read-only and each parses it anew, so none sees a document that another has changed.
class CountryData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_text = new std::string(ReadWholeFile(KESTRELLE_COUNTRY_DATA));
    }
    static void TearDownTestSuite() {
        delete s_text;
        // gtest can run the suite again in the same process (--gtest_repeat); SetUpTestSuite then
        // allocates a new string.
        s_text = nullptr;
    }
    void SetUp() override {
        // An empty text counts as missing data. The check stands in SetUp because a fatal failure
        // here keeps gtest from running the test body.
        ASSERT_FALSE(s_text->empty())
            << "the country data set " << KESTRELLE_COUNTRY_DATA
            << " is missing: the fetch_country_data test fetches it with npm "
               "(scripts/fetch-country-data.sh); it needs npm and the network";
    }
    static const std::string& Text() { return *s_text; }

  private:
    static std::string* s_text;
};

std::string* CountryData::s_text = nullptr;

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed read is
// therefore reported and the document is returned all the same.
Document ReadCountries(const std::string& text) {
    const ReadResult read = kestrelle::io::ReadGeoJson(text);
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.warnings.empty());
    return read.document;
}

// Sizes are compared with ASSERT before they serve as loop limits: a missing feature or ring ends
// the comparison instead of indexing past the end of actual.
void ExpectSameCurves(const Document& expected, const Document& actual) {
    ASSERT_EQ(actual.features.size(), expected.features.size());
    for (std::size_t f = 0; f < expected.features.size(); ++f) {
        const CGeoPolygonSet& want = expected.features[f].geometry.polygons;
        const CGeoPolygonSet& got = actual.features[f].geometry.polygons;
        ASSERT_EQ(got.GetRingCount(), want.GetRingCount()) << "feature " << f;
        for (int r = 0; r < want.GetRingCount(); ++r) {
            const GeoRing& a = want.GetRing(r);
            const GeoRing& b = got.GetRing(r);
            ASSERT_EQ(b.polygon, a.polygon);
            ASSERT_EQ(b.role, a.role);
            ASSERT_EQ(b.curve.GetPointCount(), a.curve.GetPointCount());
            // Comparing bytes is stricter than comparing doubles: 0.0 and -0.0 are equal by == but
            // differ here. The point counts were asserted equal above, so the length taken from a
            // fits both buffers.
            EXPECT_EQ(
                std::memcmp(b.curve.GetData(), a.curve.GetData(),
                            sizeof(CGeoPoint) * static_cast<std::size_t>(a.curve.GetPointCount())),
                0)
                << "feature " << f << " ring " << r;
        }
    }
}

TEST_F(CountryData, CountsAgreeWithNodesJsonParser) {
    // The script's output is compared as one string, so the labels, their order and the last
    // newline have to match as well as the numbers.
    const kestrelle::testing::ProgramRun node =
        RunProgram({KESTRELLE_NODE, KESTRELLE_COUNT_SCRIPT, KESTRELLE_COUNTRY_DATA});
    ASSERT_EQ(node.exitCode, 0) << "the independent count needs node (" << KESTRELLE_NODE
                                << "): " << node.err;
    const kestrelle::io::DocumentCounts counts =
        kestrelle::io::CountDocument(ReadCountries(Text()));
    EXPECT_EQ(node.out, "features: " + std::to_string(counts.features) +
                            "\npolygons: " + std::to_string(counts.polygons) +
                            "\nrings: " + std::to_string(counts.rings) +
                            "\nholes: " + std::to_string(counts.holes) +
                            "\nvertices: " + std::to_string(counts.vertices) + "\n");
    // The tool reports the same counts.
    const kestrelle::testing::ProgramRun info =
        RunProgram({KESTRELLE_GEO_PATH, "info", KESTRELLE_COUNTRY_DATA});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // Searches for three consecutive lines inside the output, so whatever the tool prints before
    // or after them does not matter.
    EXPECT_NE(info.out.find("rings: " + std::to_string(counts.rings) +
                            "\nholes: " + std::to_string(counts.holes) +
                            "\nvertices: " + std::to_string(counts.vertices) + "\n"),
              std::string::npos)
        << info.out;
}

TEST_F(CountryData, GeoJsonRoundTripKeepsEveryCurveAndProperty) {
    const Document first = ReadCountries(Text());
    const Document second = ReadCountries(kestrelle::io::WriteGeoJson(first));
    ExpectSameCurves(first, second);
    for (std::size_t f = 0; f < first.features.size(); ++f) {
        EXPECT_EQ(second.features[f].properties, first.features[f].properties);
    }
}

// Compares curves, polygon numbers and roles; the properties are left to the GeoJSON test.
TEST_F(CountryData, WktRoundTripKeepsEveryCurve) {
    const Document first = ReadCountries(Text());
    const kestrelle::io::WriteResult wkt = kestrelle::io::WriteWkt(first);
    const ReadResult second = kestrelle::io::ReadWkt(wkt.text);
    ASSERT_TRUE(second.ok) << second.error;
    ExpectSameCurves(first, second.document);
}

TEST_F(CountryData, TheDrawnMapHasLandAndSeaWhereTheyBelong) {
    const kestrelle::testing::ScratchFolder scratch;
    const std::string png = scratch.Path("countries.png");
    const kestrelle::testing::ProgramRun draw = RunProgram(
        {KESTRELLE_GEO_PATH, "draw", KESTRELLE_COUNTRY_DATA, "-o", png, "--size", "1200x600"});
    ASSERT_EQ(draw.exitCode, 0) << draw.err;
    const kestrelle::testing::PngPixels pixels(ReadWholeFile(png));
    ASSERT_EQ(pixels.Width(), 1200);

    // Width and height must repeat the --size given to the program. The frame turns longitude and
    // latitude into pixels for this size, and with another one the places would be looked up at
    // the wrong spots of the PNG.
    kestrelle::io::PictureStyle style;
    style.width = 1200;
    style.height = 600;
    const kestrelle::io::PictureFrame frame(
        kestrelle::io::PictureBounds(kestrelle::io::PictureOfDocument(ReadCountries(Text()))),
        style);
    struct Place {
        const char* name;
        CGeoPoint lonLat;
        bool land;
    };
    // Points are longitude first, then latitude: (134, -25) is 134 degrees east, 25 south. The
    // places lie far from any large coast, so a shift of a pixel does not change the answer.
    for (const Place& place :
         {Place{"Australia", CGeoPoint(134, -25), true}, Place{"Sahara", CGeoPoint(10, 25), true},
          Place{"Siberia", CGeoPoint(100, 65), true},
          Place{"mid-Atlantic", CGeoPoint(-40, 25), false},
          Place{"mid-Pacific", CGeoPoint(-130, 10), false},
          Place{"south Pacific", CGeoPoint(-120, -40), false}}) {
        const CGeoPoint pixel = frame.ToPixel(place.lonLat);
        // The casts drop the fraction, so 743.6 falls in column 743. Land is any pixel that is not
        // background; for a sea place the test expects IsBackground to be true.
        EXPECT_EQ(!pixels.IsBackground(static_cast<int>(pixel.x), static_cast<int>(pixel.y)),
                  place.land)
            << place.name;
    }
}

}  // namespace
