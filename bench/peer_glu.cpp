// The GLU tessellator on the same regions, in its triangles-only mode (an edge-flag
// callback forbids fans and strips). gluTess* needs no GL context.
#include <GL/glu.h>

#include <cmath>
#include <deque>
#include <vector>

#include "triangulation_workloads.h"

namespace {

struct Collector {
    std::vector<const GLdouble*> corners;
    std::deque<std::vector<GLdouble>> combined;  // stable storage for new vertices
};

void GLAPIENTRY OnVertex(void* vertex, void* data) {
    static_cast<Collector*>(data)->corners.push_back(static_cast<const GLdouble*>(vertex));
}
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto& stored = static_cast<Collector*>(data)->combined;
    stored.push_back({coords[0], coords[1], coords[2]});
    *out = stored.back().data();
}

using Callback = void(GLAPIENTRY*)();

template <class Function>
Callback AsCallback(Function function) {
    return reinterpret_cast<Callback>(function);  // GLU's interface takes any callback
}

double TwiceArea(const Collector& collector) {
    double total = 0.0;
    for (size_t i = 0; i + 2 < collector.corners.size(); i += 3) {
        const GLdouble* a = collector.corners[i];
        const GLdouble* b = collector.corners[i + 1];
        const GLdouble* c = collector.corners[i + 2];
        total += (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    }
    return std::fabs(total);
}

void Tessellate(benchmark::State& state, const CGeoPolygonSet& region) {
    std::vector<std::vector<GLdouble>> rings;  // x, y, z per vertex, closing vertex left out
    for (const GeoRing& ring : region.GetRings()) {
        std::vector<GLdouble>& coords = rings.emplace_back();
        for (int i = 0; i + 1 < ring.curve.GetPointCount(); ++i) {
            const CGeoPoint point = ring.curve.GetPoint(i);
            coords.insert(coords.end(), {point.x, point.y, 0.0});
        }
    }
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, AsCallback(OnVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, AsCallback(OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, AsCallback(OnCombine));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0, 0, 1);
    const auto run = [&](Collector& collector) {
        gluTessBeginPolygon(tess, &collector);
        for (std::vector<GLdouble>& coords : rings) {
            gluTessBeginContour(tess);
            for (size_t i = 0; i < coords.size(); i += 3)
                gluTessVertex(tess, &coords[i], &coords[i]);
            gluTessEndContour(tess);
        }
        gluTessEndPolygon(tess);
    };
    Collector check;
    run(check);
    const double expected = bench::TwiceRegionArea(region);
    if (std::fabs(TwiceArea(check) - expected) > 1e-6 * expected) {
        state.SkipWithError("GLU's triangles do not cover the region");
    } else {
        for (auto _ : state) {
            Collector collector;
            run(collector);
            benchmark::DoNotOptimize(collector.corners.data());
        }
    }
    gluDeleteTess(tess);
}

// Measured once: 32 s for the random polygon of 100,000 vertices and 35 s with
// holes, about 1 s for the comb of 10,000; growth is quadratic there.
const bool registered = bench::RegisterTriangulation(
    "glu", false, Tessellate,
    {{"RandomPolygon", 10000}, {"RandomHoles", 10000}, {"Comb", 10000}, {"Spiral", 100000}});

}  // namespace
