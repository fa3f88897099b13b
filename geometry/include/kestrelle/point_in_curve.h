/// @file
/// Point in curve for many points at once. The single-point and single-curve
/// tests are the members CGeoCurve::ContainsPoint and CGeoCurve::ContainsCurve.
/// Exactness, tolerances and thread safety as stated in geo_point.h.
#pragma once

#include "kestrelle/geo_curve.h"

/// Appends to @p inside, for each of the @p count points in order, the answer that
/// `curve.ContainsPoint(points[i])` gives, bit for bit the same: true for a point
/// inside the closed curve or within GEO_EPS of it, false outside, and false for
/// every point when the curve is open, empty or of one vertex. A point with a NaN
/// coordinate, or a curve with a NaN vertex, gets the answer of the plain ray cast.
/// For a curve of many segments asked about many points, the answers come from an
/// index of the curve's runs of segments that is built once, so that each point asks
/// only the segments near it, however many of them one horizontal line meets.
/// @param curve   the curve; only read.
/// @param points  @p count points; may be null when @p count is 0 or less.
/// @param count   the number of points; 0 or less appends nothing.
/// @param inside  receives @p count answers after the entries it already holds.
/// Keeps no state between calls: concurrent calls, also on one curve, are safe.
void ContainsPoints(const CGeoCurve& curve, const CGeoPoint* points, int count,
                    CGrowArray<bool>& inside);
