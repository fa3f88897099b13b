// Every polygon of the country borders data set triangulates into an exact cover,
// plain and constrained Delaunay. A polygon the triangulation refuses is normalised
// first, and the test says how many needed it.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "kestrelle/io/geojson.h"
#include "kestrelle/regions/region_operations.h"
#include "kestrelle/triangulation/mesh_check.h"
#include "kestrelle/triangulation/triangulation.h"
#include "run_program.h"

namespace {

using kestrelle::testing::ReadWholeFile;
using kestrelle::triangulation::CheckMesh;
using kestrelle::triangulation::MeshCheckResult;
using kestrelle::triangulation::TriangleMesh;
using kestrelle::triangulation::TriangulateRegion;
using kestrelle::triangulation::TriangulationQuality;
using kestrelle::triangulation::TriangulationResult;

// Each polygon of the data set, its outer ring with its holes, in file order.
std::vector<CGeoPolygonSet> CountryPolygons() {
    // EXPECT_ is used here because the ASSERT_ macros need a function returning void. A missing or
    // unreadable file is reported but the function still returns, and the caller must stop on an
    // empty list.
    const std::string text = ReadWholeFile(KESTRELLE_COUNTRY_DATA);
    EXPECT_FALSE(text.empty()) << "the country data set " << KESTRELLE_COUNTRY_DATA
                               << " is missing: the fetch_country_data test fetches it";
    const kestrelle::io::ReadResult read = kestrelle::io::ReadGeoJson(text);
    EXPECT_TRUE(read.ok) << read.error;
    std::vector<CGeoPolygonSet> polygons;
    // Each polygon gets a set of its own, so a refusal concerns that polygon alone and only that
    // polygon is normalised.
    for (const kestrelle::io::Feature& feature : read.document.features) {
        const CGeoPolygonSet& set = feature.geometry.polygons;
        for (int p = 0; p < set.GetPolygonCount(); ++p) {
            CGeoPolygonSet one;
            for (int ring : set.GetRingsOfPolygon(p)) {
                const GeoRing& r = set.GetRing(ring);
                if (r.role == GeoRingRole::Outer) {
                    one.AddPolygon(r.curve);
                } else {
                    // Index 0 is the only polygon of this set, so this relies on the outer ring
                    // coming before its holes in the list of rings.
                    one.AddHole(0, r.curve);
                }
            }
            polygons.push_back(std::move(one));
        }
    }
    return polygons;
}

class CountryMeshes : public ::testing::TestWithParam<TriangulationQuality> {};

TEST_P(CountryMeshes, EveryPolygonIsCoveredExactly) {
    const std::vector<CGeoPolygonSet> polygons = CountryPolygons();
    // Without this, an empty list would skip the loop and pass with nothing checked.
    ASSERT_GT(polygons.size(), 0u);
    std::size_t normalised = 0;
    std::size_t triangles = 0;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        CGeoPolygonSet region = polygons[i];
        TriangleMesh mesh;
        TriangulationResult result = TriangulateRegion(region, mesh, GetParam());
        // A first refusal is counted, not failed. The second attempt must succeed, or the
        // assertion below ends the test at this polygon.
        if (!result.IsOk()) {
            ++normalised;
            // The normalised shape replaces region because CheckMesh must compare the mesh with
            // the shape it was made from, whose vertices may differ from the original's.
            region = kestrelle::regions::Normalise(region);
            result = TriangulateRegion(region, mesh, GetParam());
        }
        ASSERT_TRUE(result.IsOk()) << "polygon " << i << ": " << result.message;
        const MeshCheckResult check = CheckMesh(region, mesh);
        ASSERT_TRUE(check.ok) << "polygon " << i << ": " << check.message;
        triangles += static_cast<std::size_t>(mesh.GetTriangleCount());
    }
    std::cout << polygons.size() << " polygons, " << normalised << " normalised first, "
              << triangles << " triangles\n";
    // The count goes into the test report and is not compared with a limit, so a rise in it does
    // not fail the test.
    RecordProperty("normalised_first", static_cast<int>(normalised));
}

INSTANTIATE_TEST_SUITE_P(Qualities, CountryMeshes,
                         ::testing::Values(TriangulationQuality::Plain,
                                           TriangulationQuality::ConstrainedDelaunay),
                         [](const ::testing::TestParamInfo<TriangulationQuality>& param) {
                             // These strings become the last part of the test names, in place of
                             // the default 0 and 1. GoogleTest requires them to be unique.
                             return param.param == TriangulationQuality::Plain ? "Plain"
                                                                               : "Delaunay";
                         });

}  // namespace
