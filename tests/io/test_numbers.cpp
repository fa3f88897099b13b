// Every double survives writing and reading in both formats, bit for bit.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kestrelle/io/geojson.h"
#include "kestrelle/io/wkt.h"

namespace {

using kestrelle::io::Document;
using kestrelle::io::GeometryKind;
using kestrelle::io::ReadResult;

// Checks that numbers keep their exact bits on the way through GeoJSON and WKT text. A fixed list
// of hard values and random finite doubles is packed in pairs into one MultiPoint document,
// written, read back and compared as 64-bit patterns. Comparing bits and not values matters
// because 0.0 == -0.0 holds although the two differ in sign. Further tests pin the shortest
// spelling of a number and the treatment of numbers beyond the range of a double.
std::uint64_t Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Hard cases first, then doubles of random bit patterns (finite ones only).
std::vector<double> TrickyDoubles() {
    // These include both zeros, the smallest subnormal 5e-324, the smallest normal and the largest
    // finite values, and 9007199254740993, which is 2^53 + 1 and has no double of its own.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.1,
                                  1.0 / 3.0,
                                  5e-324,
                                  DBL_MIN,
                                  DBL_MAX,
                                  -DBL_MAX,
                                  9007199254740993.0,
                                  1e23,
                                  2.5e-8,
                                  123456789.125,
                                  -179.99999999999997};
    // The seed is fixed and the standard defines this generator's output, so a failure can be
    // repeated with the same values.
    std::mt19937_64 random(12);
    // The total of 2000 is even, so LineOf can pair up every value.
    while (values.size() < 2000) {
        const std::uint64_t bits = random();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        // Random bits may form an infinity or a NaN, which the readers refuse as coordinates.
        if (std::isfinite(value)) values.push_back(value);
    }
    return values;
}

// Despite its name it builds a MultiPoint, which needs no minimum length or closing. Values are
// taken as x, y pairs; with an odd number of them the last is left out.
Document LineOf(const std::vector<double>& values) {
    Document document;
    document.form = kestrelle::io::DocumentForm::Geometry;
    document.features.resize(1);
    document.features[0].geometry.kind = GeometryKind::MultiPoint;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        document.features[0].geometry.points.emplace_back(values[i], values[i + 1]);
    }
    return document;
}

void ExpectSameBits(const Document& written, const ReadResult& read) {
    // The assertions on success and size come before the loop because it indexes into both
    // documents.
    ASSERT_TRUE(read.ok) << read.error;
    const auto& expected = written.features[0].geometry.points;
    const auto& actual = read.document.features[0].geometry.points;
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Bits(actual[i].x), Bits(expected[i].x)) << expected[i].x;
        EXPECT_EQ(Bits(actual[i].y), Bits(expected[i].y)) << expected[i].y;
    }
}

TEST(Numbers, GeoJsonKeepsEveryBit) {
    const Document document = LineOf(TrickyDoubles());
    ExpectSameBits(document, kestrelle::io::ReadGeoJson(kestrelle::io::WriteGeoJson(document)));
}

TEST(Numbers, WktKeepsEveryBit) {
    const Document document = LineOf(TrickyDoubles());
    ExpectSameBits(document, kestrelle::io::ReadWkt(kestrelle::io::WriteWkt(document).text));
}

TEST(Numbers, ShortestFormIsWritten) {
    EXPECT_EQ(kestrelle::io::ShortestNumber(0.1), "0.1");
    // The sign of negative zero has to be written, or reading could not restore it.
    EXPECT_EQ(kestrelle::io::ShortestNumber(-0.0), "-0");
    EXPECT_EQ(kestrelle::io::ShortestNumber(1e300), "1e+300");
    EXPECT_EQ(kestrelle::io::ShortestNumber(5e-324), "5e-324");
}

// Both readers agree on numbers past the range of a double: below the smallest one
// they read as zero of their sign, above the largest they are refused.
TEST(Numbers, OutOfRangeNumbersReadAlikeInBothFormats) {
    struct Case {
        std::string number;
        bool read;
        double value;
    };
    // The zeros before the 7 make 7e-401, which is far below the smallest double. The row with 330
    // zeros is 1e-331 times 1e5, or 1e-326, and still rounds to negative zero. In 0.001e312 the
    // small leading part does not help, as the value is 1e309. The value of a refused row is not
    // looked at.
    const std::vector<Case> cases = {
        {"1e-400", true, 0.0},
        {"-1e-400", true, -0.0},
        {"123.5e-500", true, 0.0},
        {"0." + std::string(400, '0') + "7", true, 0.0},
        {"-0." + std::string(330, '0') + "1e5", true, -0.0},
        {"1e999", false, 0.0},
        {"-12e400", false, 0.0},
        {"0.001e312", false, 0.0},
    };
    for (const Case& c : cases) {
        const ReadResult geojson =
            kestrelle::io::ReadGeoJson(R"({"type":"Point","coordinates":[)" + c.number + ",1]}");
        const ReadResult wkt = kestrelle::io::ReadWkt("POINT (" + c.number + " 1)");
        for (const ReadResult* read : {&geojson, &wkt}) {
            ASSERT_EQ(read->ok, c.read) << c.number << ": " << read->error;
            if (!c.read) continue;
            EXPECT_EQ(Bits(read->document.features[0].geometry.points[0].x), Bits(c.value))
                << c.number;
        }
    }
}

}  // namespace
