/// @file
/// Axis-aligned bounding boxes.
#pragma once

#include "kestrelle/geo_point.h"

/// An axis-aligned box. A new box holds no data yet (its corners are at the origin
/// and it is not valid); the first point added becomes both corners. A plain value;
/// thread safety as for every value of the library: const use may be concurrent.
class CGeoBox {
  public:
    /// An invalid box with both corners at the origin.
    CGeoBox() = default;
    /// The valid box with p1 and p2 as any two opposite corners.
    CGeoBox(const CGeoPoint& p1, const CGeoPoint& p2);

    /// Orders the values into the corners and makes the box valid. A NaN value stays
    /// where it was given (the ordering comparison is false).
    void Set(double x1, double y1, double x2, double y2);
    /// Takes the first point of an invalid box as both corners; otherwise widens the
    /// box to hold the point. A NaN coordinate of a later point widens nothing.
    void AddPoint(const CGeoPoint& p);
    /// True for points inside or on the border, without tolerance; the valid flag is
    /// not consulted. A point with a NaN coordinate is inside, since no comparison
    /// rejects it.
    bool Contains(const CGeoPoint& p) const;

    /// The corner of the largest coordinates.
    CGeoPoint GetMaxPoint() const { return m_max; }
    /// The corner of the smallest coordinates.
    CGeoPoint GetMinPoint() const { return m_min; }
    /// True once a point or corners were given.
    bool IsValid() const { return m_valid; }

  private:
    CGeoPoint m_max;
    CGeoPoint m_min;
    bool m_valid = false;
};
