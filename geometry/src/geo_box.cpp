/*
 * Keeps an axis-aligned box as lowest and highest corners, which Set orders and AddPoint widens.
 */
#include "kestrelle/geo_box.h"

#include <utility>

CGeoBox::CGeoBox(const CGeoPoint& p1, const CGeoPoint& p2) { Set(p1.x, p1.y, p2.x, p2.y); }

void CGeoBox::Set(double x1, double y1, double x2, double y2) {
    // Each axis is ordered separately, so corners (5, 1) and (2, 4) give (2, 1) and (5, 4).
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    m_min = CGeoPoint(x1, y1);
    m_max = CGeoPoint(x2, y2);
    m_valid = true;
}

void CGeoBox::AddPoint(const CGeoPoint& p) {
    // The first point becomes both corners, ignoring their earlier values.
    if (!m_valid) {
        Set(p.x, p.y, p.x, p.y);
        return;
    }
    if (p.x < m_min.x) m_min.x = p.x;
    if (p.y < m_min.y) m_min.y = p.y;
    if (p.x > m_max.x) m_max.x = p.x;
    if (p.y > m_max.y) m_max.y = p.y;
}

bool CGeoBox::Contains(const CGeoPoint& p) const {
    // Strict comparisons keep edge points inside.
    if (p.x < m_min.x) return false;
    if (p.y < m_min.y) return false;
    if (p.x > m_max.x) return false;
    if (p.y > m_max.y) return false;
    return true;
}
