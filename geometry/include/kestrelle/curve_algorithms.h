/// @file
/// Fill contours: nested closed curves grouped into outer curves and holes, and the
/// holes merged into their outer curves along bridges, giving contours without holes
/// that can each be filled on their own. Exactness, tolerances and thread safety as
/// stated in geo_point.h.
///
/// One list of hole-free contours made by straight bridges cannot describe every
/// region, and callers rely on the results as described, so they stay: the contours
/// are right for holes that lie strictly inside their outer curve, apart from it and
/// from each other, and clear of the bridges of other holes. Otherwise they go wrong:
/// - a hole touching its outer curve, or two holes touching each other, gives contours
///   that touch themselves or each other at the shared points, with repeated vertices;
/// - a hole straddling the bridges of another hole is cut out of both pieces with
///   CGeoCurve::Subtract and shares its failings (a piece cut in two, a contact at a
///   vertex);
/// - bridges are straight segments to the nearest outer vertex and are not checked
///   against the curves, so on a concave outer curve they may cross it.
/// Use the region layer (kestrelle/regions/) for correct regions.
#pragma once

#include "kestrelle/geo_curve.h"

/// Groups the closed curves of input into outer curves and their holes, and appends
/// hole-free contours to output (never cleared). Input is first sorted in place,
/// largest absolute area first (SortCurvesByArea); otherwise its curves are not
/// changed. Going down the sorted list, each curve not yet taken as a hole takes as
/// its holes the later curves it contains (every vertex inside or on it) that lie in
/// no hole taken before; a curve inside such a hole (an island) later counts as an
/// outer curve of its own. Each outer curve with its holes goes to MergeHoles; one
/// without holes is copied. Contours come out depth first, those of larger outer
/// curves first. For holes as required above, the contours are closed, run in the
/// direction of their outer curve whichever way the holes run, and their areas add up
/// to the outer curve's less its holes' absolute areas. An empty input appends nothing;
/// curves none of which contains another are copied in order of decreasing absolute
/// area. An open curve contains nothing, so it is never an outer curve with holes.
/// Output may be the input list itself.
void BuildFillContours(CCurveArray& output, CCurveArray& input);

/// Merges the holes of outer into it along bridges and appends the resulting
/// hole-free contours to output (never cleared). The first hole is cut away along two
/// bridges, from its extreme vertices in x (in y when one vertex holds both x
/// extremes) to the nearest outer vertices left and right of it, which splits the
/// region into two closed pieces; the other holes go to the piece that contains them,
/// holes inside neither are subtracted from both, and each piece is merged with its
/// holes in turn, first piece first. Each merged hole adds one contour. A hole
/// without an inner point (neither its centroid nor a chord midpoint lies inside it,
/// as for a hole of zero area) is dropped: those at the front of holes are removed
/// from the caller's list, later ones are skipped. An empty hole list appends nothing,
/// not even outer. The results fall short as described for this file. Outer and holes
/// may live in output.
void MergeHoles(CCurveArray& output, const CGeoCurve& outer, CCurveArray& holes);
