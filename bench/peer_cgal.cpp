// CGAL's constrained Delaunay triangulation (exact predicates kernel) on the same
// regions: points and ring edges inserted in bulk, then the faces inside the region
// found by nesting depth from the infinite face, as CGAL's own examples do.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <cmath>
#include <utility>
#include <vector>

#include "triangulation_workloads.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using FaceBase =
    CGAL::Triangulation_face_base_with_info_2<int, Kernel,
                                              CGAL::Constrained_triangulation_face_base_2<Kernel>>;
using Tds =
    CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<Kernel>, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;

// Nesting depth of every face: 0 outside, odd inside the region.
void MarkDepths(Cdt& cdt) {
    // -1 marks a face as not yet visited. The infinite face is included, as the walk starts there.
    for (auto face = cdt.all_faces_begin(); face != cdt.all_faces_end(); ++face) face->info() = -1;
    // Two work lists: current holds faces of the depth being spread, next those found one level
    // deeper.
    std::vector<Cdt::Face_handle> current{cdt.infinite_face()}, next;
    cdt.infinite_face()->info() = 0;
    // Each round finishes a whole depth before the next begins. For a square with one hole, the
    // outside gets 0, the faces between square and hole 1, and the hole 2.
    for (int depth = 0; !current.empty(); ++depth) {
        next.clear();
        while (!current.empty()) {
            const Cdt::Face_handle face = current.back();
            current.pop_back();
            for (int i = 0; i < 3; ++i) {
                const Cdt::Face_handle neighbour = face->neighbor(i);
                if (neighbour->info() != -1) continue;
                // The pair names the edge opposite vertex i, which is the one shared with
                // neighbor(i). Crossing a constrained edge means crossing a ring, so the depth
                // grows by one; other edges keep it.
                if (cdt.is_constrained({face, i})) {
                    neighbour->info() = depth + 1;
                    next.push_back(neighbour);
                } else {
                    neighbour->info() = depth;
                    current.push_back(neighbour);
                }
            }
        }
        // current is empty by now, so the swap makes the deeper faces the next round's work.
        std::swap(current, next);
    }
}

// Relies on MarkDepths having run. Even depths, the outside and the holes, are left out.
double TwiceInsideArea(const Cdt& cdt) {
    double total = 0.0;
    for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face) {
        if (face->info() % 2 == 0) continue;
        // Doubled to be comparable with TwiceRegionArea.
        total += 2.0 * cdt.triangle(face).area();
    }
    return total;
}

void Triangulate(benchmark::State& state, const CGeoPolygonSet& region) {
    std::vector<Kernel::Point_2> points;
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    for (const GeoRing& ring : region.GetRings()) {
        const std::size_t first = points.size();
        // The last point of a ring's curve is left out, as the edge list closes the ring instead.
        const std::size_t count = static_cast<std::size_t>(ring.curve.GetPointCount() - 1);
        for (std::size_t i = 0; i < count; ++i) {
            const CGeoPoint point = ring.curve.GetPoint(static_cast<int>(i));
            points.emplace_back(point.x, point.y);
            // Indices refer to the shared points vector, hence the offset. With first = 4 and
            // count = 3 the edges are (4, 5), (5, 6) and (6, 4), the modulo closing the ring.
            edges.emplace_back(first + i, first + (i + 1) % count);
        }
    }
    // Used for both the check and the timed loop, so the marking of inside faces is part of the
    // measured work.
    const auto run = [&](Cdt& cdt) {
        cdt.insert_constraints(points.begin(), points.end(), edges.begin(), edges.end());
        MarkDepths(cdt);
    };
    {
        Cdt check;
        run(check);
        const double expected = bench::TwiceRegionArea(region);
        // Relative tolerance: an expected doubled area of 2,000,000 may be off by 2.
        if (std::fabs(TwiceInsideArea(check) - expected) > 1e-6 * expected) {
            state.SkipWithError("CGAL's inside faces do not cover the region");
            return;
        }
    }
    for (auto _ : state) {
        Cdt cdt;
        run(cdt);
        benchmark::DoNotOptimize(cdt.number_of_faces());
    }
}

// Triangulate already has the workload's signature, so it is registered without a wrapper.
const bool registered = bench::RegisterTriangulation("cgal", true, Triangulate);

}  // namespace
