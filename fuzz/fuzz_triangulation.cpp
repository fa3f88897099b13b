// Triangulation: whatever the rings, the result is an exact cover by the mesh check
// or an error with an empty mesh, never a crash or a hang; plain and constrained
// Delaunay agree on which.
#include <kestrelle/triangulation/mesh_check.h>
#include <kestrelle/triangulation/triangulation.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "fuzz_input.h"

namespace {

using namespace kestrelle::fuzz;
using kestrelle::triangulation::CheckMesh;
using kestrelle::triangulation::MeshCheckResult;
using kestrelle::triangulation::TriangleMesh;
using kestrelle::triangulation::TriangulationQuality;
using kestrelle::triangulation::TriangulationResult;

// An outer ring and up to three holes: enough for touching, repeated and crossing
// holes while each run stays fast.
constexpr int kMaxRings = 4;

// The first ring is the outer one, the others its holes (however they lie).
CGeoPolygonSet RegionOf(const std::vector<CGeoCurve>& rings) {
    CGeoPolygonSet region;
    region.AddPolygon(rings.front());
    for (std::size_t i = 1; i < rings.size(); ++i) region.AddHole(0, rings[i]);
    return region;
}

void Report(bool holds, const char* invariant, const std::vector<CGeoCurve>& rings,
            const std::string& detail) {
    if (holds) return;
    std::fprintf(stderr, "%s\n", detail.c_str());
    const CGeoCurve none;
    const auto at = [&](std::size_t i) -> const CGeoCurve& {
        return i < rings.size() ? rings[i] : none;
    };
    Fail(invariant, {{"ring 0", at(0)}, {"ring 1", at(1)}, {"ring 2", at(2)}, {"ring 3", at(3)}});
}

TriangulationResult Triangulate(const CGeoPolygonSet& region, TriangleMesh& mesh,
                                TriangulationQuality quality) {
    return kestrelle::triangulation::TriangulateRegion(region, mesh, quality);
}
TriangulationResult Triangulate(const CGeoCurve& ring, TriangleMesh& mesh,
                                TriangulationQuality quality) {
    return kestrelle::triangulation::TriangulateRing(ring, mesh, quality);
}

// Triangulates and checks the outcome: an exact cover, or an error and no
// triangles. True when it succeeded.
template <class Shape>
bool CoversOrRefuses(const Shape& shape, TriangulationQuality quality,
                     const std::vector<CGeoCurve>& rings) {
    TriangleMesh mesh;
    const TriangulationResult result = Triangulate(shape, mesh, quality);
    if (!result.IsOk()) {
        Report(mesh.indices.empty() && mesh.vertices.empty() && !result.message.empty(),
               "a refused input leaves an empty mesh and says why", rings, result.message);
        return false;
    }
    const MeshCheckResult check = CheckMesh(shape, mesh);
    Report(check.ok, "the triangles cover the region exactly", rings, check.message);
    return true;
}

// Plain and constrained Delaunay succeed or fail together.
template <class Shape>
void BothQualitiesCoverOrRefuse(const Shape& shape, const std::vector<CGeoCurve>& rings) {
    const bool plain = CoversOrRefuses(shape, TriangulationQuality::Plain, rings);
    const bool delaunay = CoversOrRefuses(shape, TriangulationQuality::ConstrainedDelaunay, rings);
    Report(plain == delaunay, "plain and Delaunay agree on whether the input triangulates", rings,
           plain ? "plain succeeded, Delaunay failed" : "Delaunay succeeded, plain failed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput fuzz(data, size);
    const std::vector<CGeoCurve> rings = fuzz.Curves(kMaxRings);
    BothQualitiesCoverOrRefuse(rings.front(), rings);
    BothQualitiesCoverOrRefuse(RegionOf(rings), rings);
    return 0;
}
