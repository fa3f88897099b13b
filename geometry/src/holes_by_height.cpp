/*
 * Lists each collected hole under the bands of height it reaches and answers whether one of them
 * contains a given curve. Add puts wild holes in a plain list, and stores the others once with an
 * entry in each of their bands. AnyContains asks the wild holes first, then for a tame curve reads
 * a single band, where an entry's bounds can rule a hole out before any ray cast.
 */
#include "holes_by_height.h"

#include <algorithm>
#include <cmath>

#include "curve_algorithm_support.h"
#include "ray_step.h"

namespace kestrelle::detail::fill {

HolesByHeight::HolesByHeight(const CGeoCurve& outer, int candidates, double typicalHeight) {
    const CGeoBox box = outer.GetBoundBox();
    const double bottom = box.GetMinPoint().y;
    const double height = box.GetMaxPoint().y - bottom;
    // 40 candidates start at 40 / 16 + 1 = 3 bands; an outer height of 10 and a typical height of
    // 4 bring that down to floor(2.5) = 2.
    double bands = static_cast<double>(candidates / 16 + 1);
    if (typicalHeight > 0.0)
        bands = std::max(1.0, std::min(bands, std::floor(height / typicalHeight)));
    // A flat outer curve has height 0 and so an infinite scale, which leaves the default single
    // band.
    const double scale = bands / height;
    if (std::isfinite(bottom) && std::isfinite(scale) && bands >= 1.0)
        m_heights = HeightBands{bottom, scale, static_cast<int>(bands)};
    m_bands.resize(static_cast<size_t>(m_heights.count));
}

// Keeps the hole's address, so the curve itself must outlive the set too.
void HolesByHeight::Add(const Reach& reach, const CGeoCurve& hole, const CGeoPoint* vertices) {
    if (reach.wild) {
        m_wild.push_back(&hole);
        return;
    }
    const Stored stored{&hole, hole.GetPointCount() <= kMostCopied ? vertices : nullptr,
                        hole.GetPointCount()};
    const Entry entry = EntryOf(reach, hole, static_cast<int>(m_tame.size()));
    m_tame.push_back(stored);
    for (size_t b = BandOf(GrownLow(reach)); b <= BandOf(GrownHigh(reach)); ++b)
        m_bands[b].push_back(entry);
}

bool HolesByHeight::AnyContains(const CGeoCurve& curve, const Reach& reach, Search search) const {
    const auto contains = [&](const Stored& stored) {
        if (stored.copy == nullptr)
            return kestrelle::detail::ContainsCurve(*stored.hole, curve, search);
        const kestrelle::detail::VertexSpan vertices(stored.copy, stored.count);
        return kestrelle::detail::ContainsCurve(vertices, curve);
    };
    for (const CGeoCurve* hole : m_wild) {
        if (kestrelle::detail::ContainsCurve(*hole, curve, search)) return true;
    }
    // A wild curve gives no height to pick a band by, so the tame holes are asked one after
    // another.
    if (reach.wild) return std::any_of(m_tame.begin(), m_tame.end(), contains);
    for (const Entry& entry : m_bands[BandOf(reach.minY)]) {
        if (entry.MayContain(reach) && !entry.SettledRightOf(reach) &&
            contains(m_tame[static_cast<size_t>(entry.stored)]))
            return true;
    }
    return false;
}

bool HolesByHeight::Entry::SettledRightOf(const Reach& curve) const {
    const double largest = std::max({std::fabs(reach.minX), std::fabs(reach.maxX),
                                     std::fabs(reach.minY), std::fabs(reach.maxY)});
    // Written as a negation so that a NaN also counts as not settled, which only costs a ray cast.
    if (!(reach.minX > SettledRightOfBands(curve.minX, curve.maxX, largest))) return false;
    const double below = GrownLow(curve);
    const double above = GrownHigh(curve);
    const auto beyond = [&](double y) { return y > above || y < below; };
    return beyond(reach.minY) && beyond(reach.maxY) &&
           (midLow > midHigh || midHigh < below || midLow > above);
}

HolesByHeight::Entry HolesByHeight::EntryOf(const Reach& reach, const CGeoCurve& hole, int stored) {
    Entry entry{reach, HUGE_VAL, -HUGE_VAL, stored};
    for (int k = 0; k < hole.GetPointCount(); ++k) {
        const double y = hole.ElementAt(k).y;
        // Heights 0, 3 and 10 give 3 for both bounds; a rectangle at 0 and 10 gives midLow 10 and
        // midHigh 0, the empty range.
        if (y > reach.minY) entry.midLow = std::min(entry.midLow, y);
        if (y < reach.maxY) entry.midHigh = std::max(entry.midHigh, y);
    }
    return entry;
}

size_t HolesByHeight::BandOf(double y) const { return static_cast<size_t>(m_heights.Of(y)); }

}  // namespace kestrelle::detail::fill
