// GEOS (C API) handles and conversions of the benchmarks' rings, shared by the
// curve and region peers.
#pragma once

#include <geos_c.h>

#include <cstddef>
#include <memory>

#include "bench_shapes.h"

namespace bench::geos {

// Stateless, so a Context is as small as the raw handle. A Context must outlive every Geometry
// made with it; declaring it first in a scope ensures that, since locals are destroyed in reverse
// order.
struct ContextCloser {
    void operator()(GEOSContextHandle_t context) const { GEOS_finish_r(context); }
};
using Context = std::unique_ptr<GEOSContextHandle_HS, ContextCloser>;

// Borrows the context without owning it, because GEOS needs the handle again to destroy a
// geometry.
struct GeometryDeleter {
    GEOSContextHandle_t context;
    void operator()(GEOSGeometry* geometry) const { GEOSGeom_destroy_r(context, geometry); }
};
using Geometry = std::unique_ptr<GEOSGeometry, GeometryDeleter>;

// The caller owns the returned sequence until it is passed to a geometry constructor, which takes
// it over.
inline GEOSCoordSequence* ToSequence(GEOSContextHandle_t context, const Ring& ring) {
    GEOSCoordSequence* sequence =
        GEOSCoordSeq_create_r(context, static_cast<unsigned>(ring.size()), 2);
    for (size_t i = 0; i < ring.size(); ++i) {
        GEOSCoordSeq_setXY_r(context, sequence, static_cast<unsigned>(i), ring[i].x, ring[i].y);
    }
    return sequence;
}

// The linear ring takes over the sequence and the polygon takes over the ring, so only the polygon
// needs an owner here. GEOS requires the ring to repeat its first vertex at the end.
inline Geometry ToPolygon(GEOSContextHandle_t context, const Ring& ring) {
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(context, ToSequence(context, ring));
    return Geometry(GEOSGeom_createPolygon_r(context, shell, nullptr, 0), GeometryDeleter{context});
}

}  // namespace bench::geos
