// Axis-aligned bounding boxes.
#pragma once

#include "kestrelle/geo_point.h"

// An axis-aligned box. A new box holds no data yet (its corners are at the origin
// and it is not valid); the first point added becomes both corners.
class CGeoBox {
  public:
    CGeoBox() = default;
    // The two points are any two opposite corners.
    CGeoBox(const CGeoPoint& p1, const CGeoPoint& p2);

    // Orders the values into the corners and makes the box valid.
    void Set(double x1, double y1, double x2, double y2);
    // Takes the first point of an invalid box as both corners; otherwise widens the box.
    void AddPoint(const CGeoPoint& p);
    // True for points inside or on the border; no tolerance, validity not consulted.
    bool Contains(const CGeoPoint& p) const;

    CGeoPoint GetMaxPoint() const { return m_max; }
    CGeoPoint GetMinPoint() const { return m_min; }
    bool IsValid() const { return m_valid; }

  private:
    CGeoPoint m_max;
    CGeoPoint m_min;
    bool m_valid = false;
};
