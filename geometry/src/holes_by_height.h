// The holes an outer curve of a fill has collected, by bands of height, for asking
// whether one of them contains a later curve. Internal to the library; not installed.
#pragma once

#include <cstddef>
#include <vector>

#include "curve_search.h"
#include "fill_reach.h"
#include "height_bands.h"
#include "kestrelle/geo_curve.h"

namespace kestrelle::detail::fill {

// A hole can contain a curve (every vertex inside or on it) only when the curve's
// vertices lie within the hole's grown heights and none lies right of the hole's
// rightmost vertex: for such a vertex, each of the hole's segments has both ends
// left of it, or both too far below or above it, and so misses it (the rules of
// ContainsPoint's prefilter). Holes are listed in the bands of height that their
// grown heights reach, each entry with those bounds, so that a band is read in one
// pass; a curve asks only the band of its lowest vertex, and passes over the holes
// that lie settled right of it (SettledRightOf) without a ray cast. The ray casts
// read the vertices of small holes from copies that the caller keeps side by side,
// where they take few cache lines.
class HolesByHeight {
  public:
    // For the candidates that may follow an outer curve, of a typical grown height
    // (0 when unknown). Bands are about as high as that, or the outer curve's height
    // over one band for 16 candidates where that is higher, so that a hole is listed
    // in few bands.
    HolesByHeight(const CGeoCurve& outer, int candidates, double typicalHeight);

    // Adds a hole of this reach, with a copy of its vertices at vertices that lasts as
    // long as the set.
    void Add(const Reach& reach, const CGeoCurve& hole, const CGeoPoint* vertices);

    // Whether some hole contains the curve (ContainsCurve), of this reach.
    bool AnyContains(const CGeoCurve& curve, const Reach& reach, Search search) const;

  private:
    // Holes of this many vertices at most are read from their copies; ContainsCurve
    // asks their segments by the prefilter alone.
    static constexpr int kMostCopied = 64;

    // A hole without wild vertices and its copied vertices.
    struct Stored {
        const CGeoCurve* hole;
        const CGeoPoint* copy;  // null for a hole of more than kMostCopied vertices
        int count;              // of the hole's vertices
    };

    // The bounds of a hole that a band lists, for MayContain and SettledRightOf: its
    // reach, without wild vertices, and, between its lowest and highest vertex
    // heights, heights from midLow to midHigh (an empty range when midLow > midHigh).
    struct Entry {
        Reach reach;
        double midLow;   // lowest height above the lowest
        double midHigh;  // highest height below the highest
        int stored;      // in m_tame

        bool MayContain(const Reach& curve) const { return fill::MayContain(reach, curve); }

        // Whether the hole's vertices all lie right of SettledRightOfBands for the
        // curve's x and none within the curve's grown heights, so none in the band of
        // 4 GEO_EPS about any vertex's height (as the ray cast rounds it). Then for each
        // vertex of the curve every segment of the hole with both ends on one side
        // misses the ray and each that straddles the band is a crossing, so the
        // crossings number, mod 2, as the sides of the hole's first and last vertex
        // differ: for a closed hole they lie within GEO_EPS in height, both beyond a
        // band 8 GEO_EPS wide, so on one side, and the curve's vertices lie outside it.
        bool SettledRightOf(const Reach& curve) const;
    };

    static Entry EntryOf(const Reach& reach, const CGeoCurve& hole, int stored);

    // Monotone in the height, so a hole whose grown heights hold a height is listed
    // in that height's band.
    size_t BandOf(double y) const;

    HeightBands m_heights;  // one band where the outer curve's heights give none
    std::vector<std::vector<Entry>> m_bands;
    std::vector<const CGeoCurve*> m_wild;
    std::vector<Stored> m_tame;  // every hole without wild vertices
};

}  // namespace kestrelle::detail::fill
