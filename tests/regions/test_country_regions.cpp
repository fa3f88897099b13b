// The region layer on the country borders data set, polygon by polygon: fill
// contours tile every polygon, and the four set operations agree with GEOS on
// every pair of polygons that touch or overlap, and on every polygon against its
// neighbour in the file moved by (0.3, 0.2). KESTRELLE_COUNTRY_SAMPLE_STRIDE takes
// every n-th polygon and pair (1 in the dev build: all of them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "geos_support.h"
#include "kestrelle/io/geojson.h"
#include "kestrelle/regions/fill_contours.h"
#include "region_checks.h"
#include "region_fixtures.h"
#include "run_program.h"

namespace {

using kestrelle::io::Geometry;
using regions_test::Geos;

// Must be at least 1: the loops add it to their index, so 0 would never get past the first item.
// With 3 they take items 0, 3, 6 and so on.
constexpr std::size_t kStride = KESTRELLE_COUNTRY_SAMPLE_STRIDE;

// Each polygon of the geometry (collections walked in order) as a region of its
// own: its outer ring and its holes.
void CollectPolygons(const Geometry& geometry, std::vector<CGeoPolygonSet>& polygons) {
    const CGeoPolygonSet& set = geometry.polygons;
    for (int p = 0; p < set.GetPolygonCount(); ++p) {
        CGeoPolygonSet polygon;
        for (const int ring : set.GetRingsOfPolygon(p)) {
            // Takes the first ring listed as the outer one and the rest as holes, so it relies on
            // GetRingsOfPolygon giving the outer ring first.
            if (polygon.IsEmpty()) {
                polygon.AddPolygon(set.GetRing(ring).curve);
            } else {
                polygon.AddHole(0, set.GetRing(ring).curve);
            }
        }
        if (!polygon.IsEmpty()) polygons.push_back(std::move(polygon));
    }
    // A geometry's own polygons go in before those of its members. The order matters because test
    // names and the choice of neighbour are based on the index.
    for (const Geometry& member : geometry.members) CollectPolygons(member, polygons);
}

CGeoBox BoundsOf(const CGeoPolygonSet& set) {
    CGeoBox bounds;
    for (const GeoRing& ring : set.GetRings()) {
        for (int i = 0; i < ring.curve.GetPointCount(); ++i)
            bounds.AddPoint(ring.curve.GetPoint(i));
    }
    return bounds;
}

// The comparisons include equality, so boxes that merely touch count: x ranges [0, 1] and [1, 2]
// pass because 1 <= 1. Strict ones would drop neighbours that share a straight upright or level
// border.
bool BoxesOverlap(const CGeoBox& a, const CGeoBox& b) {
    return a.GetMinPoint().x <= b.GetMaxPoint().x && b.GetMinPoint().x <= a.GetMaxPoint().x &&
           a.GetMinPoint().y <= b.GetMaxPoint().y && b.GetMinPoint().y <= a.GetMaxPoint().y;
}

// Holds one list of polygons for the whole suite, so the data set is read and parsed once; the
// tests only read the list.
class CountryRegions : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const kestrelle::io::ReadResult read =
            kestrelle::io::ReadGeoJson(kestrelle::testing::ReadWholeFile(KESTRELLE_COUNTRY_DATA));
        // Allocated before the features are walked, so that SetUp finds an empty list, not a null
        // pointer, when the file yields no polygons.
        s_polygons = new std::vector<CGeoPolygonSet>();
        for (const kestrelle::io::Feature& feature : read.document.features) {
            CollectPolygons(feature.geometry, *s_polygons);
        }
    }
    static void TearDownTestSuite() {
        delete s_polygons;
        s_polygons = nullptr;
    }
    // A fatal failure here makes GoogleTest skip the test body. Without it, a loop over an empty
    // list would pass without checking anything.
    void SetUp() override {
        ASSERT_FALSE(s_polygons->empty())
            << "the country data set " << KESTRELLE_COUNTRY_DATA
            << " is missing or unreadable: the fetch_country_data test fetches it "
               "(scripts/fetch-country-data.sh)";
    }
    static const std::vector<CGeoPolygonSet>& Polygons() { return *s_polygons; }

    // The pairs of polygons whose bounds overlap and which GEOS finds intersecting.
    static std::vector<std::pair<std::size_t, std::size_t>> IntersectingPairs(const Geos& geos) {
        const std::vector<CGeoPolygonSet>& polygons = Polygons();
        // Boxes and GEOS geometries are made once per polygon, since each polygon is a candidate
        // with all the others.
        std::vector<CGeoBox> bounds;
        std::vector<Geos::Geometry> regions;
        for (const CGeoPolygonSet& polygon : polygons) {
            bounds.push_back(BoundsOf(polygon));
            regions.push_back(geos.FromPolygonSet(polygon));
        }
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            // Starting at i + 1 gives each pair once and none with itself: 4 polygons make 6
            // candidates. The box test comes first and spares the GEOS call for boxes that lie
            // apart.
            for (std::size_t j = i + 1; j < polygons.size(); ++j) {
                if (BoxesOverlap(bounds[i], bounds[j]) &&
                    geos.Intersects(regions[i].get(), regions[j].get())) {
                    pairs.emplace_back(i, j);
                }
            }
        }
        return pairs;
    }

  private:
    static std::vector<CGeoPolygonSet>* s_polygons;
};

std::vector<CGeoPolygonSet>* CountryRegions::s_polygons = nullptr;

TEST_F(CountryRegions, FillContoursTileEveryPolygon) {
    const Geos geos;
    for (std::size_t i = 0; i < Polygons().size(); i += kStride) {
        const CGeoPolygonSet& polygon = Polygons()[i];
        const CGeoPolygonSet pieces = kestrelle::regions::FillContours(polygon);
        const std::string name = "country_fill_" + std::to_string(i);
        EXPECT_TRUE(regions_test::Tiles(geos, polygon, pieces))
            << name << "\n picture "
            << regions_test::WritePicture(name, polygon, CGeoPolygonSet(), pieces);
    }
}

TEST_F(CountryRegions, OperationsAgreeWithGeosOnIntersectingPolygons) {
    const Geos geos;
    const std::vector<std::pair<std::size_t, std::size_t>> pairs = IntersectingPairs(geos);
    // Guards against a run that passes because there was nothing to compare.
    EXPECT_FALSE(pairs.empty());
    // The stride thins out the pairs, not the search for them: IntersectingPairs still goes
    // through all polygons.
    for (std::size_t k = 0; k < pairs.size(); k += kStride) {
        const auto [i, j] = pairs[k];
        EXPECT_TRUE(regions_test::OperationsMatchGeos(
            geos, "country_" + std::to_string(i) + "_" + std::to_string(j), Polygons()[i],
            Polygons()[j]));
    }
}

TEST_F(CountryRegions, OperationsAgreeWithGeosAgainstAMovedNeighbour) {
    const Geos geos;
    const std::size_t count = Polygons().size();
    for (std::size_t i = 0; i < count; i += kStride) {
        // Wraps around, so the last polygon meets the first: with 5 polygons, 4 is paired with 0.
        // Nothing filters these pairs, so regions that lie apart are compared too.
        const std::size_t next = (i + 1) % count;
        EXPECT_TRUE(regions_test::OperationsMatchGeos(
            geos, "country_" + std::to_string(i) + "_moved_" + std::to_string(next), Polygons()[i],
            regions_test::Moved(Polygons()[next], 0.3, 0.2)));
    }
}

}  // namespace
